// Sixel encoding of pictures for terminals that show pixel graphics.
//
// Sixel pixels are square, the old display's were not: a 640 x 200 or
// 640 x 350 raster filled a 4:3 screen.  encode_sixel therefore scales the
// picture to the largest 4:3 area that fits the terminal's pixel area
// (width a whole multiple of 640 when the area allows it, so every column is
// equally wide; rows doubled or stretched as the height needs).  When the area
// is narrower than 640 pixels, each target pixel shows a lit source pixel if
// any falls within it, so thin lines never vanish.  The image height is kept
// to whole sixel bands within the area, so showing it never scrolls the
// terminal.
#pragma once

#include <string>

#include "core/picture.h"

namespace tessera {

// The width and height of the 4:3 image encode_sixel makes for a terminal
// pixel area; an area of 0 (unknown) is taken as 640 x 480.
struct SixelSize {
  int width = 0;
  int height = 0;
};
SixelSize sixel_size(int pixel_width, int pixel_height);

// The complete DCS sequence (ESC P ... ESC \) showing the picture scaled to
// sixel_size(pixel_width, pixel_height).  Throws std::runtime_error when
// libsixel fails.
std::string encode_sixel(const Picture& picture, int pixel_width, int pixel_height);

}  // namespace tessera

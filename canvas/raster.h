// The raster: a grid of palette numbers with a clip rectangle, and the pixel
// operations the graphics screen is built from.  Everything here works in
// whole screen pixels, (0,0) at the top-left, y growing downward.
//
// Contract:
// - plot, line and ellipse draw only inside the clip rectangle (the whole
//   raster unless narrowed); anything outside is dropped silently, whatever
//   the size of the coordinates.
// - line lights both end pixels and the pixels nearest to the true line in
//   between (one per step along the longer axis), exactly the pixels the
//   unclipped line would light inside the clip rectangle.
// - ellipse draws the outline around a centre pixel with real radii: for every
//   column within the horizontal radius the nearest row on the curve, and for
//   every row within the vertical radius the nearest column, so the outline is
//   closed at any radius.
// - glyphs and scrolling belong to the character grid and ignore the clip
//   rectangle (they stay inside the raster).
// - every operation is also kept as a shape of the picture (picture.h), cut
//   to the clip rectangle it was drawn in: painted in order, the shapes give
//   the same pixels.  Shapes that fall wholly outside their clip rectangle
//   are not kept; a scroll moves the shapes with the pixels, and clear drops
//   them.  A line is kept as the part of it that reaches the clip rectangle,
//   so a shape's coordinates stay near the raster however far off it was
//   drawn; an ellipse that is too small or too large to be an outline of its
//   own is kept as the pixels it lights.
#pragma once

#include <cstdint>

#include "core/picture.h"

namespace tessera {

class Raster {
 public:
  Raster() = default;
  Raster(int width, int height);

  int width() const { return picture_.width; }
  int height() const { return picture_.height; }

  // The pixels with their palette; the palette is the owner's to set.
  const Picture& picture() const { return picture_; }
  void set_palette(const std::array<Rgb, 16>& palette) { picture_.palette = palette; }
  void set_caption(std::string caption) { picture_.caption = std::move(caption); }

  std::uint8_t at(int x, int y) const { return picture_.at(x, y); }

  // Sets every pixel to 0 (the background).
  void clear();

  // Narrows drawing to `rect` (corners in any order), cut to the raster.
  void set_clip(PixelRect rect);
  void reset_clip();
  const PixelRect& clip() const { return clip_; }

  void plot(long long x, long long y, std::uint8_t colour);
  void line(long long x1, long long y1, long long x2, long long y2, std::uint8_t colour);
  void ellipse(long long cx, long long cy, double rx, double ry, std::uint8_t colour);

  // Writes an 8-pixel-wide glyph of `rows` rows with its top-left at (x, y):
  // bit 7 of each row byte is the leftmost pixel; set bits take `foreground`,
  // clear bits `background`.  `character` is the glyph's character, which
  // the shapes keep for the vector files.
  void glyph(int x, int y, const std::uint8_t* rows, int height, std::uint8_t foreground,
             std::uint8_t background, char32_t character = 0);

  // Moves pixel rows [top, bottom] up by `amount` rows; the rows left free at
  // the bottom of the band become background.
  void scroll_up(int top, int bottom, int amount);

 private:
  void keep(const Shape& shape);
  void keep_point(long long x, long long y, std::uint8_t colour);

  bool inside(long long x, long long y) const {
    return x >= clip_.x1 && x <= clip_.x2 && y >= clip_.y1 && y <= clip_.y2;
  }
  void set(long long x, long long y, std::uint8_t colour) {
    if (inside(x, y))
      picture_.pixels[static_cast<std::size_t>(y) * picture_.width + static_cast<std::size_t>(x)] = colour;
  }

  Picture picture_;
  PixelRect clip_;
};

}  // namespace tessera

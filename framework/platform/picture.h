// A picture handed from the graphics layer to the console: a raster of palette
// indices with the 16-colour palette that gives them their colour.  The console
// shows it (sixel, or a PNG file as fallback) and the headless console writes it
// as picture-N.png.  Index 0 is the background.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height palette indices, row by row
  std::array<Rgb, 16> palette{};

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Encodes the picture as a PNG file image (8-bit palette).  Throws
// std::runtime_error when libpng fails.
std::string encode_png(const Picture& picture);

}  // namespace tessera

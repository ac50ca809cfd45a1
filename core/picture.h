// A picture handed from the graphics layer to the console: a raster of palette
// indices with the 16-colour palette that gives them their colour, and the same
// picture as the drawing operations that made it.  The console shows the raster
// (sixel, or a PNG file as fallback); the headless console writes it as
// picture-N.png and the shapes as picture-N.svg.  Index 0 is the background.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessera {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// A pixel rectangle, both corners inclusive; empty when x1 > x2 or y1 > y2.
struct PixelRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool operator==(const PixelRect&) const = default;
  bool empty() const { return x1 > x2 || y1 > y2; }
};

// One drawing operation, in the raster's pixel coordinates: pixel (x, y) is
// the unit square from (x, y) to (x + 1, y + 1), and the positions below are
// pixel numbers, so a shape is centred on the pixels it lights.  Painted one
// after another onto a black page of the picture's size, each cut to its clip
// rectangle, the shapes give the raster: a point fills its pixel, a line is a
// stroke one pixel wide between the centres of its end pixels (ends
// included), an ellipse is an outline one pixel wide, a glyph fills its cell
// of 8 by `rows` pixels, set bits in `colour` and the others in `background`.
struct Shape {
  enum class Kind : std::uint8_t { kPoint, kLine, kEllipse, kGlyph };
  Kind kind = Kind::kPoint;
  std::uint8_t colour = 0;  // palette number
  std::uint8_t background = 0;
  std::uint8_t rows = 0;
  // point (x1, y1); line from (x1, y1) to (x2, y2); ellipse around (x1, y1)
  // with the radius x2 across and y2 up and down; glyph cell from (x1, y1).
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::array<std::uint8_t, 16> bits{};  // glyph rows, bit 7 the leftmost pixel
  PixelRect clip;
  char32_t character = 0;  // of a glyph cell of the character grid (Unicode), else 0
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height palette indices, row by row
  std::array<Rgb, 16> palette{};
  std::vector<Shape> shapes;  // the drawing, in the order it was drawn
  // What the picture shows (program, data file, ...): the caption of the
  // paper style (vector.h); never drawn in the raster.
  std::string caption;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Encodes the picture as a PNG file image (8-bit palette).  Throws
// std::runtime_error when libpng fails.
std::string encode_png(const Picture& picture);

}  // namespace tessera

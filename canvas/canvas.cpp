/*
 * Turns drawing requests in logical coordinates into pixels of an in-memory raster. Shapes are
 * mapped through to_pixel_x and to_pixel_y, rounded by round_pixel and handed to the raster; the
 * current point is then stored in active coordinates, not in pixels. set_mode has to come before
 * any drawing, because it sizes the raster and resets window, viewport, current point and cursor.
 * Text takes a separate path through character cells and uses neither window nor viewport.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <cmath>

#include "core/failure.h"
#include "canvas/font.h"
#include "platform/cp437.h"

namespace tessera {
namespace {

constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;

constexpr std::array<Rgb, 16> kEgaPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

std::array<Rgb, 16> cga_palette() {
  std::array<Rgb, 16> palette;
  palette.fill(Rgb{0xFF, 0xFF, 0xFF});
  palette[0] = Rgb{0, 0, 0};
  return palette;
}

// Nearest pixel, halves upward.  Values far off the screen (and a NaN, which
// no computation should hand in) end up far off the screen.
long long round_pixel(float v) {
  constexpr double kFar = 1e9;
  // floor(v + 0.5) sends halves up for negative values too: -2.5 gives -2, where std::round would
  // give -3.
  const double d = std::floor(static_cast<double>(v) + 0.5);
  // The negated comparison also holds for a NaN, so a NaN never reaches the cast below, whose
  // result would be undefined.
  if (!(d > -kFar)) return static_cast<long long>(-kFar);
  if (!(d < kFar)) return static_cast<long long>(kFar);
  return static_cast<long long>(d);
}

}  // namespace

const ModeGeometry& mode_geometry(GraphicsMode mode) {
  static const ModeGeometry text{};
  static const ModeGeometry cga{640, 200, 8, 5.0f / 12.0f, 1, cga_palette()};
  static const ModeGeometry ega{640, 350, 14, 7.0f / 9.6f, 15, kEgaPalette};
  switch (mode) {
    case GraphicsMode::kCga: return cga;
    case GraphicsMode::kEga: return ega;
    case GraphicsMode::kText: break;
  }
  return text;
}

void Canvas::set_mode(GraphicsMode mode) {
  const ModeGeometry& g = mode_geometry(mode);
  // Runs before any member changes, so when the font cannot be loaded the exception leaves the old
  // mode and picture in place.
  if (mode != GraphicsMode::kText) pc_font(g.cell_height);  // a missing font shows at once
  mode_ = mode;
  raster_ = Raster(g.width, g.height);
  raster_.set_palette(g.palette);
  raster_.set_caption(caption_);
  has_window_ = false;
  // Corners are inclusive, so CGA gives (0, 0)-(639, 199); text mode gives (0, 0)-(-1, -1).
  target_ = PixelRect{0, 0, g.width - 1, g.height - 1};
  current_ = RealPoint{static_cast<float>(g.width / 2), static_cast<float>(g.height / 2)};
  cursor_ = TextCursor{};
}

void Canvas::clear() {
  raster_.clear();
  cursor_ = TextCursor{};
}

std::uint8_t Canvas::colour_of(int colour) const {
  // Has to be tested before the mask: -1 & 15 is 15, which is not the CGA foreground 1.
  if (colour == kForeground) return mode_geometry(mode_).foreground;
  return static_cast<std::uint8_t>(colour & 15);
}

// set_window refuses equal corners, so the divisor is not zero. With a viewport from 100 to 540
// and a window from 0 to 10, x = 2 gives 100 + 2 * 440 / 10 = 188.
float Canvas::to_pixel_x(float x) const {
  if (!has_window_) return static_cast<float>(target_.x1) + x;
  return static_cast<float>(target_.x1) +
         (x - window_.xmin) * static_cast<float>(target_.x2 - target_.x1) / (window_.xmax - window_.xmin);
}

// Subtracts from the bottom edge, because window y grows upward while pixel rows grow downward.
float Canvas::to_pixel_y(float y) const {
  if (!has_window_) return static_cast<float>(target_.y1) + y;
  return static_cast<float>(target_.y2) -
         (y - window_.ymin) * static_cast<float>(target_.y2 - target_.y1) / (window_.ymax - window_.ymin);
}

// map_coordinate works relative to the viewport, so the corner is taken off the absolute pixel
// first.
float Canvas::from_pixel_x(float px) const {
  return map_coordinate(px - static_cast<float>(target_.x1), Mapping::kPixelToX);
}

float Canvas::from_pixel_y(float py) const {
  return map_coordinate(py - static_cast<float>(target_.y1), Mapping::kPixelToY);
}

float Canvas::map_coordinate(float value, Mapping kind) const {
  const float width = static_cast<float>(target_.x2 - target_.x1);
  const float height = static_cast<float>(target_.y2 - target_.y1);
  switch (kind) {
    case Mapping::kXToPixel:
      if (!has_window_) return value;
      return (value - window_.xmin) * width / (window_.xmax - window_.xmin);
    case Mapping::kYToPixel:
      if (!has_window_) return value;
      return height - (value - window_.ymin) * height / (window_.ymax - window_.ymin);
    case Mapping::kPixelToX:
      if (!has_window_) return value;
      // A viewport one pixel wide has width 0; its pixels map to the window's left edge instead of
      // dividing by zero.
      if (width == 0) return window_.xmin;
      return window_.xmin + value * (window_.xmax - window_.xmin) / width;
    case Mapping::kPixelToY:
      if (!has_window_) return value;
      if (height == 0) return window_.ymin;
      return window_.ymin + (height - value) * (window_.ymax - window_.ymin) / height;
    default:
      fail(error::kIllegalFunctionCall, 0, "map_coordinate kind " + std::to_string(static_cast<int>(kind)));
  }
}

void Canvas::set_window(float x1, float y1, float x2, float y2) {
  if (x1 == x2 || y1 == y2)
    fail(error::kIllegalFunctionCall, 0, "window without width or height");
  // Sorting the corners drops their orientation: (0, 10)-(639, 0) is the same window as (0,
  // 0)-(639, 10). The current point keeps its numbers and so names another pixel afterwards.
  window_ = Window{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  has_window_ = true;
}

void Canvas::set_viewport(int x1, int y1, int x2, int y2) {
  if (!drawing()) return;
  // The coordinate mapping uses this rectangle as given, even where it reaches past the screen.
  target_ = PixelRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  raster_.set_clip(target_);
}

void Canvas::move_to(float x, float y) { current_ = RealPoint{x, y}; }

void Canvas::plot_point(float x, float y, int colour) {
  raster_.plot(round_pixel(to_pixel_x(x)), round_pixel(to_pixel_y(y)), colour_of(colour));
  // Moves even if the pixel was clipped, so a following line_to starts at the true position and is
  // cut at the edge.
  current_ = RealPoint{x, y};
}

void Canvas::line_to(float x, float y, int colour) {
  raster_.line(round_pixel(to_pixel_x(current_.x)), round_pixel(to_pixel_y(current_.y)),
               round_pixel(to_pixel_x(x)), round_pixel(to_pixel_y(y)), colour_of(colour));
  current_ = RealPoint{x, y};
}

void Canvas::line(float x1, float y1, float x2, float y2, int colour, bool box) {
  const long long ax = round_pixel(to_pixel_x(x1)), ay = round_pixel(to_pixel_y(y1));
  const long long bx = round_pixel(to_pixel_x(x2)), by = round_pixel(to_pixel_y(y2));
  const std::uint8_t c = colour_of(colour);
  // Only two corners are mapped and rounded; the other two reuse their coordinates, so the sides
  // meet exactly.
  if (box) {
    raster_.line(ax, ay, bx, ay, c);
    raster_.line(bx, ay, bx, by, c);
    raster_.line(bx, by, ax, by, c);
    raster_.line(ax, by, ax, ay, c);
  } else {
    raster_.line(ax, ay, bx, by, c);
  }
  current_ = RealPoint{x2, y2};
}

void Canvas::circle(float x, float y, float radius, int colour) {
  float rx = radius;
  if (has_window_)
    rx = radius * static_cast<float>(target_.x2 - target_.x1) / (window_.xmax - window_.xmin);
  // A negative radius draws the same circle as a positive one.
  rx = std::fabs(rx);
  // Derived from the pixel radius, not from the window's y scale, so circles look round under any
  // window. In EGA rx = 10 gives ry = 7.29.
  const float ry = rx * mode_geometry(mode_).aspect;
  raster_.ellipse(round_pixel(to_pixel_x(x)), round_pixel(to_pixel_y(y)), rx, ry, colour_of(colour));
  current_ = RealPoint{x, y};
}

void Canvas::draw_strokes(std::string_view strokes, int colour) {
  draw_strokes(StrokeString::parse(strokes), colour);
}

// The start is rounded once and every command then adds whole pixels, so no rounding error builds
// up along the string.
void Canvas::draw_strokes(const StrokeString& strokes, int colour) {
  if (strokes.strokes.empty()) return;
  const std::uint8_t c = colour_of(colour);
  long long px = round_pixel(to_pixel_x(current_.x));
  long long py = round_pixel(to_pixel_y(current_.y));
  bool moved = false;
  for (const Stroke& s : strokes.strokes) {
    // Widened before the multiplication, so a large step times a large count does not overflow
    // int.
    const long long ex = px + static_cast<long long>(s.dx) * s.count;
    const long long ey = py + static_cast<long long>(s.dy) * s.count;
    raster_.line(px, py, ex, ey, c);
    if (!s.keep_point) px = ex, py = ey, moved = true;
  }
  // Converting back from a pixel loses the fraction, so strings made only of "N" commands leave
  // the point untouched: 100.3 does not become 100.
  if (moved)
    current_ = RealPoint{from_pixel_x(static_cast<float>(px)), from_pixel_y(static_cast<float>(py))};
}

void Canvas::scroll_text_rows() {
  if (!drawing()) return;
  const int h = mode_geometry(mode_).cell_height;
  // Pixel rows of text rows 1 to 24: 0 to 191 in CGA. Row 25 starts at 192 and stays.
  raster_.scroll_up(0, (kTextRows - 1) * h - 1, h);
}

void Canvas::new_line() {
  cursor_.column = 1;
  if (cursor_.row < kTextRows - 1) {
    ++cursor_.row;
    return;
  }
  // Row 24, and row 25 (which never scrolls by itself), push rows 1 to 24 up.
  scroll_text_rows();
  cursor_.row = kTextRows - 1;
}

void Canvas::paint_cell(int row, int column, unsigned char ch) {
  if (!drawing()) return;
  const ModeGeometry& g = mode_geometry(mode_);
  raster_.glyph(8 * (column - 1), g.cell_height * (row - 1), pc_font(g.cell_height).glyph(ch), g.cell_height,
                g.foreground, 0, cp437_to_unicode(ch));
}

void Canvas::print_at(int row, int column, std::string_view text, bool line_end) {
  cursor_ = TextCursor{std::clamp(row, 1, kTextRows), std::clamp(column, 1, kTextColumns)};
  print(text, line_end);
}

void Canvas::print(std::string_view text, bool line_end) {
  if (!drawing()) return;
  for (char ch : text) {
    // Wrapping waits for the next character. After column 80 the cursor rests at 81, so text that
    // just fills row 24 does not scroll the picture.
    if (cursor_.column > kTextColumns) {
      // Leaves only the loop; a requested line end is still carried out below.
      if (cursor_.row == kTextRows) break;
      new_line();
    }
    paint_cell(cursor_.row, cursor_.column, static_cast<std::uint8_t>(ch));
    ++cursor_.column;
  }
  if (line_end) new_line();
}

}  // namespace tessera

// The drawing model of the graphics screen: display mode, raster, window,
// viewport, current point and the character grid over the raster.  It draws
// into memory only; GraphicsScreen (graphics_screen.h) adds showing the
// picture and waiting for keys.
//
// Modes and geometry:
//   text   no raster; drawing and printing do nothing
//   CGA    640 x 200 pixels, 8 x 8 character cells, circle aspect 5/12
//   EGA    640 x 350 pixels, 8 x 14 character cells, circle aspect 7/9.6
// Text row r (1..25) covers pixel rows h(r-1) .. hr-1 for cell height h;
// column c (1..80) covers pixel columns 8(c-1) .. 8c-1.
//
// Coordinates.  Without a window, coordinates are pixels relative to the
// top-left corner of the viewport (of the screen when there is none).  With a
// window (x1,y1)-(x2,y2) the window maps onto the viewport or the screen:
//   pixel x = px1 + (x - xmin) * (px2 - px1) / (xmax - xmin)
//   pixel y = py2 - (y - ymin) * (py2 - py1) / (ymax - ymin)
// in single precision, so the smaller y lies on the bottom edge.  Real pixel
// positions round to the nearest pixel (halves upward), so a shape keeps its
// form wherever it is drawn.
//
// The current point is kept in the active coordinate system.  After each
// operation it is:
//   set_mode          the centre of the screen (callers position before drawing)
//   move_to, plot_point, line_to: the point given
//   line              its second point
//   circle            the centre
//   draw_strokes      the end of the last command without "N"
//   set_window, set_viewport, map_coordinate, print_at: unchanged
//
// Clipping.  Every pixel, line and circle is clipped to the viewport, or the
// screen without one; nothing outside is drawn and nothing is reported.  Text
// of the character grid is not clipped by the viewport.
//
// Colours.  Drawing operations take a palette number 0..15 (larger numbers use
// their low four bits) or kForeground, the mode's foreground colour.  The EGA
// palette is the sixteen classic colours with foreground 15 (white); the CGA
// screen is two-coloured: 0 is black and every other number white, foreground
// 1.  Text is written in the foreground colour on black cells.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/picture.h"
#include "canvas/raster.h"
#include "canvas/strokes.h"

namespace tessera {

// The four conversions of map_coordinate, numbered 0 to 3 as the old graphics
// statement numbered them.
enum class Mapping { kXToPixel = 0, kYToPixel = 1, kPixelToX = 2, kPixelToY = 3 };

enum class GraphicsMode { kText, kCga, kEga };

struct ModeGeometry {
  int width = 0;        // pixels
  int height = 0;
  int cell_height = 0;  // pixel rows per text row
  float aspect = 0;     // vertical radius / horizontal radius of a circle, in pixels
  std::uint8_t foreground = 0;
  std::array<Rgb, 16> palette{};
};

// Geometry and palette of a mode (all zero for text mode).
const ModeGeometry& mode_geometry(GraphicsMode mode);

struct RealPoint {
  float x = 0, y = 0;
};

// A position of the character grid, 1-based.
struct TextCursor {
  int row = 1;
  int column = 1;
};

class Canvas {
 public:
  static constexpr int kForeground = -1;

  Canvas() = default;
  virtual ~Canvas() = default;

  // Switches the display mode: a cleared raster of the mode's size, no window,
  // no viewport, text cursor at row 1, column 1.
  virtual void set_mode(GraphicsMode mode);
  GraphicsMode mode() const { return mode_; }

  // Clears the raster and puts the text cursor at row 1, column 1; keeps the
  // window and the viewport.
  virtual void clear();

  void move_to(float x, float y);
  void plot_point(float x, float y, int colour = kForeground);
  // From the current point to (x, y), both ends included.
  void line_to(float x, float y, int colour = kForeground);
  // With `box`, the outline of the axis-parallel rectangle with these corners.
  void line(float x1, float y1, float x2, float y2, int colour = kForeground, bool box = false);
  // Outline around (x, y); `radius` is horizontal, in x units of the active
  // coordinates; the vertical radius in pixels is the horizontal one in pixels
  // times the mode's aspect.
  void circle(float x, float y, float radius, int colour = kForeground);
  // Runs the commands from the current point (see strokes.h); counts are pixels.
  void draw_strokes(const StrokeString& strokes, int colour = kForeground);
  void draw_strokes(std::string_view strokes, int colour = kForeground);

  // Makes later coordinates logical.  A window with no width or no height
  // cannot be mapped: throws ProgramError 5 (illegal function call).
  void set_window(float x1, float y1, float x2, float y2);
  // Restricts drawing to the pixel rectangle, corners inclusive and in any
  // order (cut to the screen).
  void set_viewport(int x1, int y1, int x2, int y2);

  // Logical x or y to a pixel, or a pixel back to logical x or y.  Pixels
  // are relative to the viewport.  Without a window logical coordinates are
  // those pixels.  A kind outside the four throws ProgramError 5.
  float map_coordinate(float value, Mapping kind) const;

  // Writes code page bytes into the character grid from (row, column) on and
  // leaves the text cursor after them.  Text reaching past column 80 goes on
  // at column 1 of the next row.  With `line_end` the cursor then moves to
  // column 1 of the next row.  Moving down from row 24 scrolls text rows 1..24
  // up by one, the picture in them too, and leaves row 25 alone; this is why
  // row 25 is written without a line end (a line end there scrolls rows 1..24
  // as well and puts the cursor on row 24, as on the text screen).  Text past
  // column 80 of row 25 is dropped.
  virtual void print_at(int row, int column, std::string_view text, bool line_end);
  // The same at the text cursor.
  virtual void print(std::string_view text, bool line_end);

  RealPoint current_point() const { return current_; }
  virtual TextCursor text_cursor() const { return cursor_; }

  // The raster with the palette of the mode (empty in text mode).
  const Picture& picture() const { return raster_.picture(); }

  // The line that says what the picture shows (program, data file, ...),
  // kept over mode changes: the caption of the paper style (vector.h).
  void set_caption(std::string caption) {
    caption_ = caption;
    raster_.set_caption(std::move(caption));
  }

 protected:
  // The glyph of `ch` into the cell (row, column), foreground on black.
  void paint_cell(int row, int column, unsigned char ch);
  // Text rows 1 to 24 of the picture move up by one text row.
  void scroll_text_rows();

 private:
  bool drawing() const { return mode_ != GraphicsMode::kText; }
  std::uint8_t colour_of(int colour) const;
  // Active coordinates to absolute screen pixels, before rounding.
  float to_pixel_x(float x) const;
  float to_pixel_y(float y) const;
  // Absolute screen pixels to active coordinates.
  float from_pixel_x(float px) const;
  float from_pixel_y(float py) const;
  void new_line();

  struct Window {
    float xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  };

  GraphicsMode mode_ = GraphicsMode::kText;
  Raster raster_;
  bool has_window_ = false;
  Window window_;
  PixelRect target_;  // the viewport, or the whole screen
  RealPoint current_;
  TextCursor cursor_;
  std::string caption_;
};

}  // namespace tessera

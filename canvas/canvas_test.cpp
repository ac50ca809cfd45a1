/*
 * Checks the canvas by drawing on a fresh one and reading back single pixels, lit counts, bounding
 * boxes, mapped values and the current point. in_mode supplies the canvas in a graphics mode,
 * which already loads that mode's font, so each test needs the PC fonts installed even if it
 * prints nothing. Many tests pair a check that certain pixels are lit with a total count or box,
 * so that stray pixels fail as well.
 */
#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/failure.h"
#include "canvas/font.h"
#include "canvas/test_art.h"

namespace tessera {
namespace {

using testing::art;
using testing::Box;
using testing::lit_box;
using testing::lit_pixels;
using Art = std::vector<std::string>;

Canvas in_mode(GraphicsMode mode) {
  Canvas c;
  c.set_mode(mode);
  return c;
}

// Allows a few units in the last place, which the single-precision trip from pixels back to window
// coordinates needs.
void expect_point(const Canvas& c, float x, float y) {
  EXPECT_FLOAT_EQ(c.current_point().x, x);
  EXPECT_FLOAT_EQ(c.current_point().y, y);
}

TEST(CanvasModes, GeometryAndPalette) {
  Canvas c = in_mode(GraphicsMode::kCga);
  EXPECT_EQ(c.picture().width, 640);
  EXPECT_EQ(c.picture().height, 200);
  c.plot_point(1, 1);
  c.plot_point(2, 1, 14);  // CGA is two-coloured: every palette number but 0 is white
  // The raster holds palette numbers, not colours: the default colour is stored as the CGA
  // foreground 1.
  EXPECT_EQ(c.picture().at(1, 1), 1);
  const Rgb white{255, 255, 255};
  for (int i : {1, 14}) {
    EXPECT_EQ(c.picture().palette[i].r, white.r);
    EXPECT_EQ(c.picture().palette[i].b, white.b);
  }
  c.set_mode(GraphicsMode::kEga);
  EXPECT_EQ(c.picture().height, 350);
  EXPECT_EQ(lit_pixels(c.picture()), 0);  // a new mode starts cleared
  c.plot_point(1, 1);
  c.plot_point(2, 1, 14);
  c.plot_point(3, 1, 2);
  // The same default colour now resolves to 15, as the foreground follows the mode.
  EXPECT_EQ(c.picture().at(1, 1), 15);
  EXPECT_EQ(c.picture().at(2, 1), 14);
  EXPECT_EQ(c.picture().palette[15].g, 255);
  EXPECT_EQ(c.picture().palette[14].b, 0x55);  // yellow
  EXPECT_EQ(c.picture().palette[2].g, 0xAA);   // green
  c.set_mode(GraphicsMode::kText);
  c.line(0, 0, 100, 100);
  c.print_at(1, 1, "X", true);
  // The text mode raster is 0 x 0, so the line and the character had nowhere to go.
  EXPECT_EQ(c.picture().pixels.size(), 0u);
}

// The frame pieces of the diagrams: each stroke string from a known point.
TEST(CanvasStrokes, FrameExamples) {
  struct Case {
    const char* strokes;
    float x, y;                   // start
    float end_x, end_y;           // current point afterwards
    std::vector<Box> segments;    // what must be lit (each a line of pixels)
    // Shared pixels count once. "NR608" lights columns 14 to 622, which is 609 pixels, and "D97"
    // adds 97 because its first pixel is the shared start.
    int lit;                      // and nothing else
  } cases[] = {
      {"NR608;D97;", 14, 30, 14, 127, {{14, 30, 622, 30}, {14, 30, 14, 127}}, 609 + 97},
      {"NU3;R16;", 14, 321, 30, 321, {{14, 318, 14, 321}, {14, 321, 30, 321}}, 3 + 17},
      {"NL6", 100, 66, 100, 66, {{94, 66, 100, 66}}, 7},
      {"NL6;D66;", 100, 0, 100, 66, {{94, 0, 100, 0}, {100, 0, 100, 66}}, 6 + 67},
      {"NR6;U66;", 520, 330, 520, 264, {{520, 330, 526, 330}, {520, 264, 520, 330}}, 6 + 67},
  };
  for (const Case& k : cases) {
    Canvas c = in_mode(GraphicsMode::kEga);
    c.move_to(k.x, k.y);
    c.draw_strokes(k.strokes);
    // A command with "N" draws but returns to its start, so only the others move the end point:
    // "NL6;D66;" ends 66 lower and not 6 to the left.
    expect_point(c, k.end_x, k.end_y);
    for (const Box& b : k.segments)
      for (int y = b.y1; y <= b.y2; ++y)
        for (int x = b.x1; x <= b.x2; ++x) EXPECT_NE(c.picture().at(x, y), 0) << k.strokes << " " << x << "," << y;
    EXPECT_EQ(lit_pixels(c.picture()), k.lit) << k.strokes;
  }
}

TEST(CanvasStrokes, CountsArePixelsUnderAWindow) {
  Canvas c = in_mode(GraphicsMode::kCga);
  // The screen spans 639 by 199 pixel steps, so 639 / 6.39 and 199 / 1.99 both give 100.
  c.set_window(0, 0, 6.39f, 1.99f);  // 100 pixels per unit
  c.move_to(1, 1.99f);               // pixel (100, 0)
  c.draw_strokes("D38;R30");
  EXPECT_NE(c.picture().at(100, 38), 0);
  EXPECT_NE(c.picture().at(130, 38), 0);
  // Pixel (130, 38) converted back: x = 130 / 100 and y = 1.99 - 38 / 100.
  expect_point(c, 1.3f, 1.61f);
}

TEST(CanvasCircle, MarkerExtentsAndCurrentPoint) {
  struct Case {
    GraphicsMode mode;
    float radius;
    // Inclusive corners. For EGA radius 10 the vertical radius is 10 * 7 / 9.6 = 7.29, so rows 93
    // to 107 are lit.
    Box extent;  // around the centre (320, 100)
  } cases[] = {
      {GraphicsMode::kCga, 3, {317, 99, 323, 101}},  // 3 across, 1.25 up and down
      {GraphicsMode::kEga, 2, {318, 99, 322, 101}},  // 2 across, about 1.46 up and down
      {GraphicsMode::kEga, 10, {310, 93, 330, 107}},
  };
  for (const Case& k : cases) {
    Canvas c = in_mode(k.mode);
    c.circle(320, 100, k.radius);
    EXPECT_EQ(lit_box(c.picture()), k.extent) << k.radius;
    EXPECT_EQ(c.picture().at(320, 100), 0) << "an outline, not a disc";
    expect_point(c, 320, 100);
    c.line_to(400, 100);  // the polyline of a diagram starts at the marker's centre
    EXPECT_NE(c.picture().at(320, 100), 0);
  }
}

TEST(CanvasCircle, RadiusIsInWindowXUnits) {
  Canvas c = in_mode(GraphicsMode::kEga);
  c.set_window(0, 0, 63.9f, 34.9f);  // 10 pixels per unit both ways
  c.circle(32, 17.5f, 1);            // centre pixel (320, 174 or 175)
  const Box b = lit_box(c.picture());
  // Compares distances between edges, which do not depend on how the centre was rounded; 20 means
  // 21 lit columns.
  EXPECT_EQ(b.x2 - b.x1, 20);
  EXPECT_EQ(b.y2 - b.y1, 14);  // 10 * 7/9.6 = 7.3 up and down
}

TEST(CanvasWindow, MapsOntoTheScreenWithYUpward) {
  Canvas c = in_mode(GraphicsMode::kCga);
  // The width of 639 makes one x unit one pixel, so only y is really scaled.
  c.set_window(0, 10, 639, 0);  // corners in any order
  struct Case {
    float value;
    Mapping kind;
    float expected;
  } cases[] = {
      {0, Mapping::kXToPixel, 0},   {639, Mapping::kXToPixel, 639}, {319.5f, Mapping::kXToPixel, 319.5f},
      {0, Mapping::kYToPixel, 199}, {10, Mapping::kYToPixel, 0},    {5, Mapping::kYToPixel, 99.5f},
      {639, Mapping::kPixelToX, 639}, {199, Mapping::kPixelToY, 0}, {0, Mapping::kPixelToY, 10},
      {99.5f, Mapping::kPixelToY, 5},
  };
  // Results stay unrounded: y = 5 gives 199 - 5 * 199 / 10 = 99.5. Rounding belongs to the drawing
  // calls.
  for (const Case& k : cases) EXPECT_FLOAT_EQ(c.map_coordinate(k.value, k.kind), k.expected) << k.value << " " << static_cast<int>(k.kind);
  c.plot_point(100, 10);  // top edge
  c.plot_point(100, 0);   // bottom edge
  EXPECT_NE(c.picture().at(100, 0), 0);
  EXPECT_NE(c.picture().at(100, 199), 0);
  expect_point(c, 100, 0);
}

TEST(CanvasWindow, InverseMappingRoundTrips) {
  Canvas c = in_mode(GraphicsMode::kEga);
  c.set_viewport(100, 20, 540, 320);
  c.set_window(-3.5f, 0.25f, 17, 1e4f);
  for (float v : {-3.5f, 0.f, 1.f, 2.75f, 17.f}) EXPECT_NEAR(c.map_coordinate(c.map_coordinate(v, Mapping::kXToPixel), Mapping::kPixelToX), v, 1e-5);
  // The tolerance is wider than for x because single precision is coarser for values near 10000.
  for (float v : {0.25f, 1.f, 500.f, 1e4f}) EXPECT_NEAR(c.map_coordinate(c.map_coordinate(v, Mapping::kYToPixel), Mapping::kPixelToY), v, 1e-2);
  // The right edge is 540 - 100 = 440 and not 540, since results are relative to the viewport's
  // corner.
  EXPECT_FLOAT_EQ(c.map_coordinate(17, Mapping::kXToPixel), 440);   // viewport-relative pixels
  EXPECT_FLOAT_EQ(c.map_coordinate(0.25f, Mapping::kYToPixel), 300);
}

TEST(CanvasWindow, EmptyWindowIsAnIllegalFunctionCall) {
  Canvas c = in_mode(GraphicsMode::kEga);
  // The first set has equal x values, the second equal y values; either alone must be refused.
  for (auto corners : {std::array<float, 4>{1, 0, 1, 5}, std::array<float, 4>{0, 2, 5, 2}}) {
    try {
      c.set_window(corners[0], corners[1], corners[2], corners[3]);
      ADD_FAILURE() << "empty window accepted";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, error::kIllegalFunctionCall);
    }
  }
  // The kind is checked even though no window is set, when the four valid kinds just return the
  // value.
  EXPECT_THROW(c.map_coordinate(1, static_cast<Mapping>(4)), ProgramError);
}

TEST(CanvasViewport, WithoutWindowCoordinatesStartAtItsCorner) {
  Canvas c = in_mode(GraphicsMode::kCga);
  // Given in reverse order; the viewport becomes (100, 20)-(540, 180).
  c.set_viewport(540, 180, 100, 20);
  c.plot_point(0, 0);
  EXPECT_NE(c.picture().at(100, 20), 0);
  c.line(-50, 80, 1000, 80);  // cut at both sides of the viewport
  EXPECT_EQ(lit_box(c.picture()), (Box{100, 20, 540, 100}));
  // The single point plus a line over columns 100 to 540, both included.
  EXPECT_EQ(lit_pixels(c.picture()), 1 + 441);
  // Clipping affects pixels only: the current point keeps the full 1000.
  expect_point(c, 1000, 80);
  // Maps to pixel (99, 25), which is on the screen, so only the viewport keeps it dark.
  c.plot_point(-1, 5);        // outside: nothing
  // The vertical radius is 5 * 5 / 12 = 2.08, hence the lit pixel two rows above the centre at
  // (100, 178).
  c.circle(0, 160, 5);        // centre (100, 180) on the corner: a quarter shows
  EXPECT_EQ(lit_box(c.picture()), (Box{100, 20, 540, 180}));
  EXPECT_NE(c.picture().at(105, 180), 0);
  EXPECT_NE(c.picture().at(100, 178), 0);
}

// The fit plot of the regression program: a boxed frame, and ticks 10 pixels
// long found through map_coordinate.
TEST(CanvasViewport, WithWindowFrameAndTicks) {
  Canvas c = in_mode(GraphicsMode::kCga);
  c.set_viewport(100, 20, 540, 180);
  c.set_window(0, 0, 10, 5);
  c.line(0, 0, 10, 5, 1, true);
  EXPECT_EQ(lit_box(c.picture()), (Box{100, 20, 540, 180}));
  // Top and bottom have 441 pixels each. The sides are 161 high but share their end pixels with
  // them, which leaves 159 each.
  EXPECT_EQ(lit_pixels(c.picture()), 2 * 441 + 2 * 159);
  EXPECT_EQ(c.picture().at(320, 100), 0);
  expect_point(c, 10, 5);

  const float p = std::round(c.map_coordinate(0, Mapping::kYToPixel)) - 10;  // 160 - 10
  EXPECT_FLOAT_EQ(p, 150);
  // Ten pixels above the axis in window units: (160 - 150) * 5 / 160 = 0.3125.
  const float yt = c.map_coordinate(p, Mapping::kPixelToY);
  for (float x : {0.f, 2.f, 4.f}) {
    c.plot_point(x, 0);
    c.line_to(x, yt);
  }
  // The tick runs from row 180 up to row 170, both included, so row 169 must stay dark.
  EXPECT_NE(c.picture().at(188, 170), 0);  // x = 2 -> 100 + 88
  EXPECT_EQ(c.picture().at(188, 169), 0);
  EXPECT_NE(c.picture().at(276, 171), 0);
  const float q = std::round(c.map_coordinate(0, Mapping::kXToPixel)) + 10;
  // The viewport has 440 / 10 = 44 pixels per x unit, so ten pixels are 10 / 44.
  EXPECT_NEAR(c.map_coordinate(q, Mapping::kPixelToX), 10.0f / 44, 1e-6);
}

TEST(CanvasClipping, PointAboveTheScreenAndLineAcrossTheEdge) {
  Canvas c = in_mode(GraphicsMode::kEga);
  const float y = -19.9f;  // a value above the top of a diagram
  c.plot_point(250, y);
  c.circle(250, y, 2);
  // The point rounds to row -20 and the circle reaches only to about row -19, so neither touches
  // the screen.
  EXPECT_EQ(lit_pixels(c.picture()), 0);
  c.move_to(190, 130);
  c.line_to(250, y);
  c.circle(250, y, 2);
  // The line is cut at the top edge where the whole line would cross it.
  const Box b = lit_box(c.picture());
  EXPECT_EQ(b.y1, 0);
  EXPECT_EQ(b.y2, 130);
  EXPECT_EQ(b.x1, 190);
  EXPECT_NE(c.picture().at(242, 0), 0);  // 190 + 60 * 130 / 150 = 242
  expect_point(c, 250, y);
}

TEST(CanvasText, CellGeometryInBothModes) {
  struct Case {
    GraphicsMode mode;
    int row, column;
    int x, y, h;  // top-left pixel and height of the cell
  } cases[] = {
      {GraphicsMode::kCga, 25, 13, 96, 192, 8},
      {GraphicsMode::kCga, 1, 1, 0, 0, 8},
      {GraphicsMode::kEga, 19, 11, 80, 252, 14},
      {GraphicsMode::kEga, 25, 80, 632, 336, 14},
  };
  for (const Case& k : cases) {
    Canvas c = in_mode(k.mode);
    // The diagonals pass through two of the tested cells, (1, 1) and the EGA cell (25, 80), so a
    // glyph that left its background unpainted would show there.
    c.line(0, 0, 639, 349);
    c.line(0, 349, 639, 0);
    c.print_at(k.row, k.column, "L", false);
    const Font& font = pc_font(k.h);
    for (int r = 0; r < k.h; ++r)
      for (int b = 0; b < 8; ++b) {
        // The highest bit of a glyph row is its leftmost pixel.
        const bool on = font.glyph('L')[r] & (0x80 >> b);
        EXPECT_EQ(c.picture().at(k.x + b, k.y + r), on ? mode_geometry(k.mode).foreground : 0)
            << "row " << k.row << " col " << k.column << " pixel " << b << "," << r;
      }
    EXPECT_EQ(c.text_cursor().row, k.row);
    // In column 80 this expects 81: the cursor waits past the edge and does not wrap yet.
    EXPECT_EQ(c.text_cursor().column, k.column + 1);
  }
}

TEST(CanvasText, LineEndOnRow24ScrollsThePictureButNotRow25) {
  for (GraphicsMode mode : {GraphicsMode::kCga, GraphicsMode::kEga}) {
    const int h = mode_geometry(mode).cell_height;
    Canvas c = in_mode(mode);
    // Scrolling by h must bring this pixel to row 1.
    c.plot_point(5, h + 1);       // in text row 2
    c.plot_point(5, 24 * h + 2);  // in text row 25
    c.print_at(25, 1, "0.1", false);
    c.print_at(24, 10, "1", false);  // the lowest labels, no line end: nothing moves
    EXPECT_NE(c.picture().at(5, h + 1), 0);
    // A copy, because picture() returns a reference that would follow the scroll below.
    const Picture before = c.picture();

    c.print_at(24, 10, "1", true);
    EXPECT_EQ(c.text_cursor().row, 24);
    EXPECT_EQ(c.text_cursor().column, 1);
    EXPECT_NE(c.picture().at(5, 1), 0) << "row 2 moved to row 1";
    EXPECT_EQ(c.picture().at(5, h + 1), 0);
    // Column 10 covers pixel columns 72 to 79; text row 24 starts at pixel row 23h and must now be
    // found at 22h.
    EXPECT_EQ(art(c.picture(), 72, 22 * h, 79, 23 * h - 1), art(before, 72, 23 * h, 79, 24 * h - 1))
        << "the label moved up with the picture";
    // Cuts the pixels of text row 24 out into a picture of their own, so lit_pixels counts that
    // band alone.
    EXPECT_EQ(lit_pixels(Picture{640, h, {c.picture().pixels.begin() + 23 * h * 640,
                                          c.picture().pixels.begin() + 24 * h * 640}, {}, {}, {}}), 0)
        << "row 24 is blank";
    EXPECT_EQ(art(c.picture(), 0, 24 * h, 639, 25 * h - 1), art(before, 0, 24 * h, 639, 25 * h - 1))
        << "row 25 stays";
  }
}

TEST(CanvasText, PrintAtTheCursorWrapsAndScrolls) {
  using testing::cell;
  using testing::lit_in;
  Canvas c = in_mode(GraphicsMode::kCga);
  c.print_at(23, 79, "ABC", false);  // C goes on at row 24, column 1
  EXPECT_EQ(c.text_cursor().row, 24);
  EXPECT_EQ(c.text_cursor().column, 2);
  // An empty text with a line end moves only the cursor. From row 24 that scrolls, taking A from
  // row 23 to 22 and C from row 24 to 23.
  c.print("", true);  // scrolls
  c.print("Z", false);
  EXPECT_EQ(c.text_cursor().row, 24);
  EXPECT_EQ(c.text_cursor().column, 2);
  EXPECT_GT(lit_in(c.picture(), cell(22, 79, 8)), 0);  // A
  EXPECT_GT(lit_in(c.picture(), cell(23, 1, 8)), 0);   // C
  EXPECT_GT(lit_in(c.picture(), cell(24, 1, 8)), 0);   // Z
  EXPECT_EQ(lit_in(c.picture(), cell(23, 79, 8)), 0);

  const Picture before = c.picture();
  c.print_at(25, 79, "XYZ", false);  // row 25 does not wrap: Z is dropped
  EXPECT_GT(lit_in(c.picture(), cell(25, 80, 8)), 0);
  // Pixel rows 0 to 191 are text rows 1 to 24; their being unchanged shows that the overflow did
  // not scroll.
  EXPECT_EQ(testing::art(c.picture(), 0, 0, 639, 191), testing::art(before, 0, 0, 639, 191));
  // Columns 1 to 78 of row 25: Z must not reappear at the start of the same row either.
  EXPECT_EQ(lit_in(c.picture(), Box{0, 192, 623, 199}), 0);
}

}  // namespace
}  // namespace tessera

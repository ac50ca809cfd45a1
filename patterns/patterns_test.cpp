// What the programs of element patterns share, without a screen: the printed
// table fields, and the diagram drawn on a canvas in memory with a small
// profile: a frame of three decades from y = 60 and four steps of 25 pixels
// from x = 100, one element at each step and at the right edge.  Pixels
// follow from the profile by hand: the value v lies at y = 140 - 40 log10 v,
// so 1000 at 20, 100 at 60, 10 at 100, 1 at 140 and 0.1 at 180.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/test_art.h"
#include "core/failure.h"
#include "core/mbf.h"
#include "graphics/display_profile.h"
#include "patterns/diagram.h"
#include "patterns/table.h"
#include "platform/printer_port.h"
#include "shell/printer.h"
#include "tests/harness.h"

namespace tessera::patterns {
namespace {

using testing::Box;
using testing::lit_box;
using testing::lit_in;

TEST(PatternTable, NameFieldIsTwelveCharacters) {
  const struct {
    std::string_view name, field;
  } cases[] = {
      {"BHVO-2", "BHVO-2      "},
      {"", "            "},
      {"EXACTLY12CHR", "EXACTLY12CHR"},
      {"MUCH LONGER THAN TWELVE", "MUCH LONGER "},
  };
  for (const auto& c : cases) EXPECT_EQ(name_field(c.name), c.field) << c.name;
}

TEST(PatternTable, ValuesThroughTheirTemplates) {
  // The exact binary value rounds, halves away from zero: 0.05f is a little
  // above 0.05, 0.25f a tie; a value rounding to 0 shows no sign; a value
  // too wide gets "%".
  const std::vector<float> v{68.90327f, 0.05f, 0.25f, -0.04f, 1234.5f, -2.25f};
  EXPECT_EQ(values_through("###.# ", v), " 68.9   0.1   0.3   0.0 %1234.5  -2.3 ");

  // Value k through template k, as far as both go.
  const std::vector<std::string_view> templates{"####.## ", "###.# ", "##.### "};
  EXPECT_EQ(values_through(templates, std::vector<float>{1527.47f, 11990, 0.125f}), "1527.47 %11990.0  0.125 ");
  EXPECT_EQ(values_through(templates, std::vector<float>{1527.47f, 3.5f}), "1527.47   3.5 ");
  EXPECT_EQ(values_through(std::span(templates).first(1), std::vector<float>{8, 9}), "   8.00 ");

  EXPECT_EQ(value_row("W-2", std::vector<float>{10, 23}, "####.## "), "W-2           10.00   23.00 ");
}

TEST(PatternTable, TitleThenHeader) {
  MemoryPrinterPort port;
  {
    Printer p(port);
    print_table(p, "  RARE EARTH ELEMENTS", "Sample Num    La");
  }
  EXPECT_EQ(port.bytes, "  RARE EARTH ELEMENTS\r\nSample Num    La\r\n");
}

// A canvas that keeps what is written on its character grid instead of
// painting it, so no font is needed.
class GridCanvas : public Canvas {
 public:
  struct Text {
    int row, column;
    std::string text;
    bool line_end;
    bool operator==(const Text&) const = default;
  };
  void print_at(int row, int column, std::string_view text, bool line_end) override {
    texts.push_back({row, column, std::string(text), line_end});
  }
  std::vector<Text> texts;
};

void PrintTo(const GridCanvas::Text& t, std::ostream* os) {
  *os << t.row << "," << t.column << " \"" << t.text << "\"" << (t.line_end ? " end" : "");
}

const DisplayProfile kProfile{
    .name = "TEST",
    .reminder = {},
    .output_screen = GraphicsMode::kEga,
    .plot_mode = GraphicsMode::kEga,
    .frame_top = 60,
    .decade = 40,
    .baseline = 140,
    .left_edge = "NL6;D40;",
    .right_edge = "NR6;U40;",
    .bottom_edge = "NU3;R25;",
    .marker_radius = 2,
    .decade_labels = {{"1000", 2, 8}, {"1", 10, 11}, {"0.1", 25, 10, false}},
};

constexpr std::array<PatternElement, 5> kElements{
    {{"RB", 13, 100}, {"BA", 16, 125}, {"TH", 19, 150}, {"K", 22, 175}, {"NB", 25, 200}}};
constexpr int kLogLine = 7010;
const PatternAxes kTested{kElements, 3, 4, kLogLine};

using Values = elements::Values<5>;

GridCanvas ega() {
  GridCanvas g;
  g.set_mode(GraphicsMode::kEga);
  return g;
}

TEST(PatternDiagram, FrameWithoutTopEdgeAndTicksAtEveryDecadeAndStep) {
  GridCanvas g = ega();
  draw_frame(g, kProfile, kTested);
  const Picture& p = g.picture();
  // Left edge x = 100 from y = 60 down to 180, bottom edge to x = 200, right
  // edge back up; ticks 6 pixels out at y = 60, 100, 140, 180 on both sides,
  // 3 pixels up at x = 100, 125, 150, 175.
  EXPECT_EQ(lit_box(p), (Box{94, 60, 206, 180}));
  for (int y : {60, 100, 140, 180}) {
    EXPECT_EQ(lit_in(p, Box{94, y, 99, y}), 6) << y;
    EXPECT_EQ(lit_in(p, Box{201, y, 206, y}), 6) << y;
  }
  for (int y : {60, 100, 140}) {  // nothing between two ticks
    EXPECT_EQ(lit_in(p, Box{94, y + 1, 99, y + 39}), 0) << y;
    EXPECT_EQ(lit_in(p, Box{201, y + 1, 206, y + 39}), 0) << y;
  }
  for (int x : {100, 125, 150, 175}) EXPECT_EQ(lit_in(p, Box{x, 177, x, 180}), 4) << x;
  EXPECT_EQ(lit_in(p, Box{101, 177, 124, 179}), 0);  // between two steps
  EXPECT_EQ(lit_in(p, Box{100, 60, 100, 180}), 121);
  EXPECT_EQ(lit_in(p, Box{200, 60, 200, 180}), 121);
  EXPECT_EQ(lit_in(p, Box{100, 180, 200, 180}), 101);
  EXPECT_EQ(lit_in(p, Box{101, 60, 199, 176}), 0);  // no top edge, nothing inside
  EXPECT_EQ(g.current_point().x, 200);
  EXPECT_EQ(g.current_point().y, 60);
}

TEST(PatternDiagram, LabelsOnRowTwentyFiveOnlyWhereTheValueIsAnAbundance) {
  GridCanvas g = ega();
  const Values v{5, kBelowDetection, 0, kAbsentLimit, std::nextafter(kAbsentLimit, 1.0f)};
  draw_element_labels(g, kTested, v);
  const std::vector<GridCanvas::Text> expected{{25, 13, "RB", false},
                                               {25, 16, "  ", false},
                                               {25, 19, "  ", false},
                                               {25, 22, "  ", false},
                                               {25, 25, "NB", false}};
  EXPECT_EQ(g.texts, expected);

  g.texts.clear();
  draw_decade_labels(g, kProfile);
  const std::vector<GridCanvas::Text> decades{{2, 8, "1000", true}, {10, 11, "1", true}, {25, 10, "0.1", false}};
  EXPECT_EQ(g.texts, decades);
}

TEST(PatternDiagram, PolylineBridgesAbsentElementsWithAMarkerAtEachPresentOne) {
  GridCanvas g = ega();
  // Rb 1000 at (100, 20), Ba below detection, Th 10 at (150, 100), K 0, Nb
  // 1 at (200, 140).
  draw_polyline(g, kProfile, kTested, Values{1000, kBelowDetection, 10, 0, 1});
  const Picture& p = g.picture();
  EXPECT_TRUE(p.at(125, 60));   // halfway from Rb to Th
  EXPECT_TRUE(p.at(175, 120));  // halfway from Th to Nb
  // The markers, two pixels either side of each point; the lines pass
  // elsewhere.
  for (auto [x, y] : {std::pair{100, 20}, {150, 100}, {200, 140}}) {
    EXPECT_TRUE(p.at(x - 2, y)) << x;
    EXPECT_TRUE(p.at(x + 2, y)) << x;
  }
  EXPECT_EQ(lit_box(p).x1, 98);
  EXPECT_EQ(lit_box(p).x2, 202);
  EXPECT_EQ(lit_in(p, Box{120, 0, 130, 50}), 0);  // nothing at Ba but the line
  EXPECT_EQ(g.current_point().x, 200);
  EXPECT_EQ(g.current_point().y, 140);
}

TEST(PatternDiagram, ThePatternStartsAtTheFirstElementPresent) {
  const Values no_rb{0, 10, 0, 0, 10};  // Ba and Nb at y = 100
  {
    GridCanvas g = ega();
    draw_polyline(g, kProfile, kTested, no_rb);
    EXPECT_EQ(lit_box(g.picture()).x1, 123);  // begins at Ba's marker
    EXPECT_EQ(lit_box(g.picture()).x2, 202);
  }
  {
    // A first element present starts the line as any other.
    GridCanvas g = ega();
    draw_polyline(g, kProfile, kTested, Values{10, 0, 0, 0, 10});
    const Box b = lit_box(g.picture());
    EXPECT_EQ(b.x1, 98);
    EXPECT_EQ(b.x2, 202);
    EXPECT_TRUE(b.y1 >= 98 && b.y2 <= 102) << b.y1 << " " << b.y2;
  }
  {
    // A single element present: its marker alone.
    GridCanvas g = ega();
    draw_polyline(g, kProfile, kTested, Values{0, 0, 10, 0, 0});
    const Box b = lit_box(g.picture());
    EXPECT_EQ(b.x1, 148);
    EXPECT_EQ(b.x2, 152);
    EXPECT_TRUE(b.y1 >= 98 && b.y2 <= 102) << b.y1 << " " << b.y2;
  }
  {
    // Nothing present: nothing drawn, the current point stays.
    GridCanvas g = ega();
    g.move_to(7, 8);
    draw_polyline(g, kProfile, kTested, Values{0, kNotAnalysed, kBelowDetection, kAbsentLimit, -1});
    EXPECT_EQ(testing::lit_pixels(g.picture()), 0);
    EXPECT_EQ(g.current_point().x, 7);
    EXPECT_EQ(g.current_point().y, 8);
  }
}

TEST(PatternDiagram, EachSeriesIsItsOwnPolylineAndTheLabelsFollowTheirOwnValues) {
  GridCanvas g = ega();
  // 10 at Rb and Nb (y = 100), then 1 at Rb and Nb (y = 140).
  const std::vector<Values> series{{10, 0, 0, 0, 10}, {1, 0, 0, 0, 1}};
  draw_patterns(g, kProfile, kTested, series, Values{0, 0, 3, 0, 0});
  const Picture& p = g.picture();
  EXPECT_TRUE(p.at(150, 100) && p.at(150, 140));
  EXPECT_EQ(lit_in(p, Box{104, 104, 196, 136}), 0);  // nothing joins the Nb of one to the Rb of the next
  EXPECT_EQ(lit_in(p, Box{101, 60, 199, 96}), 0);    // the frame has no top edge
  EXPECT_EQ(lit_box(p), (Box{94, 60, 206, 180}));
  // The element labels, then the decade labels.
  ASSERT_EQ(g.texts.size(), 8u);
  EXPECT_EQ(g.texts[0].text, "  ");
  EXPECT_EQ(g.texts[2], (GridCanvas::Text{25, 19, "TH", false}));
  EXPECT_EQ(g.texts[5].text, "1000");
  EXPECT_EQ(g.texts[7], (GridCanvas::Text{25, 10, "0.1", false}));
}

}  // namespace
}  // namespace tessera::patterns

// The early/late comparison: extraction by label, the pair of analyses, the
// bars of the ratios and the diagram on an EGA canvas.
#include "earlylate/earlylate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "earlylate/diagram.h"
#include "core/analysis.h"
#include "core/codes.h"
#include "core/datafile.h"
#include "core/mbf.h"
#include "canvas/test_art.h"

namespace tessera::earlylate {
namespace {

using testing::art;
using testing::Box;
using testing::cell;
using testing::lit_in;

enum { Na = 0, Mg = 1, Si = 3, Sc = 7, Cr = 9, Fe = 11, Ni = 13, Rb = 15, Sb = 20, La = 23, Gd = 28, Th = 35, U = 36 };

Values values(std::initializer_list<std::pair<int, float>> given) {
  Values v{};
  for (auto [i, x] : given) v[static_cast<std::size_t>(i)] = x;
  return v;
}

TEST(Extract, ExactLabelsAndTheLaterColumnWins) {
  CurrentAnalysis a;
  a.labels = {"NA2O ", "FEO  ", "FE2O3", "*U   ", "*U  ", "NA2O ", "*y   ", "*Y   "};
  a.values = {3.1f, 8.3f, 1.5f, 0.5f, 9, 2.2f, 7, 23};
  Values v = extract(a);
  EXPECT_EQ(v[Na], 2.2f);  // the second NA2O column
  EXPECT_EQ(v[Fe], 8.3f);  // FE2O3 is not iron here
  EXPECT_EQ(v[U], 0.5f);   // "*U  " (four characters) is not U
  EXPECT_EQ(v[17], 23);    // "*y   " is not Y
  EXPECT_EQ(v[Si], 0);     // no SIO2 column
  // The table runs Na to U with labels alternating between rows 24 and 25.
  EXPECT_EQ(kTable[Na].symbol, "NA");
  EXPECT_EQ(kTable[U].symbol, "U");
  EXPECT_EQ(kTable[U].label_row, 24);
  EXPECT_EQ(kTable[U].label_column, 76);
  EXPECT_EQ(kTable[Mg].label_row, 25);
  EXPECT_EQ(kTable[Mg].label_column, 6);
}

TEST(ComparisonStore, FirstIsEarlySecondIsLateFurtherAreNotKept) {
  const Values first = values({{Na, 4}}), second = values({{Na, 2}}), third = values({{Na, 8}});
  ComparisonStore s;
  EXPECT_FALSE(s.has_early());
  EXPECT_FALSE(s.keep(first));
  // One analysis only: it is compared with itself.
  EXPECT_TRUE(s.has_early());
  EXPECT_FALSE(s.complete());
  EXPECT_EQ(s.late()[Na], 4);
  EXPECT_TRUE(s.keep(second));
  EXPECT_FALSE(s.keep(third));
  EXPECT_EQ(s.early()[Na], 4);
  EXPECT_EQ(s.late()[Na], 2);
}

TEST(Compare, RatiosBarTopsAndTheNoChangeBand) {
  struct Case {
    const char* what;
    float early, late;
    bool present;
    float d, top;
    bool no_change;
  };
  // Tops checked against a float32 evaluation of d * (-97) + 224 in Python.
  const Case cases[] = {
      {"ratio 2", 4.0f, 2.0f, true, 1, 127, false},
      {"ratio 0.5", 50, 100, true, -0.5f, 272.5f, false},
      {"ratio 3", 6, 2, true, 2, 30, false},
      {"equal", 3.7f, 3.7f, true, 0, 224, true},
      {"W-2 / AGV-2 Na2O", 2.20f, 4.19f, true, -0.47494036f, 270.06921f, false},
      {"W-2 / AGV-2 Sc", 36, 13, true, 1.7692308f, 52.384613f, false},
      {"just inside the band", 1.004f, 1, true, 0.0039999485f, 223.61200f, true},
      {"just inside below", 0.996f, 1, true, -0.0040000081f, 224.38800f, true},
      {"outside the band", 1.006f, 1, true, 0.0060000420f, 223.41800f, false},
      {"outside below", 0.994f, 1, true, -0.0059999824f, 224.58200f, false},
      {"early nearly none", 1e-27f, 100, true, -1, 321, false},
      // Beyond the frame and beyond the picture: held just above the top row.
      {"ratio 5", 5, 1, true, 4, kAbovePicture, false},
      {"ratio too large for a single", 1e30f, 1e-27f, true, std::numeric_limits<float>::max(), kAbovePicture, false},
      {"late 0", 5, 0, false, 0, 224, false},
      {"early negative", -5, 2, false, 0, 224, false},
      {"early below detection", kBelowDetection, 2, false, 0, 224, false},
      {"late not analysed", 2, kNotAnalysed, false, 0, 224, false},
      {"late at the absent limit", 2, kAbsentLimit, false, 0, 224, false},
  };
  for (const Case& c : cases) {
    const Bar b = compare(values({{Rb, c.early}}), values({{Rb, c.late}}))[Rb];
    EXPECT_EQ(b.present, c.present) << c.what;
    EXPECT_EQ(b.d, c.d) << c.what;
    EXPECT_EQ(b.top, c.top) << c.what;
    EXPECT_EQ(b.no_change, c.no_change) << c.what;
  }
  // An element missing from both analyses is absent too.
  EXPECT_FALSE(compare(Values{}, Values{})[Na].present);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demo drive's early/late file, each record bound to the labels of its
// code line.
std::vector<CurrentAnalysis> demo_analyses() {
  const std::string dir = std::string(TESSERA_SOURCE_DIR) + "/samples/";
  const std::vector<std::string> codes = parse_code_file(slurp(dir + "CODES"));
  std::vector<CurrentAnalysis> out;
  for (const AnalysisRecord& r : read_analyses(slurp(dir + "EARLYLAT.DAT"))) {
    CurrentAnalysis a;
    a.name = r.name;
    a.labels = lookup_code(codes, r.code).value_or(std::vector<std::string>{});
    for (std::size_t k = 0; k < a.labels.size(); ++k) a.values.push_back(mbf_to_float(r.values.substr(4 * k, 4)));
    out.push_back(a);
  }
  return out;
}

TEST(DemoDrive, W2AgainstAgv2) {
  const std::vector<CurrentAnalysis> demo = demo_analyses();
  ASSERT_EQ(demo.size(), 5u);
  ASSERT_EQ(demo[1].name, "W-2         ");
  ASSERT_EQ(demo[3].name, "AGV-2       ");
  const Bars bars = compare(extract(demo[1]), extract(demo[3]));
  // W-2 has no Gd, AGV-2 no Sb; every other element is in both.
  for (int i = 0; i < kElements; ++i) EXPECT_EQ(bars[i].present, i != Sb && i != Gd) << kTable[i].symbol;
  EXPECT_EQ(bars[Na].top, 270.069214f);  // 2.20 / 4.19
  EXPECT_EQ(bars[Sc].top, 52.3846130f);  // 36 / 13
  EXPECT_FLOAT_EQ(bars[Fe].d, 10.83f / 6.69f - 1.0f);  // total iron as FeO in both
}

class Diagram : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
    g.set_mode(GraphicsMode::kEga);
  }
  const Picture& draw(const Values& early, const Values& late) {
    draw_diagram(g, compare(early, late));
    return g.picture();
  }
  Canvas g;
};

TEST_F(Diagram, RisingAndHangingBarsOnTheRatioOneLine) {
  const Picture& p = draw(values({{Na, 4}, {Rb, 50}}), values({{Na, 2}, {Rb, 100}}));
  // Na: ratio 2, the bar x = 27 to 33 rises from the ratio-1 line at 224 to 127.
  EXPECT_EQ(art(p, 25, 126, 35, 128), (std::vector<std::string>{
                                          "...........",
                                          "..#######..",
                                          "..#.....#..",
                                      }));
  EXPECT_EQ(art(p, 25, 222, 35, 226), (std::vector<std::string>{
                                          "..#.....#..",
                                          "..#.....#..",
                                          "###########",
                                          "...........",
                                          "...........",
                                      }));
  // Rb: ratio 0.5, the bar x = 267 to 273 hangs from 224 down to 272.5.
  EXPECT_EQ(art(p, 265, 222, 275, 226), (std::vector<std::string>{
                                            "...........",
                                            "...........",
                                            "###########",
                                            "..#.....#..",
                                            "..#.....#..",
                                        }));
  EXPECT_EQ(art(p, 265, 272, 275, 274), (std::vector<std::string>{
                                            "..#.....#..",
                                            "..#######..",
                                            "...........",
                                        }));
  // Their labels, and blanks for the 35 absent elements.
  EXPECT_GT(lit_in(p, cell(kTable[Na].label_row, kTable[Na].label_column, 14)), 0);
  EXPECT_GT(lit_in(p, cell(kTable[Rb].label_row, kTable[Rb].label_column, 14)), 0);
  EXPECT_EQ(lit_in(p, cell(kTable[Mg].label_row, kTable[Mg].label_column, 14)), 0);
  EXPECT_EQ(lit_in(p, Box{8 * 5, 322, 8 * 13 - 1, 349}), 0);  // Mg, Al, Si, P: rows 24 and 25
}

TEST_F(Diagram, EqualValuesShowTheNoChangeCircleWithoutHeight) {
  const Values v = values({{La, 25}});
  const Picture& p = draw(v, v);
  const int c = static_cast<int>(bar_centre(La));  // 398
  // Radius 3 sideways, about 2.2 up and down, on the ratio-1 line; the bar
  // has no height.
  EXPECT_EQ(art(p, c - 5, 220, c + 5, 228), (std::vector<std::string>{
                                                "...........",
                                                "...........",
                                                "...#####...",
                                                "..#.....#..",
                                                "###########",
                                                "..#.....#..",
                                                "...#####...",
                                                "...........",
                                                "...........",
                                            }));
}

TEST_F(Diagram, AbsentSlotsAreBaselineOnlyAndTheFrameHasNoTopEdge) {
  // Only Th present; Na is absent too, so the baseline starts at the frame.
  const Picture& p = draw(values({{Th, 2}, {Sb, 1}}), values({{Th, 1}, {Sb, 0}}));
  for (int x = 14; x <= 619; ++x) ASSERT_TRUE(p.at(x, 224)) << x;
  // Nothing above or below the line inside the frame but the Th bar.
  EXPECT_EQ(lit_in(p, Box{21, 31, static_cast<int>(bar_left(Th)) - 1, 223}), 0);
  EXPECT_EQ(lit_in(p, Box{21, 225, 615, 317}), 0);
  EXPECT_EQ(lit_in(p, cell(kTable[Sb].label_row, kTable[Sb].label_column, 14)), 0);
  // No top edge: only the ticks at x = 14..20 and 616..622 on the ratio-3 row.
  EXPECT_EQ(lit_in(p, Box{21, 30, 615, 30}), 0);
  EXPECT_EQ(lit_in(p, Box{14, 30, 20, 30}), 7);
  EXPECT_EQ(lit_in(p, Box{616, 30, 622, 30}), 7);
  // The bottom edge with a 3-pixel tick at every bar centre.
  for (int i = 0; i < kElements; ++i) EXPECT_TRUE(p.at(static_cast<int>(bar_centre(i)), 318)) << i;
  EXPECT_FALSE(p.at(22, 318));
  // The ratio labels in column 1.
  for (int row : {3, 9, 16, 23}) EXPECT_GT(lit_in(p, cell(row, 1, 14)), 0) << row;
}

TEST_F(Diagram, ARatioTooLargeForASingleIsCutAtTheTopOfThePicture) {
  const Picture& p = draw(values({{Ni, 1e30f}, {Cr, 5}}), values({{Ni, 1e-27f}, {Cr, 1}}));
  for (int i : {Ni, Cr}) {
    const int left = static_cast<int>(bar_left(i)), right = static_cast<int>(bar_right(i));
    EXPECT_TRUE(p.at(left, 0) && p.at(right, 0)) << i;
    EXPECT_EQ(lit_in(p, Box{left + 1, 0, right - 1, 0}), 0) << i;  // the top is cut off
  }
}

}  // namespace
}  // namespace tessera::earlylate

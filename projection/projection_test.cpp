// The Di-Ol-Sil projection: the added minerals, the components, the cases and
// their percentages and points, the failures, the printed lines and the
// rhombic diagram on a CGA canvas.  Expected numbers come from a separate
// float32 evaluation of the same formulas (Python, written from the
// description), so they also check the order of evaluation.
#include "projection/projection.h"

#include <gtest/gtest.h>

#include "tests/harness.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/analysis.h"
#include "core/codes.h"
#include "core/datafile.h"
#include "core/mbf.h"
#include "core/failure.h"
#include "canvas/test_art.h"
#include "projection/diagram.h"
#include "projection/page.h"

namespace tessera::projection {
namespace {

using testing::Box;
using testing::cell;
using testing::lit_in;

using testing::failure_of;

// USGS reference materials (iron as Fe2O3T where the certificate gives no
// split) and the Kakanui hornblende, a silica-undersaturated composition.
const Amounts kBhvo2{49.9f, 13.5f, 0, 12.3f, 0.1666f, 7.23f, 11.4f, 2.22f, 0.52f};
const Amounts kW2{52.68f, 15.45f, 8.34f, 1.53f, 0.167f, 6.37f, 10.86f, 2.20f, 0.626f};
const Amounts kGsp2{66.6f, 14.9f, 0, 4.9f, 0.041f, 0.96f, 2.1f, 2.78f, 5.38f};
const Amounts kHornblende{40.37f, 14.90f, 7.95f, 3.30f, 0.09f, 12.80f, 10.30f, 2.60f, 2.05f};

TEST(Extract, NineOxidesByLabelAndZeroWhereMissing) {
  CurrentAnalysis a;
  a.labels = {"SIO2 ", "TIO2 ", "FE2O3", "K2O  ", "MGO", "K2O  "};
  a.values = {49.9f, 2.73f, 12.3f, 0.5f, 7.2f, 0.52f};
  const Amounts v = extract(a);
  EXPECT_EQ(v, (Amounts{49.9f, 0, 0, 12.3f, 0, 0, 0, 0, 0.52f}));
}

TEST(Additions, OlivineThenPlagioclaseByTheTypedPercentage) {
  struct Case {
    const char* what;
    float olivine, plagioclase;
    Amounts amounts;
    float sum;
  };
  const Case cases[] = {
      {"none", 0, 0, kBhvo2, 97.2366104f},
      {"10 % olivine", 10, 0, {48.9830017f, 12.158f, 0.912f, 11.0699997f, 0.15694f, 11.3900003f, 10.2599993f, 1.998f, 0.467999965f}, 97.3959427f},
      // The olivine composition alone.
      {"100 % olivine", 100, 0, {40.73f, 0.08f, 9.12f, 0, 0.07f, 48.83f, 0, 0, 0}, 98.8300018f},
      // Every oxide doubled and the olivine subtracted once.
      {"-100 % olivine", -100, 0, {59.0700035f, 26.92f, -9.12f, 24.6000004f, 0.2632f, -34.3700027f, 22.7999992f, 4.44f, 1.03999996f}, 95.643196f},
      {"20 % plagioclase", 0, 20, {49.9140015f, 17.132f, 0.088f, 9.84000015f, 0.133280009f, 5.78399992f, 12.2439995f, 2.33400011f, 0.415999979f}, 97.885269f},
      // Plagioclase is taken from the rock with the olivine added.
      {"10 % olivine, -20 % plagioclase", 10, -20, {48.7856064f, 8.2576008f, 1.0064001f, 13.2840004f, 0.188328013f, 13.6680012f, 9.18799973f, 1.83960009f, 0.56159997f}, 96.779129f},
  };
  for (const Case& c : cases) {
    const Result r = compute(kBhvo2, {c.olivine, c.plagioclase}, "BHVO-2");
    EXPECT_EQ(r.amounts, c.amounts) << c.what;
    EXPECT_EQ(r.sum, c.sum) << c.what;
    EXPECT_EQ(r.olivine_fraction, c.olivine / 100.0f) << c.what;
    EXPECT_EQ(r.plagioclase_fraction, c.plagioclase / 100.0f) << c.what;
  }
}

TEST(Components, OfRealAnalyses) {
  struct Case {
    const char* what;
    Amounts amounts;
    Components c;
    Kind kind;
  };
  const Case cases[] = {
      {"BHVO-2", kBhvo2, {0.11221414f, 0.111766554f, 0.0640645027f}, Kind::kTernary},
      {"W-2", kW2, {0.084262453f, 0.105676524f, 0.130861282f}, Kind::kTernary},
      // Peraluminous: CAO + NA2O + K2O (molar) below AL2O3.
      {"GSP-2", kGsp2, {-0.00672535971f, 0.046241902f, 0.375419378f}, Kind::kDiNegative},
      {"Kakanui hornblende", kHornblende, {0.10124097f, 0.184770733f, -0.262540698f}, Kind::kTransformed},
  };
  for (const Case& c : cases) {
    const Components k = components(molecular(c.amounts));
    EXPECT_EQ(k.di, c.c.di) << c.what;
    EXPECT_EQ(k.ol, c.c.ol) << c.what;
    EXPECT_EQ(k.sil, c.c.sil) << c.what;
    EXPECT_EQ(project(k, c.what).kind, c.kind) << c.what;
  }
}

TEST(Project, CasesPercentagesAndPoints) {
  struct Case {
    const char* what;
    Components c;
    Kind kind;
    Ternary ternary;
    Point point;
  };
  const Case cases[] = {
      {"all 0", {0, 0, 0}, Kind::kNothing, {}, {}},
      {"DI < 0", {-1e-9f, 5, 5}, Kind::kDiNegative, {}, {}},
      {"DI < 0 before OL < 0", {-1, -1, 5}, Kind::kDiNegative, {}, {}},
      {"OL < 0", {0, -1e-9f, 5}, Kind::kOlNegative, {}, {}},
      {"DI of -0 is not below 0", {-0.0f, 1, 1}, Kind::kTernary, {0, 50, 50}, {115.4701f, 0}},
      {"pure DI, right of the DI vertex", {1, 0, 0}, Kind::kTernary, {100, 0, 0}, {115.475098f, 100}},
      {"pure OL", {0, 1, 0}, Kind::kTernary, {0, 100, 0}, {57.7350998f, 0}},
      {"pure SIL", {0, 0, 1}, Kind::kTernary, {0, 0, 100}, {173.205109f, 0}},
      {"SIL 0 is ternary", {0.3f, 0.7f, 0}, Kind::kTernary, {30.0000019f, 70, 0}, {75.0570984f, 30.0000019f}},
      {"BHVO-2", {0.11221414f, 0.111766554f, 0.0640645027f}, Kind::kTernary, {38.9571304f, 38.8017426f, 22.2411289f}, {105.910782f, 38.9571304f}},
  };
  for (const Case& c : cases) {
    const Projection p = project(c.c, "X");
    EXPECT_EQ(p.kind, c.kind) << c.what;
    EXPECT_EQ(p.point.has_value(), c.kind == Kind::kTernary || c.kind == Kind::kTransformed) << c.what;
    if (c.kind != Kind::kTernary) continue;
    EXPECT_EQ(p.ternary.di, c.ternary.di) << c.what;
    EXPECT_EQ(p.ternary.ol, c.ternary.ol) << c.what;
    EXPECT_EQ(p.ternary.sil, c.ternary.sil) << c.what;
    EXPECT_EQ(p.point->x, c.point.x) << c.what;
    EXPECT_EQ(p.point->y, c.point.y) << c.what;
  }
}

TEST(Project, UndersaturatedGivesDirectAndTransformedCoordinatesInTheLeftTriangle) {
  const Projection p = project({0.10124097f, 0.184770733f, -0.262540698f}, "KAK HORNBL");
  ASSERT_EQ(p.kind, Kind::kTransformed);
  const Transformed& t = p.transformed;
  EXPECT_EQ(t.di_of_di_ol, 35.3974953f);
  // DI + OL + SIL is small against each component: large direct percentages.
  EXPECT_EQ(t.di, 431.344971f);
  EXPECT_EQ(t.ol, 787.22998f);
  EXPECT_EQ(t.sil, -1118.57495f);
  EXPECT_EQ(t.rel_sil, -47.8606415f);
  EXPECT_EQ(t.rel_di, 18.4560261f);
  EXPECT_EQ(t.rel_ol, 33.6833344f);
  EXPECT_EQ(p.point->x, 40.7566605f);
  EXPECT_EQ(p.point->y, 66.3166656f);
  // Equal parts of DI, OL and -SIL: the centre of the left triangle.
  const Projection q = project({1, 1, -1}, "X");
  EXPECT_EQ(q.point->x, 57.733429f);
  EXPECT_EQ(q.point->y, 66.6666718f);
}

// Cases in which another order of the sums would give another single.
TEST(Project, PointsFollowTheWrittenOrderOfEvaluation) {
  struct Case {
    const char* what;
    Amounts amounts;
    float olivine;
    Point point;
    float rel_sil, rel_di, rel_ol;
  };
  const Case cases[] = {
      {"W-2 + 10 % olivine", kW2, 10, {108.415382f, 21.2549782f}, 0, 0, 0},
      {"hornblende - 5 % olivine", kHornblende, -5, {39.6854477f, 70.4355011f}, -50.8479347f, 19.5875664f, 29.5644913f},
      {"hornblende + 25 % olivine", kHornblende, 25, {45.798172f, 46.9319344f}, -33.8013573f, 13.130578f, 53.068058f},
  };
  for (const Case& c : cases) {
    const Projection p = compute(c.amounts, {c.olivine, 0}, c.what).projection;
    ASSERT_TRUE(p.point) << c.what;
    EXPECT_EQ(p.point->x, c.point.x) << c.what;
    EXPECT_EQ(p.point->y, c.point.y) << c.what;
    if (p.kind != Kind::kTransformed) continue;
    EXPECT_EQ(p.transformed.rel_sil, c.rel_sil) << c.what;
    EXPECT_EQ(p.transformed.rel_di, c.rel_di) << c.what;
    EXPECT_EQ(p.transformed.rel_ol, c.rel_ol) << c.what;
  }
}

TEST(Project, ASumThatCancelsExactlyFailsNamingTheSumAndTheSample) {
  struct Case {
    Components c;
    int line;
    const char* detail;
  };
  const Case cases[] = {
      {{0, 0, -1}, kDiOlLine, "Division by zero: DI+OL of sample BAD 1 is 0"},
      {{1, 1, -2}, kDirectLine, "Division by zero: DI+OL+SIL of sample BAD 1 is 0"},
  };
  for (const Case& c : cases) {
    const std::optional<ProgramError> e = failure_of([&] { project(c.c, "BAD 1       "); });
    ASSERT_TRUE(e) << c.detail;
    EXPECT_EQ(e->code, error::kDivisionByZero);
    EXPECT_EQ(e->line, c.line);
    EXPECT_EQ(e->detail, c.detail);
  }
  // An oxide too large for a single after removing a mineral.
  Amounts huge{};
  huge[SIO2] = 3e38f;
  const std::optional<ProgramError> e = failure_of([&] { compute(huge, {-100, 0}, "HUGE"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, error::kOverflow);
  EXPECT_EQ(e->line, kAdditionLine);
  EXPECT_EQ(e->detail, "Overflow in the projection of sample HUGE");
}

TEST(Page, SampleLinesSumAndTheBlockOfEachCase) {
  struct Case {
    const char* what;
    const char* name;
    Amounts amounts;
    Additions added;
    std::vector<std::string> lines;  // the first lines of the page
  };
  const Case cases[] = {
      {"no minerals added: one sample line; ternary",
       "BHVO-2      ",
       kBhvo2,
       {0, 0},
       {"SAMPLE #BHVO-2      ", "SUM 97.23661 ", " ", "DI (TERN.%) =  38.95713 ", "OL (TERN.%) =  38.80174 ",
        "SIL (TERN.%) =  22.24113 ", " "}},
      {"olivine only: the plagioclase line too, with 0",
       "BHVO-2      ",
       kBhvo2,
       {10, 0},
       {"SAMPLE #BHVO-2       +  10 % OLIVINE", "SAMPLE #BHVO-2       +  0 % PLAGIOCLASE", "SUM 97.39594 ", " ",
        "DI (TERN.%) =  30.86593 ", "OL (TERN.%) =  51.26051 ", "SIL (TERN.%) =  17.87356 ", " "}},
      {"plagioclase only: the olivine line with 0",
       "BHVO-2      ",
       kBhvo2,
       {0, -20},
       {"SAMPLE #BHVO-2       +  0 % OLIVINE", "SAMPLE #BHVO-2       + -20 % PLAGIOCLASE"}},
      {"DI < 0", "GSP-2       ", kGsp2, {0, 0}, {"SAMPLE #GSP-2       ", "SUM 97.661 ", " ", "DI < 0, CHECK ANALYSIS", " "}},
      {"OL < 0",
       "BHVO-2      ",
       kBhvo2,
       {-100, 0},
       {"SAMPLE #BHVO-2       + -100 % OLIVINE", "SAMPLE #BHVO-2       +  0 % PLAGIOCLASE", "SUM 95.6432 ", " ",
        "OL < 0, CHECK ANALYSIS", " "}},
      {"nothing to project", "EMPTY       ", Amounts{}, {0, 0}, {"SAMPLE #EMPTY       ", "SUM 0 ", " ", " "}},
      {"undersaturated: direct and transformed blocks",
       "KAK HORNBL  ",
       kHornblende,
       {0, 0},
       {"SAMPLE #KAK HORNBL  ", "SUM 94.36 ", " ", "DIRECT COORDINATES (AS PLOTTED BY WALKER AND OTHERS, 1979)",
        "DI/(DI+OL) (%)=  35.3975 ", "DI/(DI+OL+SIL) (%)=  431.345 ", "OL/(DI+OL+SIL) (%)=  787.23 ",
        "SIL/(DI+OL+SIL) (%)= -1118.575 ", " ", "TRANSFORMED (TERNARY) COORDINATES", "DI/(DI+OL) (%)=  35.3975 ",
        "SIL (%, RELATIVE TO DI+OL+ABS(SIL))= -47.86064 ", "DI (%, RELATIVE TO DI+OL+ABS(SIL))=  18.45603 ",
        "OL (%, RELATIVE TO DI+OL+ABS(SIL))=  33.68333 ", " "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = page_lines(c.name, compute(c.amounts, c.added, c.name));
    if (lines.size() > c.lines.size()) lines.resize(c.lines.size());
    EXPECT_EQ(lines, c.lines) << c.what;
  }
  EXPECT_EQ(check_message(Kind::kDiNegative), "DI < 0, CHECK ANALYSIS");
  EXPECT_EQ(check_message(Kind::kOlNegative), "OL < 0, CHECK ANALYSIS");
  EXPECT_EQ(check_message(Kind::kTernary), "");
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The demo drive's basalts, each record bound to the labels of its code line.
TEST(DemoDrive, FiveReferenceMaterials) {
  const std::string dir = std::string(TESSERA_SOURCE_DIR) + "/samples/";
  const std::vector<std::string> codes = parse_code_file(slurp(dir + "CODES"));
  std::vector<Result> results;
  for (const AnalysisRecord& r : read_analyses(slurp(dir + "BASALTS.DAT"))) {
    CurrentAnalysis a;
    a.name = r.name;
    a.labels = lookup_code(codes, r.code).value_or(std::vector<std::string>{});
    for (std::size_t k = 0; k < a.labels.size(); ++k) a.values.push_back(mbf_to_float(r.values.substr(4 * k, 4)));
    results.push_back(compute(extract(a), {}, a.name));
  }
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results[0].amounts, kBhvo2);
  EXPECT_EQ(results[1].amounts, kW2);
  EXPECT_EQ(results[4].amounts, kGsp2);
  // The basalts and the andesite are silica-saturated; the granodiorite is
  // peraluminous.
  const Kind kinds[] = {Kind::kTernary, Kind::kTernary, Kind::kTernary, Kind::kTernary, Kind::kDiNegative};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(results[i].projection.kind, kinds[i]) << i;
  EXPECT_EQ(results[1].projection.point->x, 120.003967f);
  EXPECT_EQ(results[3].projection.point->x, 141.692017f);
}

class Diagram : public ::testing::Test {
 protected:
  void SetUp() override { setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0); }
  Picture draw(const std::vector<Point>& points) {
    g.set_mode(GraphicsMode::kCga);
    draw_diagram(g, points);
    return g.picture();
  }
  // Diagram units to pixels, through the window the diagram sets.
  int px(float x) const { return static_cast<int>(g.map_coordinate(x, Mapping::kXToPixel) + 0.5f); }
  int py(float y) const { return static_cast<int>(g.map_coordinate(y, Mapping::kYToPixel) + 0.5f); }
  Canvas g;
};

TEST_F(Diagram, RhombusDiagonalTickAndLabelsInPlace) {
  const Picture p = draw({});
  // The corners: -SIL (33, 48), OL (222, 185), SIL (600, 185), DI (411, 48).
  EXPECT_EQ(px(kNegativeSilVertex.x), 33);
  EXPECT_EQ(py(kNegativeSilVertex.y), 48);
  EXPECT_EQ(px(kOlVertex.x), 222);
  EXPECT_EQ(px(kSilVertex.x), 600);
  EXPECT_EQ(py(kOlVertex.y), 185);
  EXPECT_EQ(px(kDiVertex.x), 411);
  for (int x : {33, 200, 411}) EXPECT_TRUE(p.at(x, 48)) << x;              // -SIL to DI
  for (int x : {222, 300, 399, 416, 600}) EXPECT_TRUE(p.at(x, 185)) << x;  // OL to SIL
  // The slanted sides and the diagonal OL-DI, at their midpoints.
  for (int x : {127, 316, 505}) EXPECT_GT(lit_in(p, Box{x - 2, 114, x + 2, 119}), 0) << x;
  EXPECT_EQ(lit_in(p, Box{200, 114, 250, 119}), 0);
  // The labels, and nothing above the top edge between them.
  EXPECT_GT(lit_in(p, cell(6, 1, 8)), 0);
  EXPECT_GT(lit_in(p, cell(4, 52, 8)), 0);
  EXPECT_GT(lit_in(p, cell(22, 77, 8)), 0);
  EXPECT_GT(lit_in(p, cell(24, 25, 8)), 0);
  EXPECT_EQ(lit_in(p, Box{40, 0, 400, 47}), 0);
}

TEST_F(Diagram, PointsAndTheEnLabelCoveringTheEnTick) {
  const Point w2 = *project(components(molecular(kW2)), "W-2").point;
  const Point hornblende = *project({0.10124097f, 0.184770733f, -0.262540698f}, "KAK HORNBL").point;
  const Picture without = draw({});
  const Picture p = draw({w2, hornblende});
  EXPECT_TRUE(p.at(426, 149));  // W-2, in the right triangle
  EXPECT_TRUE(p.at(166, 94));   // the hornblende, in the left one
  EXPECT_EQ(testing::lit_pixels(p), testing::lit_pixels(without) + 2);

  // A ternary point with SIL = 50 and DI = 0 is the EN tick's point; both lie
  // in the cells of "EN" (row 24, columns 51 and 52), which is written after
  // the points, so on the screen the label covers them.
  const Point en = *project({0, 1, 1}, "X").point;
  EXPECT_EQ(px(en.x), px(kEnTick.x));
  EXPECT_EQ(py(en.y), py(kEnTick.y));
  const Box label{cell(24, 51, 8).x1, cell(24, 51, 8).y1, cell(24, 52, 8).x2, cell(24, 52, 8).y2};
  for (float y : {kEnTick.y, -2.0f}) {
    EXPECT_TRUE(px(kEnTick.x) >= label.x1 && px(kEnTick.x) <= label.x2) << y;
    EXPECT_TRUE(py(y) >= label.y1 && py(y) <= label.y2) << y;
  }
  EXPECT_EQ(draw({en}).pixels, without.pixels);
}

}  // namespace
}  // namespace tessera::projection

// The regression, the tick positions, the typed plot ranges and the editor's
// lines, as tables.  The expected fits come from a float32 evaluation in the
// program's order written apart from this code (hand_check.py, each
// operation rounded to single precision).
#include "regression/regression.h"

#include <gtest/gtest.h>

#include <vector>

#include "regression/edit_lines.h"
#include "tests/harness.h"

namespace tessera::regression {
namespace {

using testing::error_of;

std::vector<stacklang::Point> points(std::initializer_list<std::pair<float, float>> xy) {
  std::vector<stacklang::Point> out;
  for (auto [x, y] : xy) out.push_back({x, y});
  return out;
}

TEST(FitLine, TheLineCorrelationMeansAndLimits) {
  struct Case {
    std::vector<stacklang::Point> points;
    float m, b, r, mean_x, mean_y, min_x, max_x, min_y, max_y;
  };
  const Case cases[] = {
      {points({{1, 2}, {2, 4}, {3, 6}}), 2, 0, 1, 2, 4, 1, 3, 2, 6},
      {points({{1, 3}, {2, 1}, {3, 2}}), -0.5f, 3, -0.5f, 2, 2, 1, 3, 1, 3},
      // SiO2 against MgO of BHVO-2, W-2, BCR-2, AGV-2 and GSP-2.
      {points({{49.9f, 7.23f}, {52.68f, 6.37f}, {54.1f, 3.59f}, {59.3f, 1.79f}, {66.6f, 0.96f}}), -0.381430507f,
       25.5449238f, -0.912777662f, 56.5159988f, 3.98799968f, 49.9f, 66.6f, 0.96f, 7.23f},
  };
  for (const Case& c : cases) {
    const Fit f = fit_line(c.points);
    EXPECT_EQ(f.n, static_cast<int>(c.points.size()));
    EXPECT_EQ(f.m, c.m);
    EXPECT_EQ(f.b, c.b);
    EXPECT_EQ(f.r, c.r);
    EXPECT_EQ(f.mean_x, c.mean_x);
    EXPECT_EQ(f.mean_y, c.mean_y);
    EXPECT_EQ(f.min_x, c.min_x);
    EXPECT_EQ(f.max_x, c.max_x);
    EXPECT_EQ(f.min_y, c.min_y);
    EXPECT_EQ(f.max_y, c.max_y);
  }
}

TEST(FitLine, EqualXOrEqualYIsError11EvenWhenTheSumsMissZero) {
  // Three X of 0.7 leave Q = 4.8E-07 in single precision, three of 52.68
  // leave -0.0039: the line through them would be noise.
  const std::vector<stacklang::Point> cases[] = {
      {},
      points({{2, 3}}),
      points({{0.7f, 1}, {0.7f, 2}, {0.7f, 3}}),
      points({{52.68f, 1}, {52.68f, 5}, {52.68f, 2}}),
      points({{1, 0.7f}, {2, 0.7f}, {3, 0.7f}}),
  };
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { fit_line(c); }), error::kDivisionByZero) << c.size();
  std::string detail;
  error_of([&] { fit_line(cases[2]); }, &detail);
  EXPECT_EQ(detail, "ALL X VALUES ARE EQUAL");
  error_of([&] { fit_line(cases[4]); }, &detail);
  EXPECT_EQ(detail, "ALL Y VALUES ARE EQUAL");
  // Sums beyond a single overflow.
  EXPECT_EQ(error_of([] { fit_line(points({{3e19f, 1}, {3e19f + 1e13f, 2}})); }), error::kOverflow);
}

TEST(FitLine, ResultTexts) {
  Fit f;
  f.b = 3;
  f.m = -0.5f;
  f.r = -0.5f;
  EXPECT_EQ(equation_text(f), "FOR EQUATION Y = MX + B:  B=    3.0000   M=   -0.5000");
  // One position before the point cannot hold the sign.
  EXPECT_EQ(correlation_text(f), "CORRELATION COEFFICIENT=%-0.500");
  f.r = 1;
  EXPECT_EQ(correlation_text(f), "CORRELATION COEFFICIENT=1.000");
  f.r = -0.00004f;  // rounds to 0: no sign to hold
  EXPECT_EQ(correlation_text(f), "CORRELATION COEFFICIENT=0.000");
  f.r = -0.5f;
  EXPECT_EQ(plot_equation_row(f), "FOR EQUATION Y = MX + B:   B=    3.0000    M=   -0.5000     R=-0.500");
  // Numbers in the overflow form would run past column 80: the row is cut.
  f.b = 1.5e9f;
  f.m = -2.5e9f;
  const std::string row = plot_equation_row(f);
  EXPECT_EQ(row.size(), 80u);
  EXPECT_EQ(row.substr(0, 40), "FOR EQUATION Y = MX + B:   B=%1500000000");
}

TEST(Ticks, PositionsEndWhateverTheSpacing) {
  struct Case {
    float start, spacing, final;
    int count;
    float last;  // the last position when count > 0
  };
  const Case cases[] = {
      {35, 5, 70, 8, 70},
      {35, 5, 72, 8, 70},
      {70, -5, 35, 8, 35},   // right to left
      {35, -5, 70, 0, 0},    // leads away from the final value
      {35, 0, 70, 1, 35},    // a spacing of 0: the start alone
      {0.1f, 0.1f, 1, 10, 1},  // 0.1 + 9 x 0.1 is 1 in single precision; adding up would stop at 0.9
      // 1E8 + 1 is 1E8 in single precision, so adding DX would never end;
      // i x DX still grows (1E8 + 100 rounds to 1E8 + 96).
      {1e8f, 1, 1e8f + 96, 101, 1e8f + 96},
  };
  for (const Case& c : cases) {
    const Ticks t = ticks(c.start, c.spacing, c.final);
    EXPECT_EQ(t.count, c.count) << c.start << " " << c.spacing << " " << c.final;
    EXPECT_FALSE(t.too_dense);
    if (c.count > 0) {
      EXPECT_EQ(t.at(t.count - 1), c.last) << c.start << " " << c.spacing;
    }
  }
  const Ticks dense = ticks(0, 0.001f, 10);
  EXPECT_TRUE(dense.too_dense);
  EXPECT_EQ(dense.count, 0);
  EXPECT_EQ(ticks(0, 0.01f, 9.995f).count, kMaxTicks);  // 0 to 9.99: still drawn
}

TEST(ThreeNumbers, OneLineSeparatedByCommas) {
  using Three = std::optional<std::array<float, 3>>;
  EXPECT_EQ(three_numbers("35,5,70"), (Three{{35, 5, 70}}));
  EXPECT_EQ(three_numbers(" 1.5 , -2 ,3E1 "), (Three{{1.5f, -2, 30}}));
  EXPECT_EQ(three_numbers(",5,70"), (Three{{0, 5, 70}}));  // an empty answer is 0
  for (const char* bad : {"", "35", "35,5", "35,5,70,80", "35,FIVE,70", "1E50,1,2"})
    EXPECT_EQ(three_numbers(bad), std::nullopt) << bad;
}

// ---------------------------------------------------------------- editor lines

EditLines typed(std::initializer_list<std::pair<int, const char*>> lines) {
  EditLines e;
  for (auto [step, text] : lines) e.set_line(step, text);
  return e;
}

TEST(EditLines, InsertMovesEveryLineInUseEvenInANewSubroutine) {
  // A new subroutine (c = 0) with steps 1 to 7 typed, Ins on step 5.
  EditLines e = typed({{1, "d SIO2    "}, {2, "o =X      "}, {3, "d MGO     "}, {4, "d FEO     "},
                       {5, "o +       "}, {6, "o =Y      "}, {7, "o TRON    "}});
  ASSERT_TRUE(e.insert(5));
  EXPECT_EQ(e.line(5), "");
  EXPECT_EQ(e.line(6), "o +       ");
  EXPECT_EQ(e.line(8), "o TRON    ");
  EXPECT_EQ(e.count(), 8);
  // Past the last line nothing moves; step 999 has no room below it, nor
  // has a subroutine whose line 999 is in use.
  EXPECT_TRUE(e.insert(20));
  EXPECT_EQ(e.last_used(), 8);
  EXPECT_FALSE(e.insert(999));
  EditLines full = typed({{3, "d SIO2    "}, {999, "o =Y      "}});
  EXPECT_FALSE(full.insert(3));
  EXPECT_EQ(full.line(3), "d SIO2    ");
  // Lines read from a file: c counts them.
  EditLines read({"d SIO2    ", "o =X      ", "d MGO     "});
  EXPECT_EQ(read.count(), 3);
  ASSERT_TRUE(read.insert(1));
  EXPECT_EQ(read.to_save(), std::vector<std::string>{});  // line 1 is empty now: nothing before it
  EXPECT_EQ(read.line(4), "d MGO     ");
}

TEST(EditLines, DeleteShiftsThroughStep999) {
  EditLines small({"d SIO2    ", "o =X      ", "d MGO     "});
  small.remove(2);
  EXPECT_EQ(small.line(2), "d MGO     ");
  EXPECT_EQ(small.line(3), "");
  EXPECT_EQ(small.count(), 3);  // Del leaves c alone

  EditLines e;
  for (int s = 1; s <= 999; ++s) e.set_line(s, "c " + std::to_string(s));
  e.remove(300);
  EXPECT_EQ(e.line(299), "c 299");
  EXPECT_EQ(e.line(300), "c 301");
  EXPECT_EQ(e.line(301), "c 302");
  EXPECT_EQ(e.line(998), "c 999");
  EXPECT_EQ(e.line(999), "");
}

TEST(EditLines, TheFirstEmptyLineThatALineInUseFollows) {
  struct Case {
    EditLines lines;
    int gap;
  };
  const Case cases[] = {
      {typed({}), 0},
      {typed({{1, "d SIO2    "}, {2, "o =X      "}, {3, "d MGO     "}}), 0},
      {typed({{1, "d SIO2    "}, {2, "o =X      "}, {4, "d MGO     "}}), 3},
      {typed({{3, "d SIO2    "}}), 1},
      {typed({{1, "d SIO2    "}, {999, "o =Y      "}}), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines.first_gap(), c.gap) << c.lines.last_used();
}

TEST(EditLines, OperationWordsAndForms) {
  for (const char* ok : {"SIN  ", "=BDL ", "=X   ", "=A", "LOG10", "LOG  ", "CHAIN", "RM01+", "SM12 ", "NM100", "GTEND",
                         "GT005", "=7.5 ", "<1   ", ">2.5 ", "D0105", "DOTS ", "COLR4", "TRIX ", "LBRK "})
    EXPECT_TRUE(operation_accepted(ok)) << ok;
  for (const char* bad : {"XYZ  ", "LOG1 ", "SINE ", "CHAI ", "     ", "", "LO   ", "+1   ", "COL  ", "TR   "})
    EXPECT_FALSE(operation_accepted(bad)) << '"' << bad << '"';
}

TEST(EditLines, WindowRowsAndTheirSteps) {
  EXPECT_EQ(step_row(5, "d SIO2    ", true), "     5 \x10 d SIO2    ");
  EXPECT_EQ(step_row(999, "", false), "   999   ");
  EXPECT_EQ(wrap_step(0), 999);
  EXPECT_EQ(wrap_step(1000), 1);
  EXPECT_EQ(step_on_row(994, 9), 1);  // rows 3..8 show 994..999
  EXPECT_EQ(step_on_row(10, 22), 29);
}

}  // namespace
}  // namespace tessera::regression

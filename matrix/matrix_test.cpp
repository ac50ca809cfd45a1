#include "matrix/matrix.h"

#include <gtest/gtest.h>

#include "core/failure.h"

// Expected coefficients come from a separate single-precision reference
// (every operation rounded to float in the written order), printed to 9
// significant digits, so they are the exact floats.

namespace tessera::matrix {
namespace {

CurrentAnalysis analysis(std::vector<float> values, std::string code = "ROK") {
  CurrentAnalysis a;
  a.code = code;
  a.name = "SAMPLE";
  for (std::size_t i = 0; i < values.size(); ++i) a.labels.push_back("C" + std::to_string(i) + "   ");
  a.values = std::move(values);
  return a;
}

Correlation of(const std::vector<std::vector<float>>& rows) {
  ValueMatrix v;
  for (const auto& r : rows) v.add(analysis(r));
  return correlate(v);
}

void expect_row_and_column_undefined(const Correlation& c, int col) {
  for (int k = 0; k < c.columns(); ++k) {
    EXPECT_EQ(c.at(col, k), kNoCoefficient) << "row " << col << ", column " << k;
    EXPECT_EQ(c.at(k, col), kNoCoefficient) << "row " << k << ", column " << col;
  }
}

TEST(Correlation, PerfectCorrelations) {
  // (1, 2) and (2, 4): every pair, the diagonal included, is 1.
  Correlation c = of({{1, 2}, {2, 4}});
  EXPECT_EQ(c.analyses, 2);
  for (float r : c.r) EXPECT_EQ(r, 1.0f);
  EXPECT_EQ(c.undefined, 0);

  // A = 1, 2, 3 against B = 3, 2, 1.
  Correlation d = of({{1, 3}, {2, 2}, {3, 1}});
  EXPECT_EQ(d.at(0, 1), -1.0f);
  EXPECT_EQ(d.at(1, 0), -1.0f);
  EXPECT_EQ(d.at(0, 0), 1.0f);
}

TEST(Correlation, UsgsStandards) {
  // SIO2 TIO2 AL2O3 FE2O3T MNO MGO CAO NA2O K2O P2O5 of BHVO-2, W-2, BCR-2,
  // AGV-2 and GSP-2.
  Correlation c = of({{49.9f, 2.73f, 13.5f, 12.3f, 0.1666f, 7.23f, 11.4f, 2.22f, 0.52f, 0.27f},
                      {52.68f, 1.06f, 15.45f, 10.83f, 0.167f, 6.37f, 10.86f, 2.20f, 0.626f, 0.14f},
                      {54.1f, 2.26f, 13.5f, 13.8f, 0.196f, 3.59f, 7.12f, 3.16f, 1.79f, 0.35f},
                      {59.3f, 1.05f, 16.91f, 6.69f, 0.099f, 1.79f, 5.2f, 4.19f, 2.88f, 0.48f},
                      {66.6f, 0.66f, 14.9f, 4.9f, 0.041f, 0.96f, 2.1f, 2.78f, 5.38f, 0.29f}});
  ASSERT_EQ(c.columns(), 10);
  const float sio2[10] = {1.0f,          -0.766297162f, 0.426004022f, -0.886903584f, -0.919738531f,
                          -0.912777662f, -0.958317757f, 0.4127644f,   0.987082958f,  0.334453672f};
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(c.at(0, j), sio2[j]) << j;
    EXPECT_EQ(c.at(j, 0), sio2[j]) << j;
  }
  EXPECT_EQ(c.at(1, 9), -0.00602454273f);  // TiO2 and P2O5
  EXPECT_EQ(c.at(7, 9), 0.93055743f);      // Na2O and P2O5
  EXPECT_EQ(c.at(3, 4), 0.976176739f);     // Fe2O3T and MnO
}

TEST(Correlation, ConstantColumnsHaveNoCoefficients) {
  // Columns: k + 1, 5, 49.37, 13.8, a scatter.  In single precision N Q - S S
  // of 49.37 is -90 over 100 analyses and +1.25 over 37, and of 13.8 -0.625
  // over 100: the sign test alone would print coefficients for them (and -1
  // or 1 on their diagonals).
  for (int n : {100, 37}) {
    SCOPED_TRACE(n);
    std::vector<std::vector<float>> rows;
    for (int k = 0; k < n; ++k)
      rows.push_back({static_cast<float>(k + 1), 5, 49.37f, 13.8f, static_cast<float>((k * 7) % 11) + 0.5f});
    Correlation c = of(rows);
    EXPECT_EQ(c.constant, (std::vector<bool>{false, true, true, true, false}));
    for (int col : {1, 2, 3}) expect_row_and_column_undefined(c, col);
    EXPECT_EQ(c.undefined, 25 - 4);
    EXPECT_EQ(c.at(0, 0), 1.0f);
    EXPECT_EQ(c.at(4, 4), 1.0f);
    EXPECT_EQ(c.at(0, 4), n == 100 ? -0.016149506f : 0.0359574333f);
  }
}

TEST(Correlation, TooFewAnalyses) {
  ValueMatrix none;
  Correlation empty = correlate(none);
  EXPECT_EQ(empty.analyses, 0);
  EXPECT_EQ(empty.columns(), 0);
  EXPECT_TRUE(empty.r.empty());

  // One analysis: every column is constant.
  Correlation one = of({{1, 2, 3}});
  for (float r : one.r) EXPECT_EQ(r, kNoCoefficient);
  EXPECT_EQ(one.undefined, 9);
}

TEST(Correlation, MixedCodesTakeTheColumnsOfTheLastAnalysis) {
  ValueMatrix v;
  v.add(analysis({2, 4}, "TWO"));
  v.add(analysis({1, 2, 3}, "THR"));
  v.add(analysis({4, 3}, "TWO"));
  v.add(analysis({3, 1, 5}, "THR"));
  // The column the two-column analyses lack is 0 in them.
  EXPECT_EQ(v.columns(), 3);
  EXPECT_EQ(v.value(2, 0), 0.0f);
  EXPECT_EQ(v.value(2, 2), 0.0f);
  Correlation c = correlate(v);
  EXPECT_EQ(c.labels, (std::vector<std::string>{"C0   ", "C1   ", "C2   "}));
  EXPECT_EQ(c.at(0, 1), 0.0f);
  EXPECT_EQ(c.at(0, 2), -0.210818514f);
  EXPECT_EQ(c.at(1, 2), -0.948683321f);

  // Ending on a two-column analysis: the third column is left out.
  v.add(analysis({5, 5}, "TWO"));
  Correlation d = correlate(v);
  EXPECT_EQ(d.columns(), 2);
  EXPECT_EQ(d.analyses, 5);
}

TEST(Correlation, Failures) {
  struct Case {
    const char* what;
    int analyses, columns;
    float value;
    int code, line;
  };
  const Case cases[] = {
      {"a 101st analysis", 101, 2, 1, error::kSubscriptOutOfRange, where::kCollect},
      {"52 columns", 1, 52, 1, error::kSubscriptOutOfRange, where::kCollect},
      {"squares beyond the single range", 2, 2, 3e20f, error::kOverflow, where::kSums},
      {"products of the sums beyond it", 100, 2, 1e16f, error::kOverflow, where::kCoefficients},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ValueMatrix v;
      for (int k = 0; k < c.analyses; ++k) {
        std::vector<float> values(static_cast<std::size_t>(c.columns), c.value);
        values[0] = c.value * static_cast<float>(k + 1);
        v.add(analysis(values));
      }
      correlate(v);
      ADD_FAILURE() << "no failure";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.line, c.line);
    }
  }
}

}  // namespace
}  // namespace tessera::matrix

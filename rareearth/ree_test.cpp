// The rare-earth computation over plain values: extraction by label, the
// normalizations, the La/Lu ratio, the packed factors and the log axis.
#include "rareearth/ree.h"

#include <gtest/gtest.h>

#include "tests/harness.h"

#include <cstdlib>

#include <cmath>
#include <functional>

#include "core/failure.h"
#include "core/analysis.h"
#include "canvas/test_art.h"
#include "rareearth/diagram.h"

namespace tessera::rareearth {
namespace {

using testing::error_of;

TEST(Extract, ExactLabelsAndTheLaterColumnWins) {
  CurrentAnalysis a;
  a.labels = {"*LA  ", "*CE  ", "LA   ", "*LA ", "*CE  ", "*LU  ", "*lu  "};
  a.values = {1, 2, 3, 4, 5, 6, 7};
  ReeValues v = extract(a);
  EXPECT_EQ(v[0], 1);   // "LA   " and "*LA " are not La
  EXPECT_EQ(v[1], 5);   // the second "*CE  "
  EXPECT_EQ(v[12], 6);  // "*lu  " is not Lu
  EXPECT_EQ(v[2], 0);   // no Nd column

  CurrentAnalysis none;
  none.labels = {"SIO2 ", "LA   "};
  none.values = {50, 10};
  EXPECT_EQ(extract(none), ReeValues{});
}

TEST(Normalization, DefaultFactorsEnteredReciprocalsAndLaLu) {
  ReeValues ppm{0.31f, 0.808f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0322f};
  ReeValues n = normalize(ppm, kDefaultFactors);
  EXPECT_FLOAT_EQ(n[0], 0.31f * 3.2101f);
  EXPECT_EQ(n[2], 0);
  // Entered chondrite values: reciprocals, 0 stays 0, a negative value stays negative.
  NormalizationFactors f = reciprocals({0.31f, 0, -0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0322f});
  EXPECT_EQ(f[0], 1.0f / 0.31f);
  EXPECT_EQ(f[1], 0);
  EXPECT_EQ(f[2], -2);
  n = normalize(ReeValues{10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, f);
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], -20);
  EXPECT_EQ(la_lu({10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, n), n[0] / n[12]);
  EXPECT_EQ(sum_ree(ReeValues{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), 91);
  // A normalized Lu of 0 is a division by zero, not an infinite ratio.
  const ReeValues no_lu{10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(error_of([&] { la_lu(no_lu, normalize(no_lu, kDefaultFactors)); }), error::kDivisionByZero);
}

TEST(Normalization, LaLuOfMarkersIsNotAnalysedAndALuOfZeroStillFails) {
  const float above_limit = std::nextafter(kAbsentLimit, 1.0f);
  struct Case {
    float la, lu;
    std::optional<float> ratio;  // nullopt: not analysed
    int error;
  } cases[] = {
      {10, 2, 10 * 3.2101f / (2 * 30.9215f), 0},
      {0, 2, 0, 0},                        // no La column: a ratio of 0
      {10, kBelowDetection, std::nullopt, 0},
      {10, kNotAnalysed, std::nullopt, 0},
      {kNotAnalysed, 2, std::nullopt, 0},
      {10, kAbsentLimit, std::nullopt, 0},  // the limit itself is a marker
      {10, 0, std::nullopt, error::kDivisionByZero},
      {kNotAnalysed, 0, std::nullopt, error::kDivisionByZero},  // no Lu column fails before the marker counts
      {-1, 2, -3.2101f / (2 * 30.9215f), 0},                    // a negative value is no marker
  };
  for (const Case& c : cases) {
    ReeValues v{};
    v[0] = c.la;
    v[12] = c.lu;
    const ReeValues n = normalize(v, kDefaultFactors);
    std::optional<float> got;
    EXPECT_EQ(error_of([&] { got = la_lu(v, n); }), c.error) << c.la << " " << c.lu;
    if (!c.error) {
      EXPECT_EQ(got, c.ratio) << c.la << " " << c.lu;
    }
  }
  // A marker is told by the analysed value, whatever a factor makes of it.
  NormalizationFactors large = kDefaultFactors;
  large[12] = 1e6f;
  const ReeValues bdl{10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBelowDetection};
  EXPECT_FALSE(la_lu(bdl, normalize(bdl, large)).has_value());
  // Just above the limit a Lu is an abundance: the ratio overflows the field
  // as the figures say, and is still a number.
  ReeValues v{};
  v[0] = 10;
  v[12] = above_limit;
  EXPECT_TRUE(la_lu(v, normalize(v, kDefaultFactors)).has_value());
}

TEST(MineralMatrix, FactorsAgainstTheMatrix) {
  const ReeValues m{10, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
  ReeValues rock{5, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
  // F = 0: mineral divided by rock; a rock value of 0 gives a factor of 0.
  NormalizationFactors f = mineral_matrix_factors(m, rock, 0);
  EXPECT_EQ(f[0], 1.0f / 5.0f);
  EXPECT_EQ(f[1], 0);
  EXPECT_EQ(normalize(m, f)[0], 2);
  // F = 0.25: (1 - F) / (R - M * F).
  f = mineral_matrix_factors(m, rock, 0.25f);
  EXPECT_EQ(f[0], 0.75f / (5.0f - 2.5f));
  EXPECT_EQ(f[12], 0.75f / (2.0f - 1.0f));
  // R(i) = M(i) * F: the matrix holds none of the element.
  rock[0] = 5;
  EXPECT_EQ(error_of([&] { mineral_matrix_factors(m, rock, 0.5f); }), error::kDivisionByZero);
}

TEST(Packing, FiftyTwoBytesOfMbfRoundTrip) {
  NormalizationFactors f = reciprocals({0.31f, 0.808f, 0.6f, 0.195f, 0.0735f, 0.259f, 0.0474f, 0.322f, 0.0718f,
                                        0.21f, 0.0324f, 0, 0.0322f});
  std::string bytes = pack(f);
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(unpack(bytes), f);
  // 1 as MBF: mantissa 0, exponent 129.
  NormalizationFactors one{};
  one[0] = 1;
  EXPECT_EQ(pack(one).substr(0, 8), std::string("\0\0\0\x81\0\0\0\0", 8));
}

TEST(LogAxis, DecadesOfBothBuilds) {
  struct Case {
    float v;
    int d, b;
    float y;
  } cases[] = {
      {1, 66, 264, 264},    {1, 38, 152, 152},  {10000, 66, 264, 0},     {0.1f, 66, 264, 330},
      {0.1f, 38, 152, 190}, {100, 66, 264, 132}, {80, 66, 264, 138.396f}, {40, 66, 264, 158.264f},
      {20000, 66, 264, -19.868f},
  };
  for (const Case& c : cases) EXPECT_NEAR(log_axis_y(c.v, c.d, c.b), c.y, 0.001) << c.v;
  EXPECT_EQ(error_of([] { log_axis_y(0, 66, 264); }), error::kIllegalFunctionCall);
  EXPECT_EQ(error_of([] { log_axis_y(-3, 66, 264); }), error::kIllegalFunctionCall);
}

TEST(Diagram, EachAnalysisStartsItsOwnPolylineAtItsLa) {
  setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
  Canvas g;
  g.set_mode(GraphicsMode::kEga);
  ReeValues high{}, low{};
  high[0] = high[12] = 1000;  // y = 66 at La and at Lu
  low[0] = low[12] = 1;       // y = 264
  draw_diagram(g, kEgaProfile, {high, low}, low);
  const Picture& p = g.picture();
  for (int y : {66, 264}) {
    EXPECT_TRUE(p.at(98, y) && p.at(102, y) && p.at(310, y) && p.at(518, y)) << y;
  }
  // Nothing joins the Lu of the first to the La of the second.
  EXPECT_EQ(testing::lit_in(p, testing::Box{120, 80, 500, 250}), 0);
}

// Analyses side by side give, lane by lane, the singles each gives alone:
// SUM REE, the normalized values and CN LA/LU (NaN where the float form has
// no ratio); a lane whose normalized Lu is 0 fails the whole value.
TEST(Ree, LanesAreTheAnalysesAlone) {
  const float la[kLanes] = {30.0f, kBelowDetection, 4.0f, 12.5f};
  const float lu[kLanes] = {0.5f, 0.4f, kNotAnalysed, -0.3f};
  std::array<ReeValues, kLanes> alone{};
  ReeLanes side_by_side{};
  for (int l = 0; l < kLanes; ++l) {
    for (int i = 0; i < kElements; ++i) alone[l][i] = 0.7f * static_cast<float>(i + 1) + 0.11f * static_cast<float>(l);
    alone[l][0] = la[l];
    alone[l][kElements - 1] = lu[l];
    for (int i = 0; i < kElements; ++i) side_by_side[i][l] = alone[l][i];
  }
  const Lanes sum = sum_ree(side_by_side);
  const ReeLanes normalized = normalize(side_by_side, kDefaultFactors);
  const Lanes ratio = la_lu(side_by_side, normalized);
  for (int l = 0; l < kLanes; ++l) {
    const ReeValues n = normalize(alone[l], kDefaultFactors);
    EXPECT_EQ(sum[l], sum_ree(alone[l])) << l;
    for (int i = 0; i < kElements; ++i) EXPECT_EQ(normalized[i][l], n[i]) << l << " " << i;
    const std::optional<float> r = la_lu(alone[l], n);
    if (r)
      EXPECT_EQ(ratio[l], *r) << l;
    else
      EXPECT_TRUE(std::isnan(ratio[l])) << l;
  }
  EXPECT_TRUE(std::isnan(ratio[1]) && std::isnan(ratio[2]) && !std::isnan(ratio[3]));
  ReeLanes no_lu = side_by_side;
  no_lu[kElements - 1][3] = 0.0f;
  try {
    la_lu(no_lu, normalize(no_lu, kDefaultFactors));
    FAIL() << "a normalized Lu of 0 in one lane fails the value";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 11);
    EXPECT_EQ(e.line, kLaLuLine);
  }
}

}  // namespace
}  // namespace tessera::rareearth

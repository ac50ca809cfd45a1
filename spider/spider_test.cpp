// The multi-element computation over plain values: extraction by label with
// the oxide conversions, the built-in normalization and its failures.
#include "spider/spider.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <tuple>

#include "core/analysis.h"
#include "core/mbf.h"
#include "core/failure.h"

namespace tessera::spider {
namespace {

enum { Rb, Ba, Th, K, Nb, Ta, La, Ce, Sr, Nd, P, Sm, Zr, Hf, Ti, Tb, Y, Tm, Yb };

CurrentAnalysis analysis(std::vector<std::string> labels, std::vector<float> values) {
  CurrentAnalysis a;
  a.name = "TEST ROCK   ";
  a.labels = std::move(labels);
  a.values = std::move(values);
  return a;
}

ProgramError error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramError& e) {
    return e;
  }
  return {};
}

TEST(SpiderExtract, OxidesToPpmByExactLabelAndTheLaterColumnWins) {
  // Expected ppm are the single-precision products, worked out apart from
  // this code: 1.00 * 8301.6, 2.00 * 5995, 0.35 * 4364.2.
  SpiderValues v = extract(analysis({"SIO2 ", "K2O  ", "TIO2 ", "P2O5 ", "*RB  ", "*BA  ", "*BA  ", "*YB  "},
                                    {50.0f, 1.00f, 2.00f, 0.35f, 48, 600, 683, 3.5f}));
  EXPECT_EQ(v[K], 8301.599609375f);
  EXPECT_EQ(v[Ti], 11990.0f);
  EXPECT_EQ(v[P], 1527.4700927734375f);
  EXPECT_EQ(v[Rb], 48);  // ppm elements as they stand
  EXPECT_EQ(v[Ba], 683);  // the second "*BA  "
  EXPECT_EQ(v[Yb], 3.5f);
  EXPECT_EQ(v[Th], 0);  // no column

  // Labels must match all five characters.
  v = extract(analysis({"K2O ", "K2O   ", " K2O ", "k2o  ", "*RB", "RB   ", "TiO2 "}, {1, 1, 1, 1, 9, 9, 2}));
  EXPECT_EQ(v, SpiderValues{});
}

TEST(SpiderExtract, MarkersStayMarkersThroughTheConversion) {
  const float na = kNotAnalysed;
  SpiderValues v =
      extract(analysis({"K2O  ", "P2O5 ", "TIO2 ", "*RB  "}, {kBelowDetection, na, -0.5f, kBelowDetection}));
  EXPECT_EQ(v[K], kBelowDetection);
  EXPECT_EQ(v[P], na);
  EXPECT_EQ(v[Ti], -0.5f * 5995.0f);  // a negative value is a value: converted, never plotted
  EXPECT_EQ(v[Rb], kBelowDetection);
}

TEST(SpiderNormalize, BuiltInFactorsInElementOrder) {
  SpiderValues ppm{};
  ppm[K] = 8301.599609375f;
  ppm[Ti] = 11990.0f;
  ppm[Rb] = 0.35f;
  ppm[Ta] = 2;
  ppm[Yb] = kBelowDetection;
  const SpiderValues n = normalize(ppm, "TEST ROCK   ");
  EXPECT_EQ(n[K], 68.90327453613281f);  // printed 68.9
  EXPECT_EQ(n[Ti], 19.30389976501465f);  // printed 19.3
  EXPECT_EQ(n[Rb], 0.35f * 2.86f);
  EXPECT_EQ(n[Ta], 100);
  EXPECT_FALSE(elements::is_abundance(n[Yb]));  // a marker stays below the absent limit
  EXPECT_EQ(n[Ba], 0);
  // The factors in table order.
  const float factors[kElements] = {2.86f, 0.145f,  23.8f, 0.0083f, 2.86f,    50,    3.049f, 1.16f, 0.0847f, 1.59f,
                                    0.0217f, 4.93f, 0.146f, 5,     0.00161f, 19.2f, 0.5f,   29.4f, 4.55f};
  for (int k = 0; k < kElements; ++k) EXPECT_EQ(kNormalizationFactors[k], factors[k]) << k;
}

TEST(SpiderFailures, OverflowNamesTheAnalysisAndNothingIsInfinite) {
  ProgramError e = error_of([] { extract(analysis({"K2O  "}, {1e35f})); });
  EXPECT_EQ(e.code, error::kOverflow);
  EXPECT_EQ(e.line, kConvertLine);
  EXPECT_EQ(e.detail, "analysis TEST ROCK: K2O in ppm: overflow");

  SpiderValues ppm{};
  ppm[Ta] = 1e37f;
  e = error_of([&] { normalize(ppm, "BIG TA      "); });
  EXPECT_EQ(e.code, error::kOverflow);
  EXPECT_EQ(e.line, kNormalizeLine);
  EXPECT_EQ(e.detail, "analysis BIG TA: normalized values: overflow");
}

// Analyses side by side give, lane by lane, the singles each gives alone,
// markers kept as they are; a lane that overflows fails the whole value.
TEST(Spider, LanesAreTheAnalysesAlone) {
  const float lane_values[kLanes][3] = {
      {2.5f, 0.31f, 1.2f}, {kBelowDetection, kNotAnalysed, 0.0f}, {-1.5f, 0.0f, 40.0f}, {1e-29f, 3.0f, -0.0f}};
  std::array<SpiderValues, kLanes> alone{};
  SpiderLanes side_by_side{};
  for (int l = 0; l < kLanes; ++l) {
    for (int k = 0; k < kElements; ++k) alone[l][k] = lane_values[l][k % 3] * static_cast<float>(k + 1);
    alone[l][K] = lane_values[l][0];
    alone[l][P] = lane_values[l][1];
    alone[l][Ti] = lane_values[l][2];
    for (int k = 0; k < kElements; ++k) side_by_side[k][l] = alone[l][k];
  }
  const SpiderLanes ppm = in_ppm(side_by_side);
  const SpiderLanes normalized = normalize(ppm);
  for (int l = 0; l < kLanes; ++l) {
    const SpiderValues one = in_ppm(alone[l], "ROCK");
    const SpiderValues n = normalize(one, "ROCK");
    for (int k = 0; k < kElements; ++k) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(ppm[k][l]), std::bit_cast<std::uint32_t>(one[k])) << l << " " << k;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(normalized[k][l]), std::bit_cast<std::uint32_t>(n[k])) << l << " " << k;
    }
  }
  EXPECT_EQ(ppm[K][1], kBelowDetection);
  for (const auto& [element, value, line] : {std::tuple{K, 3e38f, kConvertLine}, std::tuple{Ta, 3e38f, kNormalizeLine}}) {
    SpiderLanes big = side_by_side;
    big[element][2] = value;
    try {
      normalize(in_ppm(big));
      FAIL() << "an overflow in one lane fails the value";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, 6);
      EXPECT_EQ(e.line, line);
    }
  }
}

}  // namespace
}  // namespace tessera::spider

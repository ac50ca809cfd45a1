// The ternary model and its composition search.  Expected temperatures come
// from an independent single-precision hand computation; the pattern's
// bookkeeping (evaluations, rings, skipped points) from counting it out.
#include "feldspar/ternary.h"

#include <gtest/gtest.h>

#include "feldspar/feldspar.h"
#include "feldspar/thermometry.h"
#include "core/failure.h"

namespace tessera::feldspar {
namespace {

TEST(TernaryModel, ComponentTemperatures) {
  struct Case {
    const char* what;
    PairFractions x;
    float pressure;
    TernaryTemperatures t;
    float sum;
  };
  // Elkins & Grove (1990) run L3 and A1 as published (plagioclase an, ab, or;
  // alkali feldspar an, ab, or).
  const Case cases[] = {
      {"L3", {{0.713f, 0.255f, 0.032f}, {0.031f, 0.170f, 0.799f}}, 1000, {800.455811f, 982.065796f, 793.608643f},
       376.914307f},
      {"A1", {{0.119f, 0.797f, 0.084f}, {0.012f, 0.408f, 0.580f}}, 2000, {674.325073f, 736.226196f, 697.354736f},
       123.802246f},
      {"A1 at 0 bar", {{0.119f, 0.797f, 0.084f}, {0.012f, 0.408f, 0.580f}}, 0, {707.311523f, 708.752075f, 685.802979f},
       45.8981934f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TernaryTemperatures t = ternary_temperatures(c.x, c.pressure);
    EXPECT_EQ(t.an, c.t.an);
    EXPECT_EQ(t.ab, c.t.ab);
    EXPECT_EQ(t.or_, c.t.or_);
    EXPECT_EQ(sum_of_differences(t), c.sum);
  }
}

TEST(TernaryModel, SumOfDifferencesUsesMagnitudes) {
  EXPECT_EQ(sum_of_differences({100, 100, 100}), 0.0f);
  EXPECT_EQ(sum_of_differences({-100, 100, 100}), 0.0f);
  EXPECT_EQ(sum_of_differences({800, 700, 750}), 200.0f);
}

PairFractions measured(const Oxides& plagioclase, const Oxides& potassium) {
  return mole_fractions(Pair{formula(plagioclase), formula(potassium)});
}

const Oxides kG4Plagioclase = {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.7f, 0};
const Oxides kG4Potassium = {66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0};
const Oxides kMicrocline = {64.24f, 18.30f, 0, 0.02f, 1.30f, 15.14f, 0};

TEST(CompositionSearch, StopsAfterTheFirstRingOnAGoodFit) {
  // G4 at its run pressure: the first ring (the plagioclase search around the
  // measured pair, 1 + 25 evaluations) already gives a sum below 10.
  const SearchResult r = composition_search(measured(kG4Plagioclase, kG4Potassium), 1000);
  EXPECT_TRUE(r.found);
  EXPECT_LT(r.sum, kGoodFit);
  EXPECT_EQ(r.rings, 1);
  EXPECT_EQ(r.evaluations, 26);
  EXPECT_EQ(r.skipped, 0);
  EXPECT_FALSE(r.poor_fit());
}

TEST(CompositionSearch, FullPatternIs626Evaluations) {
  // KL1 never reaches a sum below 10: all five rings, every point evaluated.
  const SearchResult r = composition_search(
      measured({61.42f, 23.99f, 0, 5.46f, 7.43f, 1.7f, 0}, {65.39f, 19.61f, 0, 0.93f, 4.79f, 9.28f, 0}), 1000);
  EXPECT_EQ(r.rings, 5);
  EXPECT_EQ(r.evaluations, kMaxEvaluations);
  EXPECT_EQ(r.skipped, 0);
  EXPECT_FALSE(r.poor_fit());  // 76.0
}

TEST(CompositionSearch, WrittenGuardSkipsPotassiumPointsWithoutAnorthite) {
  // G2: the alkali feldspar's an of 0.009 goes to 0 or below at points 3 and
  // 4 of the rings with steps 0.01, 0.015 and 0.02; those six points are not
  // searched (6 x 25 points), the rest of the pattern is.
  const SearchResult r = composition_search(
      measured({62.79f, 23.24f, 0, 4.52f, 8.51f, 0.94f, 0}, {65.62f, 18.78f, 0, 0.18f, 3.12f, 12.3f, 0}), 2000);
  EXPECT_EQ(r.rings, 5);
  EXPECT_EQ(r.evaluations, kMaxEvaluations - 150);
  EXPECT_EQ(r.skipped, 150);
}

TEST(CompositionSearch, AlbiteAgainstMicroclineIsNotRefusedForItsNeighbours) {
  // An albite with An 0.015: the plagioclase points an - 0.02 fall below 0.
  // They are passed through without evaluation, and the pair gets its
  // temperatures (the search as first written ended in the logarithm error).
  const Oxides albite = {68.3f, 19.7f, 0, 0.32f, 11.51f, 0.18f, 0};
  const PairFractions x = measured(albite, kMicrocline);
  ASSERT_LE(x.plagioclase.an, 0.02f);
  const SearchResult r = composition_search(x, 1000);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.rings, 5);
  EXPECT_GT(r.skipped, 0);
  EXPECT_EQ(r.evaluations + r.skipped, kMaxEvaluations);
  EXPECT_GT(r.fractions.plagioclase.an, 0.0f);
  EXPECT_TRUE(r.poor_fit());  // 1067.1: reported with its warning
}

TEST(CompositionSearch, NeighbourWithoutATemperatureIsPassedThrough) {
  // Two feldspars one step apart: the first plagioclase point (or - 0.005,
  // an + 0.005) is the potassium feldspar itself, where every difference and
  // so the denominator is 0.  The measured pair still gets its search.
  const Fractions p{0.30f, 0.65f, 0.05f};
  const PairFractions x{p, {p.an + 0.005f, p.ab, p.or_ - 0.005f}};
  EXPECT_THROW(ternary_temperatures({x.potassium, x.potassium}, 1000), ProgramError);
  const SearchResult r = composition_search(x, 1000);
  EXPECT_GE(r.skipped, 1);
  EXPECT_EQ(r.evaluations + r.skipped, 1 + 25 * (1 + 6 * (r.rings - 1)));
}

TEST(CompositionSearch, NoCompositionBelowTheStartingSum) {
  // At 1000 kbar the three temperatures of every point lie thousands of
  // degrees apart: nothing replaces the starting record.
  const SearchResult r = composition_search(measured(kG4Plagioclase, kG4Potassium), pressure_in_bar(1000));
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.sum, kNoComposition);
  EXPECT_EQ(r.mean, 0.0f);
  EXPECT_EQ(r.temperatures.ab, 0.0f);
  EXPECT_EQ(r.fractions.plagioclase.ab, 0.0f);
  EXPECT_EQ(r.fractions.potassium.or_, 0.0f);
  EXPECT_EQ(r.evaluations, kMaxEvaluations);
  EXPECT_TRUE(r.poor_fit());
}

TEST(CompositionSearch, MeasuredPairThatCannotBeComputedFails) {
  struct Case {
    const char* what;
    PairFractions x;
    const char* detail;
  };
  const Case cases[] = {
      {"plagioclase without K2O", {{0.30f, 0.70f, 0}, {0.02f, 0.30f, 0.68f}},
       "Fuhrman-Lindsley: plagioclase without K2O (log of 0 or less)"},
      {"potassium feldspar without CaO", {{0.30f, 0.65f, 0.05f}, {0, 0.30f, 0.70f}},
       "Fuhrman-Lindsley: K-feldspar without CaO (log of 0 or less)"},
      {"potassium feldspar without Na2O", {{0.30f, 0.65f, 0.05f}, {0.02f, 0, 0.98f}},
       "Fuhrman-Lindsley: K-feldspar without Na2O (log of 0 or less)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      composition_search(c.x, 1000);
      ADD_FAILURE() << "no failure";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, error::kIllegalFunctionCall);
      EXPECT_EQ(e.line, kLineTernaryLog);
      EXPECT_EQ(e.detail, c.detail);
    }
  }
  // The same plagioclase and potassium feldspar: every difference is 0.
  const PairFractions same{{0.30f, 0.65f, 0.05f}, {0.30f, 0.65f, 0.05f}};
  try {
    composition_search(same, 1000);
    ADD_FAILURE() << "no failure";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, error::kDivisionByZero);
    EXPECT_EQ(e.detail, "Fuhrman-Lindsley: anorthite equation denominator 0");
  }
}

}  // namespace
}  // namespace tessera::feldspar

// The four thermometers on coexisting pairs.  The expected temperatures come
// from an independent single-precision hand computation of the same
// equations and of the composition search (hand_check.py); they are compared
// as printed.
#include "feldspar/thermometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/format.h"
#include "core/mbf.h"
#include "core/failure.h"

namespace tessera::feldspar {
namespace {

// A temperature as printed to one decimal, without the leading blanks.
std::string temp(float t) {
  // The mask has five places before the point, enough for the 17471.4 of the 1000 kbar case.
  const std::string s = format_using("#####.#", {t});
  return s.substr(s.find_first_not_of(' '));
}

// Plagioclase comes first, then the potassium feldspar, each as an, ab, or_. One string lets a
// single comparison cover all six fractions.
std::string fractions(const PairFractions& x) {
  return format_using("#.### #.### #.### #.### #.### #.###", {x.plagioclase.an, x.plagioclase.ab, x.plagioclase.or_,
                                                              x.potassium.an, x.potassium.ab, x.potassium.or_});
}

// The fractions are those the composition search settles on, not the measured ones: G4 expects
// different values at 0 and at 1 kbar. The evaluation and ring counts are compared exactly, so a
// change in the path of the search shows even where the printed temperatures still agree.
struct PairCase {
  const char* what;
  Oxides plagioclase, potassium;
  float kbar;
  const char *price, *haselton, *whitney, *mean, *sum, *fractions;
  int evaluations, rings;
};

// Elkins & Grove (1990) experimental pairs at their run pressures (mole
// fractions recast to oxide weight percent), G4 at 0 and 1000 kbar, and
// natural-like pairs with an almost anorthite-free plagioclase.
const PairCase kPairs[] = {
    // clang-format off
    {"L3", {50.13f, 31.85f, 0, 14.59f, 2.88f, 0.55f, 0}, {64.73f, 19.07f, 0, 0.63f, 1.91f, 13.66f, 0}, 1,
     "925.9", "1238.9", "183.4", "816.6", "6.3", "0.708 0.255 0.037 0.031 0.155 0.814", 476, 4},
    {"KL1", {61.42f, 23.99f, 0, 5.46f, 7.43f, 1.7f, 0}, {65.39f, 19.61f, 0, 0.93f, 4.79f, 9.28f, 0}, 1,
     "968.1", "1100.0", "764.8", "885.4", "76.0", "0.241 0.642 0.117 0.055 0.410 0.535", 626, 5},
    {"M1", {58.3f, 26.19f, 0, 8.01f, 6.27f, 1.22f, 0}, {65.14f, 19.29f, 0, 0.72f, 3.4f, 11.45f, 0}, 1,
     "915.7", "1010.1", "672.0", "885.5", "46.7", "0.385 0.530 0.085 0.050 0.285 0.665", 626, 5},
    {"G4", {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.7f, 0}, {66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0}, 1,
     "862.4", "971.6", "786.8", "794.5", "6.1", "0.105 0.742 0.153 0.025 0.483 0.492", 26, 1},
    {"K1", {61.19f, 24.15f, 0, 5.65f, 7.34f, 1.67f, 0}, {65.45f, 18.95f, 0, 0.37f, 3.19f, 12.04f, 0}, 2,
     "774.0", "829.6", "662.2", "769.3", "8.6", "0.270 0.655 0.075 0.023 0.282 0.695", 176, 2},
    {"G2", {62.79f, 23.24f, 0, 4.52f, 8.51f, 0.94f, 0}, {65.62f, 18.78f, 0, 0.18f, 3.12f, 12.3f, 0}, 2,
     "683.8", "700.9", "613.7", "656.3", "9.2", "0.200 0.747 0.053 0.009 0.256 0.735", 476, 5},
    {"A1", {65.21f, 21.48f, 0, 2.51f, 9.3f, 1.49f, 0}, {66.07f, 18.98f, 0, 0.25f, 4.65f, 10.05f, 0}, 2,
     "731.0", "757.9", "678.5", "722.2", "29.3", "0.099 0.797 0.104 0.012 0.418 0.570", 526, 5},
    {"G4 at 0 kbar", {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.7f, 0}, {66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0}, 0,
     "847.3", "955.1", "772.8", "792.8", "5.7", "0.110 0.737 0.153 0.025 0.478 0.497", 176, 2},
    {"G4 at 1000 kbar", {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.7f, 0}, {66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0}, 1000,
     "15914.3", "17471.4", "14837.2", "0.0", "10000.0", "0.000 0.000 0.000 0.000 0.000 0.000", 626, 5},
    {"albite An 0.015, microcline", {68.3f, 19.7f, 0, 0.32f, 11.51f, 0.18f, 0},
     {64.24f, 18.3f, 0, 0.02f, 1.3f, 15.14f, 0}, 1,
     "367.0", "367.1", "365.9", "523.7", "1067.1", "0.035 0.955 0.010 0.001 0.135 0.864", 290, 5},
    {"anorthoclase, microcline", {66.44f, 20.12f, 0, 0.87f, 9.31f, 2.35f, 0},
     {64.24f, 18.3f, 0, 0.02f, 1.3f, 15.14f, 0}, 1,
     "405.1", "412.3", "399.3", "543.1", "354.8", "0.052 0.821 0.126 0.001 0.135 0.864", 426, 5},
    // clang-format on
};

// Runs the whole chain from oxides to temperatures. At 1000 kbar the search is expected to return
// a mean of 0.0, a sum of 10000.0 and zero fractions without throwing, while the other three
// thermometers still give numbers.
TEST(Thermometry, PairsAgainstHandComputation) {
  for (const PairCase& c : kPairs) {
    SCOPED_TRACE(c.what);
    // Both formulas are needed in full, since Whitney and Stormer reads the cations as well as the
    // percentages.
    const Pair p{formula(c.plagioclase), formula(c.potassium)};
    const Temperatures t = thermometry(p, pressure_in_bar(c.kbar));
    // The left side is a std::string, so the comparison with the table's C string is by content,
    // not by address.
    EXPECT_EQ(temp(t.price), c.price);
    EXPECT_EQ(temp(t.haselton), c.haselton);
    EXPECT_EQ(temp(t.whitney), c.whitney);
    EXPECT_EQ(temp(t.ternary.mean), c.mean);
    EXPECT_EQ(temp(t.ternary.sum), c.sum);
    EXPECT_EQ(fractions(t.ternary.fractions), c.fractions);
    EXPECT_EQ(t.ternary.evaluations, c.evaluations);
    EXPECT_EQ(t.ternary.rings, c.rings);
  }
}

// Calls whitney_stormer directly with the mole fractions held fixed, so that only Si and Al change
// L. Mixing up the two feldspars' terms would go unnoticed in the first check, where they cancel,
// but not in the next two.
TEST(Thermometry, WhitneyStormerTakesEachFeldsparsOwnAluminiumTerm) {
  const PairFractions x{{0.30f, 0.65f, 0.05f}, {0.02f, 0.30f, 0.68f}};
  // The numerator does not depend on Si or Al, so one value serves all three checks. Here it is
  // about (5109 + 364 + 18810) x 0.4624 - 2542 x 0.09 = 11000.
  const float n = common_numerator(x, 1000);
  // The percentages can stay unset, because the mole fractions come from x and not from the
  // formula.
  auto with = [](float si, float al) {
    Formula f;
    f.cations[SIO2] = si;
    f.cations[AL2O3] = al;
    return f;
  };
  auto expected = [&](float l) {
    // For L = 0.65 / 0.30, about 2.17, the denominator is about 4.76 + 6.43 = 11.19 and the result
    // about 710 degrees. Comparing at one decimal leaves room for last-digit differences in the
    // logarithm.
    return n / (10.3f * x.potassium.or_ * x.potassium.or_ + 8.3143f * std::log(l)) - 273.15f;
  };
  // The same Si and Al in both feldspars: L = ab-p / ab-k.
  EXPECT_EQ(temp(whitney_stormer({with(2.7f, 1.3f), with(2.7f, 1.3f)}, x, 1000)),
            temp(expected(x.plagioclase.ab / x.potassium.ab)));
  // Plagioclase term 3 - 1.3 = 1.7, potassium feldspar term 3 - 1.0 = 2.0:
  // L = ab-p / (2.0 x 1.0 x ab-k) x 1.3 x 1.7.
  EXPECT_EQ(temp(whitney_stormer({with(2.7f, 1.3f), with(3.0f, 1.0f)}, x, 1000)),
            temp(expected(0.65f / (2.0f * 0.30f) * 1.3f * 1.7f)));
  // Si of 1 or less (4 - Si at least 3): the term is 2 whatever the Al.
  EXPECT_EQ(temp(whitney_stormer({with(1.0f, 1.3f), with(3.0f, 1.0f)}, x, 1000)),
            temp(expected(0.65f / (2.0f * 0.30f) * 1.3f * 2.0f)));
}

TEST(Thermometry, PressureTerms) {
  const PairFractions x{{0.30f, 0.65f, 0.05f}, {0.02f, 0.30f, 0.68f}};
  // At 0 bar the numerator is its enthalpy part alone.
  const float enthalpy = (0.30f * 17030 + 18810) * 0.68f * 0.68f - ((28230 - 0.65f * 39520) * 0.30f) * 0.30f;
  // Exact equality holds because the expected value repeats the order of operations of
  // common_numerator, and a pressure term of 0 adds nothing.
  EXPECT_EQ(common_numerator(x, pressure_in_bar(0)), enthalpy);
  // 5 kbar is 5000 bar, which adds 5000 x 0.364 = 1820 inside the bracket, or about 842 after the
  // factor 0.68 x 0.68.
  EXPECT_GT(common_numerator(x, pressure_in_bar(5)), enthalpy);
  EXPECT_EQ(pressure_in_bar(2.5f), 2500.0f);
  // 1e36 x 1000 is beyond the largest float, about 3.4e38, so the finite check throws.
  EXPECT_THROW(pressure_in_bar(1e36f), ProgramError);
}

// Each case spoils one input of a pair that otherwise computes, then checks the code, the
// statement location and the exact detail text.
TEST(Thermometry, MissingEndMembersFailWithTheirMeaning) {
  const PairFractions good{{0.30f, 0.65f, 0.05f}, {0.02f, 0.30f, 0.68f}};
  PairFractions no_albite_k = good, no_albite_p = good;
  no_albite_k.potassium.ab = 0;
  no_albite_p.plagioclase.ab = 0;
  Formula al;
  // Si 2.9 and Al 1.1 give a term of 1.9, so this formula causes no failure by itself.
  al.cations[SIO2] = 2.9f;
  al.cations[AL2O3] = 1.1f;
  Formula no_al;
  // Without Al the term is 3, not 0; the divisor becomes 0 through the Al factor that multiplies
  // it.
  no_al.cations[SIO2] = 2.9f;
  Formula al3 = al;  // 3 - Al = -0.5: a negative logarithm argument
  al3.cations[AL2O3] = 3.5f;
  struct Case {
    const char* what;
    // The call is stored and not run here, so that its exception is thrown inside the try block of
    // the loop.
    std::function<float()> run;
    int code, line;
    const char* detail;
  };
  const Case cases[] = {
      {"Price, no albite in the potassium feldspar", [&] { return price(no_albite_k, 1000); }, error::kDivisionByZero,
       kLinePrice, "Price: K-feldspar without Na2O (division by 0)"},
      {"Price, no albite in the plagioclase", [&] { return price(no_albite_p, 1000); }, error::kIllegalFunctionCall,
       kLinePrice, "Price: plagioclase without Na2O (log of 0 or less)"},
      {"Haselton, no albite in the potassium feldspar", [&] { return haselton(no_albite_k, 1000); },
       error::kDivisionByZero, kLineHaselton, "Haselton: K-feldspar without Na2O (division by 0)"},
      {"Haselton, no albite in the plagioclase", [&] { return haselton(no_albite_p, 1000); },
       error::kIllegalFunctionCall, kLineHaselton, "Haselton: plagioclase without Na2O (log of 0 or less)"},
      {"Whitney-Stormer, no albite in the potassium feldspar",
       [&] {
         // Both Al terms are sound here, so the zero divisor comes from ab alone and must select
         // the Na2O wording.
         return whitney_stormer({al, al}, no_albite_k, 1000);
       },
       error::kDivisionByZero, kLineWhitney, "Whitney-Stormer: K-feldspar without Na2O (division by 0)"},
      {"Whitney-Stormer, no Al in the potassium feldspar",
       [&] {
         return whitney_stormer({al, no_al}, good, 1000);
       },
       error::kDivisionByZero, kLineWhitney, "Whitney-Stormer: K-feldspar Al term 0 (division by 0)"},
      {"Whitney-Stormer, Al term below 0",
       [&] {
         // The bad formula is the plagioclase, whose term enters after the division. The quotient
         // 0.65 / 0.627 passes, then the factors 3.5 and -0.5 make L about -1.81 and the logarithm
         // fails.
         return whitney_stormer({al3, al}, good, 1000);
       },
       error::kIllegalFunctionCall, kLineWhitney, "Whitney-Stormer: an Al term 0 or below (log of 0 or less)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.run();
      // ADD_FAILURE records the miss and goes on, so the remaining cases still run.
      ADD_FAILURE() << "no failure";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.detail, c.detail);
    }
  }
}

// The measured pair goes to the error handler when it cannot be computed:
// the composition search comes first, so its fault is the one reported.
TEST(Thermometry, PotassiumFeldsparWithoutCaOFails) {
  const Oxides plagioclase = {61.42f, 23.99f, 0, 5.46f, 7.43f, 1.7f, 0};
  // An oxide marked as below detection must fail just as a plain 0 does.
  for (float cao : {0.0f, kBelowDetection}) {
    const Oxides potassium = {65.39f, 19.61f, 0, cao, 4.79f, 9.28f, 0};
    try {
      // The other three thermometers never read an of the potassium feldspar, so only the
      // composition search can object to the missing CaO.
      thermometry({formula(plagioclase), formula(potassium)}, 1000);
      ADD_FAILURE() << "a potassium feldspar without CaO must fail";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, error::kIllegalFunctionCall);
      EXPECT_EQ(e.line, kLineTernaryLog);
      EXPECT_EQ(e.detail, "Fuhrman-Lindsley: K-feldspar without CaO (log of 0 or less)");
    }
  }
}

}  // namespace
}  // namespace tessera::feldspar

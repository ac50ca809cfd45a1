#include "formula/ferric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/failure.h"

namespace tessera::formula {
namespace {

using elements::ChargeBalance;

// Formula weights and cations per formula unit of the oxides the minerals
// below are made of: the formula program's own molar masses.
struct Molar {
  Index oxide;
  double weight;
  double cations;
};
constexpr Molar kMolar[] = {{SIO2, 60.09, 1},  {AL2O3, 101.94, 2}, {TIO2, 79.90, 1}, {FE2O3, 159.70, 2},
                            {FEO, 71.85, 1},   {MGO, 40.32, 1},    {CAO, 56.08, 1},  {NA2O, 61.98, 2}};

// A mineral made from its formula (cations per formula unit of each oxide),
// with all its iron then summed as FeO, as a microprobe gives it.
std::array<float, kOxides> analysis_of(const std::vector<std::pair<Index, double>>& formula) {
  std::array<double, kOxides> w{};
  for (auto [oxide, atoms] : formula)
    for (const Molar& m : kMolar)
      if (m.oxide == oxide) w[oxide] += atoms / m.cations * m.weight;
  std::array<float, kOxides> a{};
  for (int i = 0; i < kOxides; ++i) a[i] = static_cast<float>(w[i]);
  a[FEO] = static_cast<float>(w[FEO] + 0.8998 * w[FE2O3]);
  a[FE2O3] = 0;
  return a;
}

TEST(Ferric, DroopRecoversTheFerricIronOfAChosenFormula) {
  struct Case {
    const char* what;
    std::vector<std::pair<Index, double>> formula;
    float oxygens, cations;
    double fe3, fe2;
  };
  const Case cases[] = {
      {"magnetite", {{FEO, 1}, {FE2O3, 2}}, 4, 3, 2.0, 1.0},
      {"aegirine", {{NA2O, 1}, {FE2O3, 1}, {SIO2, 2}}, 6, 4, 1.0, 0.0},
      {"aegirine-augite",
       {{NA2O, 0.3}, {CAO, 0.7}, {FE2O3, 0.3}, {MGO, 0.5}, {FEO, 0.2}, {SIO2, 2}}, 6, 4, 0.3, 0.2},
      // (Ca0.6 Mg0.6 Fe1.8)(Al1.6 Fe3+0.2 Ti0.1 Fe0.1) Si3 O12: Ti and Fe2+
      // in the trivalent site.
      {"garnet with Ti and Fe2+ in Y",
       {{CAO, 0.6}, {MGO, 0.6}, {FEO, 1.9}, {AL2O3, 1.6}, {FE2O3, 0.2}, {TIO2, 0.1}, {SIO2, 3}}, 12, 8, 0.2, 1.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ferric f = compute_ferric(analysis_of(c.formula), c.oxygens, c.cations);
    EXPECT_EQ(f.outcome, ChargeBalance::kSplit);
    EXPECT_NEAR(f.formula.atoms[FE2O3], c.fe3, 1e-4 * c.fe3);
    EXPECT_NEAR(f.formula.atoms[FEO], c.fe2, 1e-4);
    EXPECT_NEAR(cation_sum(f.formula), c.cations, 1e-4 * c.cations);
    // The iron moves between the oxides; its total stays.
    EXPECT_NEAR(f.recast[FEO] + 0.8998f * f.recast[FE2O3], f.total_feo, 1e-5 * f.total_feo);
  }
}

TEST(Ferric, FerricIronHeldBetweenNoneAndAllTheIron) {
  const std::array<float, kOxides> fo90 = analysis_of({{MGO, 1.8}, {FEO, 0.2}, {SIO2, 1}});
  // An olivine has its 3 cations on 4 oxygens: F is 0 within single
  // precision, the note only where S came out at 3 or below.
  const Ferric ol = compute_ferric(fo90, 4, 3);
  EXPECT_NEAR(ol.formula.atoms[FE2O3], 0.0f, 1e-5);
  EXPECT_EQ(ol.outcome == ChargeBalance::kNoFerric, ol.cation_sum <= 3.0f);

  // More cations asked than the formula has: no ferric iron, and the formula
  // is the one with all iron as FeO, bit for bit.
  const Ferric none = compute_ferric(fo90, 4, 3.5f);
  EXPECT_EQ(none.outcome, ChargeBalance::kNoFerric);
  const Result plain = compute(fo90, 4);
  EXPECT_EQ(none.formula.atoms, plain.atoms);
  EXPECT_EQ(none.recast[FE2O3], 0.0f);
  EXPECT_EQ(none.recast[FEO], fo90[FEO]);

  // Fewer: more Fe3+ than the iron there is, so all of it is Fe2O3.
  const Ferric all = compute_ferric(fo90, 4, 2.5f);
  EXPECT_EQ(all.outcome, ChargeBalance::kTooHigh);
  EXPECT_EQ(all.recast[FEO], 0.0f);
  EXPECT_EQ(all.recast[FE2O3], fo90[FEO] * 1.111358f);
  EXPECT_EQ(all.formula.atoms[FEO], 0.0f);
  EXPECT_GT(all.formula.atoms[FE2O3], 0.19f);
  // ... and without any iron, none.
  const Ferric forsterite = compute_ferric(analysis_of({{MGO, 2}, {SIO2, 1}}), 4, 2.5f);
  EXPECT_EQ(forsterite.outcome, ChargeBalance::kTooHigh);
  EXPECT_EQ(forsterite.formula.atoms[FE2O3], 0.0f);

  EXPECT_EQ(note(ChargeBalance::kNoFerric), "no ferric iron by charge balance");
  EXPECT_EQ(note(ChargeBalance::kTooHigh), "cation total too high for the iron present");
}

TEST(Ferric, AnalysedFe2O3CountsAsItsFeO) {
  std::array<float, kOxides> split{};
  split[SIO2] = 52.1f;
  split[MGO] = 14.2f;
  split[CAO] = 20.3f;
  split[NA2O] = 1.2f;
  split[FE2O3] = 3.4f;
  split[FEO] = 8.6f;
  std::array<float, kOxides> total = split;
  total[FE2O3] = 0;
  total[FEO] = split[FEO] + 0.8998f * split[FE2O3];
  const Ferric a = compute_ferric(split, 6, 4), b = compute_ferric(total, 6, 4);
  EXPECT_EQ(a.outcome, ChargeBalance::kSplit);
  EXPECT_EQ(a.formula.atoms, b.formula.atoms);
  EXPECT_EQ(a.recast, b.recast);
}

TEST(Ferric, FailsAsTheFormulaDoes) {
  try {
    compute_ferric(std::array<float, kOxides>{}, 4, 3);
    FAIL() << "an analysis without oxides must fail";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 11);
  }
}

}  // namespace
}  // namespace tessera::formula

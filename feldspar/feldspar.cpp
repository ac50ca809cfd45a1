/*
 * Turns the oxide columns of one analysis into two feldspar formulae and their end-member
 * percentages. The table supplies both the labels that pick the columns and the constants that
 * formula() applies, so pair_of() only has to run the same steps on each column set.
 * stored_values() then merges the two results into one set of four.
 */
#include "feldspar/feldspar.h"

#include "core/checked.h"
#include "core/mbf.h"

namespace tessera::feldspar {

// Statement location of the formula, for the error handler.
constexpr int kLineFormula = 3010;

// Rows are indexed by Oxide, so their order must match that enum; short labels keep their trailing
// blank because columns match by exact label.
const std::array<OxideRow, kOxides> kTable = {{
    {"SI", "SIO2A", "SIO2K", 60.09f, 2, 0.5f},
    {"AL", "AL2OA", "AL2OK", 101.94f, 3, 0.66667f},
    {"FE", "FE2OA", "FE2OK", 159.7f, 3, 0.66667f},
    {"CA", "CAOA ", "CAOK ", 56.08f, 1, 1},
    {"NA", "NA2OA", "NA2OK", 61.982f, 1, 2},
    {"K", "K2OA ", "K2OK ", 94.2f, 1, 2},
    {"BA", "BAOA ", "BAOK ", 153.36f, 1, 1},
}};

Formula formula(const Oxides& weight_percent) {
  Formula f;
  for (int i = 0; i < kOxides; ++i) f.oxides[i] = weight_percent[i] > kAbsentLimit ? weight_percent[i] : 0.0f;

  // Adding in float, row by row, fixes the rounding; the tests compare these sums exactly.
  float sum = 0;
  for (float w : f.oxides) sum = sum + w;
  f.oxide_sum = checked::finite(sum, kLineFormula);

  float oxygen_sum = 0;
  for (int i = 0; i < kOxides; ++i) {
    f.oxygen[i] = checked::finite((f.oxides[i] * kTable[i].oxygens) / kTable[i].molecular_weight, kLineFormula);
    oxygen_sum = oxygen_sum + f.oxygen[i];
  }
  f.oxygen_sum = checked::finite(oxygen_sum, kLineFormula);
  f.factor = f.oxygen_sum == 0 ? 0.0f : checked::divide(8, f.oxygen_sum, kLineFormula);

  // For albite with 68.74 SiO2, 68.74 x 2 / 60.09 = 2.288 oxygens; times the factor 2.622 and 0.5
  // gives about 3.00 Si.
  float cation_sum = 0;
  for (int i = 0; i < kOxides; ++i) {
    f.cations[i] = checked::finite((f.oxygen[i] * f.factor) * kTable[i].cations_per_oxygen, kLineFormula);
    cation_sum = cation_sum + f.cations[i];
  }
  f.cation_sum = checked::finite(cation_sum, kLineFormula);

  const Oxides& c = f.cations;
  f.x = checked::finite(((c[CAO] + c[NA2O]) + c[K2O]) + c[BAO], kLineFormula);
  f.z = checked::finite((c[SIO2] + c[AL2O3]) + c[FE2O3], kLineFormula);
  // Without large cations the division would be 0/0, so the percentages keep their initial 0.
  if (f.x != 0) {
    f.percent.an = checked::finite(c[CAO] / f.x * 100, kLineFormula);
    f.percent.ab = checked::finite(c[NA2O] / f.x * 100, kLineFormula);
    f.percent.or_ = checked::finite(c[K2O] / f.x * 100, kLineFormula);
    f.percent.cs = checked::finite(c[BAO] / f.x * 100, kLineFormula);
  }
  return f;
}

namespace {

Oxides oxides_of(const CurrentAnalysis& a, std::string_view OxideRow::*column) {
  Oxides v{};
  for (int i = 0; i < kOxides; ++i) v[i] = a.value_of(kTable[i].*column);
  return v;
}

}  // namespace

Oxides plagioclase_oxides(const CurrentAnalysis& a) { return oxides_of(a, &OxideRow::plagioclase); }
Oxides potassium_oxides(const CurrentAnalysis& a) { return oxides_of(a, &OxideRow::potassium); }

Pair pair_of(const CurrentAnalysis& a) { return {formula(plagioclase_oxides(a)), formula(potassium_oxides(a))}; }

std::array<float, 4> stored_values(const Pair& p) {
  const EndMembers& pl = p.plagioclase.percent;
  const EndMembers& k = p.potassium.percent;
  // Each percentage is picked separately, so four values drawn from both feldspars can add up to
  // more than 100.
  auto pick = [](float plagioclase, float potassium) { return plagioclase != 0 ? plagioclase : potassium; };
  return {pick(pl.ab, k.ab), pick(pl.or_, k.or_), pick(pl.an, k.an), pick(pl.cs, k.cs)};
}

}  // namespace tessera::feldspar

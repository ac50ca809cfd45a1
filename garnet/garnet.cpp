/*
 * Turns nine oxide weights into garnet cations on 12 oxygens and splits them into six end members
 * with their percentages. The first compute either keeps the analysed iron or lets refine_iron
 * shift it between FeO and Fe2O3, and then hands the resulting oxides to end_members. refine_iron
 * recalculates the formula after each change of the oxides, so the oxides and the formula it
 * returns agree. Sums that would be zero divisors fail with one of the statement locations below.
 */
#include "garnet/garnet.h"

#include <algorithm>
#include <cmath>

#include "core/checked.h"
#include "elements/oxides.h"

namespace tessera::garnet {

namespace {

// Statement locations of the computation, for the error handler.
constexpr int kLineFormula = 3050;
constexpr int kLineCations = 3060;
constexpr int kLineIron = 3200;
constexpr int kLineEndMembers = 3400;
constexpr int kLinePercent = 3450;

// Iron conversions: FeO per Fe2O3 and Fe2O3 per FeO by weight.
constexpr float kFeOPerFe2O3 = 0.8998f;
// The inverse of the factor above (1 / 0.8998 = 1.111358), so iron converted to Fe2O3 and back
// keeps its amount apart from rounding.
constexpr float kFe2O3PerFeO = 1.111358f;
// Weight of FeO1.5 per SiO2 formula weight and cation.
constexpr float kFeO15PerSi = 1.32884f;
// Below this, computed FeO or Fe2O3 is taken for none.
constexpr float kLeast = 0.009f;

}  // namespace

const std::array<OxideEntry, kOxides> kTable = {{
    {"SIO2 ", 0.03328341f, 0.5f},
    {"AL2O3", 0.029429074f, 0.6666667f},
    {"TIO2 ", 0.02503129f, 0.5f},
    {"CR2O3", 0.019734245f, 0.6666667f},
    {"FE2O3", 0.018785223f, 0.6666667f},
    {"FEO  ", 0.013917885f, 1},
    {"MNO  ", 0.014096419f, 1},
    {"MGO  ", 0.024801588f, 1},
    {"CAO  ", 0.017831668f, 1},
}};

Oxides oxides_of(const CurrentAnalysis& a) { return elements::amounts_of(a, kTable); }

Formula formula(const Oxides& ox) {
  const Oxides p = elements::oxygen_proportions(ox, kTable);
  const float s = checked::finite(elements::ordered_sum(p), kLineFormula);
  if (s == 0.0f) fail(error::kDivisionByZero, kLineFormula, "all nine oxides are 0");
  Formula f;
  f.cations = elements::on_oxygens(12.0f, s, p, kTable, kLineFormula, kLineCations).atoms;
  f.sum = checked::finite(elements::ordered_sum(f.cations), kLineCations);
  return f;
}

float octahedral_al(const Formula& f) {
  const float si = f.cations[SIO2], al = f.cations[AL2O3];
  return si < 3.0f ? al - (3.0f - si) : al;
}

std::string_view message(Iron outcome) {
  switch (outcome) {
    case Iron::kSiteExcess: return "R3+ SITE CONTAINS AN EXCESS - CALCULATION OF FE2O3 NOT POSSIBLE";
    case Iron::kFe2O3Low: return "COMPUTED FE2O3 IS LESS THAN .009";
    case Iron::kFeOLow: return "COMPUTED FEO IS LESS THAN .009";
    case Iron::kNotConverged: return "FE2O3 REFINEMENT STOPPED - NOT CONVERGED";
    case Iron::kNotComputed:
    case Iron::kBalanced: break;
  }
  return {};
}

// Looks for the FeO/Fe2O3 split that brings the trivalent site (Fe3+, octahedral Al, Ti, Cr) to 2
// cations. At least one pass is made once the first estimate stands, even if max_passes is below
// 1.
IronResult refine_iron(const Oxides& analysed, int max_passes) {
  IronResult r;
  r.oxides = analysed;
  r.formula = formula(analysed);

  // First estimate: fill the room the trivalent site leaves with Fe3+.
  const std::array<float, kOxides>& c0 = r.formula.cations;
  // c0 refers into r.formula, which is overwritten after the first estimate, so room and w must
  // both be taken before that.
  const float room = ((2.0f - c0[CR2O3]) - c0[TIO2]) - octahedral_al(r.formula);
  if (room <= 0.0f) {
    r.outcome = Iron::kSiteExcess;
    return r;
  }
  if (c0[SIO2] == 0.0f) fail(error::kDivisionByZero, kLineIron, "SIO2 is 0, so Fe2O3 cannot be estimated");
  // Weight of SiO2 per Si atom of the formula, turned into weight of FeO1.5 per Fe3+ atom; times
  // room it gives the Fe2O3 that fills the site.
  const float w = checked::finite(checked::divide(analysed[SIO2], c0[SIO2], kLineIron) * kFeO15PerSi, kLineIron);

  // The iron shared between FeO and Fe2O3 is the total of the analysis.
  const float total_feo = checked::finite(analysed[FEO] + kFeOPerFe2O3 * analysed[FE2O3], kLineIron);
  Oxides& ox = r.oxides;
  ox[FE2O3] = checked::finite(w * room, kLineIron);
  // FeO is what the estimate leaves of the total: 2 of Fe2O3 takes 1.7996 from it.
  ox[FEO] = checked::finite(total_feo - ox[FE2O3] * kFeOPerFe2O3, kLineIron);
  r.formula = formula(ox);

  float step = 0.05f;
  int kept_sign = 0;
  for (r.passes = 1;; ++r.passes) {
    const std::array<float, kOxides>& c = r.formula.cations;
    const float r3 = ((c[FE2O3] + octahedral_al(r.formula)) + c[TIO2]) + c[CR2O3];
    const float d = 2.0f - r3;
    if (std::fabs(d) < 0.00001f) {
      r.outcome = Iron::kBalanced;
      return r;
    }
    const int sign = (d > 0.0f) - (d < 0.0f);
    // A change of sign means the last step jumped over the balance, so the step shrinks from 0.05
    // to 0.0005 and so on. The first pass has no earlier sign to compare with.
    if (r.passes > 1 && sign != kept_sign) step = step / 100.0f;
    const float before = ox[FEO];
    // An overfull site needs less Fe3+, so FeO grows by the fraction step and Fe2O3 is then
    // recomputed from the remaining iron.
    if (r3 > 2.0f)
      ox[FEO] = step * ox[FEO] + ox[FEO];
    else
      ox[FEO] = ox[FEO] - step * ox[FEO];
    ox[FE2O3] = checked::finite((total_feo - ox[FEO]) * kFe2O3PerFeO, kLineIron);
    kept_sign = sign;
    // All iron goes back to FeO here, so the total is kept although Fe2O3 is set to 0.
    if (ox[FE2O3] < kLeast) {
      r.outcome = Iron::kFe2O3Low;
      ox[FE2O3] = 0.0f;
      ox[FEO] = total_feo;
      r.formula = formula(ox);
      return r;
    }
    if (ox[FEO] < kLeast) {
      r.outcome = Iron::kFeOLow;
      ox[FEO] = 0.0f;
      // The mirror case: all analysed iron is expressed as Fe2O3.
      ox[FE2O3] = checked::finite(analysed[FE2O3] + kFe2O3PerFeO * analysed[FEO], kLineIron);
      r.formula = formula(ox);
      return r;
    }
    r.formula = formula(ox);
    // Once the step is below the resolution of FeO, the passes would repeat
    // the same values for ever.
    if (ox[FEO] == before || r.passes >= max_passes) {
      r.outcome = Iron::kNotConverged;
      return r;
    }
  }
}

// Each end-member column holds the cations still left after that member is taken out, and the
// TOTAL row holds the amount taken.
WorkTable end_members(const Oxides& current) {
  // The rows of the work table in Oxide order, and the cation factors of
  // the end-member calculation (moles of cation per gram of oxide).
  struct Source {
    int row;
    Oxide oxide;
    float cation_factor;
  };
  constexpr Source kRowsOf[] = {
      {row::SIO2, SIO2, 0.016641704f},  {row::TIO2, TIO2, 0.012515645f},   {row::AL2O3, AL2O3, 0.019615537f},
      {row::CR2O3, CR2O3, 0.0131561635f}, {row::FEO, FEO, 0.013917885f},  {row::FE2O3, FE2O3, 0.012523482f},
      {row::MNO, MNO, 0.014096419f},    {row::MGO, MGO, 0.024801588f},    {row::CAO, CAO, 0.017831668f},
  };
  // Each end member takes 3 X cations, 2 Y cations and 3 Si.
  struct EndMember {
    int column, x, y;
  };
  constexpr EndMember kEndMembers[] = {
      {column::UVAROVITE, row::CAO, row::CR2O3}, {column::ANDRADITE, row::CAO, row::FE2O3},
      {column::PYROPE, row::MGO, row::AL2O3},    {column::SPESSARTINE, row::MNO, row::AL2O3},
      {column::GROSSULAR, row::CAO, row::AL2O3}, {column::ALMANDINE, row::FEO, row::AL2O3},
  };

  WorkTable t{};
  auto& z = t[row::TOTAL];
  for (const Source& s : kRowsOf) {
    t[s.row][column::WEIGHT] = current[s.oxide];
    t[s.row][column::CATIONS] = checked::finite(current[s.oxide] * s.cation_factor, kLineEndMembers);
  }
  for (int k = row::SIO2; k <= row::CAO; ++k) {
    z[column::WEIGHT] = z[column::WEIGHT] + t[k][column::WEIGHT];
    z[column::CATIONS] = z[column::CATIONS] + t[k][column::CATIONS];
  }
  z[column::WEIGHT] = checked::finite(z[column::WEIGHT], kLineEndMembers);
  z[column::CATIONS] = checked::finite(z[column::CATIONS], kLineEndMembers);

  for (const EndMember& e : kEndMembers) {
    const int c = e.column;
    // Starts from the leftovers of the column to the left, so kEndMembers must stay in column
    // order. That order also decides which member gets first call on shared CaO and Al2O3.
    for (int k = row::SIO2; k <= row::CAO; ++k) t[k][c] = t[k][c - 1];
    const float a = t[e.x][c] / 3.0f;
    const float b = t[e.y][c] * 0.5f;
    const float s = t[row::SIO2][c] / 3.0f;
    // The scarcest cation sets the amount: CaO 0.3, Cr2O3 0.02 and SiO2 0.6 allow 0.1, 0.01 and
    // 0.2, so x is 0.01 and 0.27 CaO, 0 Cr2O3 and 0.57 SiO2 remain.
    const float x = std::min({a, b, s});
    t[e.x][c] = t[e.x][c] - 3.0f * x;
    t[e.y][c] = t[e.y][c] - 2.0f * x;
    t[row::SIO2][c] = t[row::SIO2][c] - 3.0f * x;
    z[c] = x;
  }

  float amount = 0.0f;
  for (int c = column::UVAROVITE; c <= column::ALMANDINE; ++c) amount = amount + z[c];
  z[column::SUM] = amount;
  if (amount == 0.0f) fail(error::kDivisionByZero, kLinePercent, "the six end-member amounts sum to 0");
  auto& pct = t[row::PERCENT];
  float percent = 0.0f;
  for (int c = column::UVAROVITE; c <= column::ALMANDINE; ++c) {
    pct[c] = checked::finite(checked::divide(z[c], amount, kLinePercent) * 100.0f, kLinePercent);
    percent = percent + pct[c];
  }
  // The sum of the rounded percentages, which may differ slightly from 100.
  pct[column::SUM] = percent;
  return t;
}

// An iron outcome other than kBalanced does not stop the calculation; the end members are then
// worked out from whatever oxides refine_iron returned.
Result compute(const Oxides& analysed, bool compute_iron) {
  Result r;
  r.analysed = analysed;
  if (compute_iron) {
    IronResult iron = refine_iron(analysed);
    r.current = iron.oxides;
    r.formula = iron.formula;
    r.iron = iron.outcome;
    r.passes = iron.passes;
  } else {
    r.current = analysed;
    r.formula = formula(analysed);
  }
  // The totals add in end-member order, not in formula order.
  constexpr Oxide kTotalOrder[] = {SIO2, TIO2, AL2O3, CR2O3, FEO, FE2O3, MNO, MGO, CAO};
  r.analysed_total = checked::finite(elements::ordered_sum(r.analysed, kTotalOrder), kLineFormula);
  r.current_total = checked::finite(elements::ordered_sum(r.current, kTotalOrder), kLineFormula);
  r.table = end_members(r.current);
  return r;
}

Result compute(const CurrentAnalysis& a, bool compute_iron) {
  // The oxides are fetched inside the lambda, so a failure there passes through naming_failures
  // too.
  return elements::naming_failures(a, [&] { return compute(oxides_of(a), compute_iron); });
}

// Six percentages in end-member column order, followed by a seventh value that is always 0.
std::vector<float> stored_values(const Result& r) {
  const auto& pct = r.table[row::PERCENT];
  return {pct[column::UVAROVITE], pct[column::ANDRADITE],  pct[column::PYROPE], pct[column::SPESSARTINE],
          pct[column::GROSSULAR], pct[column::ALMANDINE], 0.0f};
}

}  // namespace tessera::garnet

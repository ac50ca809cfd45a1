/*
 * Computes the formula with all iron as FeO, hands its cation total to the charge balance, and
 * computes it again on the recast analysis unless no ferric iron was found.
 */
#include "formula/ferric.h"

namespace tessera::formula {

float cation_sum(const Result& r) {
  float s = 0.0f;
  for (int i = 0; i < kOxides; ++i)
    if (i != H2O && i != F && i != CL) s = s + r.atoms[i];
  return checked::finite(s, kLineAtoms);
}

Ferric compute_ferric(const std::array<float, kOxides>& amounts, float oxygens, float cations) {
  Ferric f;
  // For example, FeO 8.6 and Fe2O3 3.4 total about 11.66.
  f.total_feo = checked::finite(amounts[FEO] + elements::kFeOPerFe2O3 * amounts[FE2O3], kLineTotal);
  f.recast = amounts;
  f.recast[FE2O3] = 0.0f;
  f.recast[FEO] = f.total_feo;
  f.formula = compute(f.recast, oxygens);
  // This stays the total of the first pass, even when the formula is replaced below.
  f.cation_sum = cation_sum(f.formula);

  const elements::IronSplit s =
      elements::charge_balance(oxygens, cations, f.cation_sum, f.formula.atoms[FEO], kLineAtoms);
  f.outcome = s.outcome;
  // Only this outcome returns early; kTooHigh goes on to the recast like a split.
  if (s.outcome == elements::ChargeBalance::kNoFerric) return f;
  const elements::IronOxides o = elements::split_iron(f.total_feo, s.fraction, kLineAtoms);
  f.recast[FE2O3] = o.fe2o3;
  f.recast[FEO] = o.feo;
  f.formula = compute(f.recast, oxygens);
  return f;
}

std::string_view note(elements::ChargeBalance outcome) {
  switch (outcome) {
    case elements::ChargeBalance::kNoFerric: return "no ferric iron by charge balance";
    case elements::ChargeBalance::kTooHigh: return "cation total too high for the iron present";
    case elements::ChargeBalance::kSplit: break;
  }
  // A split needs no reason, so it gives an empty view.
  return {};
}

}  // namespace tessera::formula

// The mineral formula on N oxygens with its iron split into Fe2+ and Fe3+ by
// charge balance (elements/iron.h): the iron of the analysis is first taken
// all as FeO, the formula on N oxygens gives the cation total S, and the
// Fe3+ of a mineral of T cations per N oxygens recasts the analysis into
// Fe2O3 and FeO.  Pure single-precision computation on the formula's own
// table and orders (formula.h).
#pragma once

#include <array>
#include <string_view>

#include "elements/iron.h"
#include "formula/formula.h"

namespace tessera::formula {

struct Ferric {
  Result formula;                      // of the recast analysis
  std::array<float, kOxides> recast{};  // the analysis with the computed FE2O3 and FEO
  float total_feo = 0;                 // FeO + 0.8998 x Fe2O3 of the analysis
  float cation_sum = 0;                // S: all iron as FeO
  elements::ChargeBalance outcome = elements::ChargeBalance::kNoFerric;
};

// The cation total of a formula: the atoms of every oxide but H2O, F and CL,
// in table order.
float cation_sum(const Result& r);

// The formula of `amounts` (kTable order) on `oxygens` oxygens for a mineral
// of `cations` cations.  Where 0 < F < the iron present the recast formula
// has `cations` cations and its FE3 is F; where S <= T all iron stays FeO;
// where F exceeds the iron, all of it is Fe2O3.  Fails as compute() does.
Ferric compute_ferric(const std::array<float, kOxides>& amounts, float oxygens, float cations);

// The reason given for an outcome other than a split.
std::string_view note(elements::ChargeBalance outcome);

}  // namespace tessera::formula

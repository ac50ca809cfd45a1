// Ferrous and ferric iron of a mineral formula by charge balance, after
// Droop (1987, Mineralogical Magazine 51, 431-435): with all iron taken as
// Fe2+, a formula on X oxygens has S cations; where the mineral has T cations
// per X oxygens and no vacancies, normalizing to T cations leaves the charge
// of X (1 - T/S) oxygens to be made up, and each Fe2+ that becomes Fe3+ makes
// up one charge:
//
//   F = 2 X (1 - T / S)   Fe3+ per formula unit of T cations.
//
// The method assumes that every site is full: it is not for micas,
// amphiboles or any other mineral with vacancies.  Pure single-precision
// arithmetic, shared by the mineral formula and the garnet formula.
#pragma once

#include "core/checked.h"

namespace tessera::elements {

// The suite's iron conversions by weight: FeO of one part Fe2O3, and Fe2O3
// of one part FeO.  Total iron as FeO is FeO + 0.8998 x Fe2O3.
inline constexpr float kFeOPerFe2O3 = 0.8998f;
inline constexpr float kFe2O3PerFeO = 1.111358f;

enum class ChargeBalance {
  kSplit,     // 0 < F < the iron present
  kNoFerric,  // S <= T (F is not above 0): all iron as Fe2+
  kTooHigh,   // F exceeds the iron present: all iron as Fe3+
};

struct IronSplit {
  float fe3 = 0;       // F, held between 0 and the iron present
  float fraction = 0;  // F / the iron present: the part of the iron that is ferric
  ChargeBalance outcome = ChargeBalance::kNoFerric;
};

// Droop's F for a formula on `oxygens` oxygens with `cation_sum` cations and
// `iron` Fe per formula unit, all iron taken as Fe2+; `cations` is T.  The
// iron present in the formula of T cations is iron x T / S.  A value that
// overflows fails with error 6 at `line`.
inline IronSplit charge_balance(float oxygens, float cations, float cation_sum, float iron, int line) {
  IronSplit s;
  if (!(cation_sum > cations)) return s;
  const float scale = cations / cation_sum;
  const float f = checked::finite((2.0f * oxygens) * (1.0f - scale), line);
  if (!(f > 0.0f)) return s;
  const float present = checked::finite(iron * scale, line);
  if (f > present) {
    s.fe3 = present;
    s.fraction = 1.0f;
    s.outcome = ChargeBalance::kTooHigh;
    return s;
  }
  s.fe3 = f;
  s.fraction = f / present;  // present >= f > 0
  s.outcome = ChargeBalance::kSplit;
  return s;
}

struct IronOxides {
  float fe2o3 = 0, feo = 0;  // weight percents
};

// Total iron as FeO (weight percent) split by the ferric part of its iron.
inline IronOxides split_iron(float total_feo, float fraction, int line) {
  IronOxides o;
  o.fe2o3 = checked::finite((total_feo * fraction) * kFe2O3PerFeO, line);
  o.feo = checked::finite(total_feo * (1.0f - fraction), line);
  return o;
}

}  // namespace tessera::elements

// Mica structural formula: cations on an anhydrous basis of 22 oxygens,
// aluminium split between the tetrahedral and octahedral sheets, half-cell
// occupancies and layer charges, the lithium-for-octahedral-aluminium
// replacement ratio and the half-cell structural formula.  Pure
// single-precision computation in the stated summation orders.
//
// Failures are the numbered ProgramError of the common error handler:
// error 11 when none of the 21 oxides is present and when the replacement
// ratio's divisor D is exactly 0; error 6 when a value overflows.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/analysis.h"

namespace tessera::mica {

// The 21 oxides of the normalization in table order, then the three
// volatiles that take no part in it.
enum Oxide {
  SIO2, AL2O3, TIO2, CR2O3, FE2O3, FEO, MNO, MGO, ZNO, ZRO2, P2O5, NIO, SNO2, LI2O,
  CAO, BAO, SRO, NA2O, K2O, RB2O, CS2O,
  H2O, F, CL
};
inline constexpr int kOxides = 21;
inline constexpr int kInputs = 24;

struct OxideEntry {
  std::string_view label;  // column label, 5 characters
  float oxygen_factor;     // doubled oxygens per gram
  float multiplier;        // cation = (p / F) x multiplier ...
  float per_f;             // ... or, where this is non-zero, p / (F x per_f)
};

// The oxide table, in Oxide order (the 21 oxides).
extern const std::array<OxideEntry, kOxides> kTable;
// The labels of all 24 inputs, in Oxide order.
extern const std::array<std::string_view, kInputs> kLabels;

// Weight percents in Oxide order, volatiles included.
using Inputs = std::array<float, kInputs>;

// The 24 inputs of an analysis, by their column labels; a missing column is 0.
Inputs inputs_of(const CurrentAnalysis& a);

struct Cations {
  std::array<float, kOxides> cation{};  // full cell on 22 oxygens, Oxide order (AL2O3: total Al)
  float al_iv = 0;                      // tetrahedral aluminium
  float al_vi = 0;                      // octahedral aluminium
  float anhydrous_total = 0;            // the 21 oxides
  float total = 0;                      // with H2O, F and Cl
  float total_a = 0;                    // less the oxygen equivalents of F and Cl
};

// The cations of one analysis on 22 oxygens and the aluminium split.  With
// Si above 8 there is no room for aluminium in the tetrahedral sheet: all of
// it is octahedral.
Cations cations(const Inputs& in);

// Half-cell statistics; the charges are those of the full cell.
struct HalfCell {
  float tetrahedral_occupancy = 0;
  float tetrahedral_charge = 0;  // printed as "-" followed by this (AlIV)
  float octahedral_occupancy = 0;
  float octahedral_charge = 0;
  float interlayer_occupancy = 0;
  float composite_charge = 0;
  float interlayer_charge = 0;
  float d = 0;                       // Li - 2 x octahedral occupancy + 4
  std::optional<float> li_al_ratio;  // Li / D; none when D < 0 (more than 2 octahedral cations)
};

HalfCell half_cell(const Cations& c);

struct Result {
  Inputs inputs{};
  Cations cations;
  HalfCell half;
};

Result compute(const Inputs& in);
// The same for one analysis of a batch; a failure names the analysis.
Result compute(const CurrentAnalysis& a);

// The half-cell structural formula: half of AlVI, Ti, Fe3, Fe2, Mg, Mn, Li, Zn
// and Sn (octahedral), and half of Si and AlIV, then 10 and 2 (O and OH, F,
// Cl), then half of K, Na, Ca, Rb, Cs, Ba and Sr.
std::array<float, 9> octahedral_formula(const Cations& c);
std::array<float, 11> layer_formula(const Cations& c);

// The values of the stored "CAT" record, full cell: Si, Al, AlVI, Ti, Fe3,
// Fe2, Li, Mn, Mg, Sn, Zn, Na.
std::vector<float> stored_values(const Result& r);

}  // namespace tessera::mica

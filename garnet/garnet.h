// Garnet formula on 12 oxygens, ferrous and ferric iron by charge balance of
// the trivalent site, and the six garnet end members.  Pure single-precision
// computation in the written order of evaluation; what the iron refinement
// did (a site excess, a reset, a stop) comes back as data for the page.
//
// Failures are the numbered ProgramError of the common error handler:
// error 11 when all nine oxides are 0, when SiO2 is 0 and the iron is
// computed, and when the six end-member amounts sum to 0; error 6 when a
// value overflows.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "core/analysis.h"

namespace tessera::garnet {

inline constexpr int kOxides = 9;

// The oxides in formula order, which is also the order of the printed lines.
enum Oxide { SIO2, AL2O3, TIO2, CR2O3, FE2O3, FEO, MNO, MGO, CAO };

struct OxideEntry {
  std::string_view label;  // column label, 5 characters
  float oxygen_factor;     // oxygens per gram
  float atoms_per_oxygen;  // cations per oxygen
};

// The formula's oxide table, in Oxide order.  Its cations are Si, Al, Ti, Cr,
// Fe3, Fe2, Mn, Mg and Ca.
extern const std::array<OxideEntry, kOxides> kTable;

// Weight percents in Oxide order.
using Oxides = std::array<float, kOxides>;

// The nine oxides of an analysis, by their column labels; a missing column is 0.
Oxides oxides_of(const CurrentAnalysis& a);

struct Formula {
  std::array<float, kOxides> cations{};  // on 12 oxygens, in Oxide order
  float sum = 0;                         // Si + Al + Ti + Cr + Fe3 + Fe2 + Mn + Mg + Ca
};

// The cations of `oxides` on 12 oxygens.
Formula formula(const Oxides& oxides);

// Octahedral aluminium: Al less what Si leaves short of 3 in the tetrahedral
// site (all Al when Si is 3 or more).
float octahedral_al(const Formula& f);

// How the iron computation ended.
enum class Iron {
  kNotComputed,   // the iron was taken as analysed
  kBalanced,      // the trivalent site holds 2 within 0.00001
  kSiteExcess,    // the site is full without iron: analysed iron kept
  kFe2O3Low,      // computed Fe2O3 below 0.009: all iron as FeO
  kFeOLow,        // computed FeO below 0.009: all iron as Fe2O3
  kNotConverged,  // stopped at the pass bound, or when a pass no longer changed FeO
};

// The printer message of an outcome; empty for kNotComputed and kBalanced.
std::string_view message(Iron outcome);

// More passes than any real analysis needs (a few hundred at most).
inline constexpr int kMaxPasses = 1000;

struct IronResult {
  Iron outcome = Iron::kNotComputed;
  Oxides oxides{};  // the analysis with the computed FeO and Fe2O3
  Formula formula;  // of `oxides`
  int passes = 0;   // refinement passes made
};

// Stoichiometric FeO and Fe2O3.  The iron shared between them is the total,
// FeO + 0.8998 x Fe2O3 of the analysis: the first estimate fills the room the
// trivalent site leaves, then each pass moves FeO by a step (0.05, divided by
// 100 at every change of sign of 2 - R3) until the site holds 2, with
// R3 = Fe3 + AlVI + Ti + Cr of the formula just recomputed.  A reset keeps the
// total iron, all of it as FeO or all as Fe2O3.
IronResult refine_iron(const Oxides& analysed, int max_passes = kMaxPasses);

// The end-member work table, [row][column].  Rows: the oxides in end-member
// order, then the totals (or end-member amounts), then the percentages.
// Columns: weight percent, cation proportion, what remains after each end
// member is taken, and the sums.
namespace row {
enum : int { SIO2, TIO2, AL2O3, CR2O3, FEO, FE2O3, MNO, MGO, CAO, TOTAL, PERCENT };
}
namespace column {
enum : int { WEIGHT, CATIONS, UVAROVITE, ANDRADITE, PYROPE, SPESSARTINE, GROSSULAR, ALMANDINE, SUM };
}
inline constexpr int kRows = 11;
inline constexpr int kColumns = 9;
using WorkTable = std::array<std::array<float, kColumns>, kRows>;

// The six end members of `current` (weight percents in Oxide order).
WorkTable end_members(const Oxides& current);

struct Result {
  Oxides analysed{};         // as the analysis gives them
  Oxides current{};          // with the computed iron
  Formula formula;           // of `current`
  Iron iron = Iron::kNotComputed;
  int passes = 0;
  float analysed_total = 0;  // SiO2 + TiO2 + Al2O3 + Cr2O3 + FeO + Fe2O3 + MnO + MgO + CaO
  float current_total = 0;   // the same of `current`
  WorkTable table{};

  bool iron_computed() const { return iron != Iron::kNotComputed; }
};

// Formula, iron (when `compute_iron`) and end members of one analysis.
Result compute(const Oxides& analysed, bool compute_iron);
// The same for one analysis of a batch; a failure names the analysis.
Result compute(const CurrentAnalysis& a, bool compute_iron);

// The values of the stored "GEM" record: the uvarovite, andradite, pyrope,
// spessartine, grossular and almandine percentages, and 0.
std::vector<float> stored_values(const Result& r);

}  // namespace tessera::garnet

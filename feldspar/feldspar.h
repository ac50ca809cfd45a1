// Feldspar formulae on 8 oxygens and end members.
//
// A feldspar record holds two feldspar analyses of one sample in paired
// columns: a plagioclase (labels ending in "A") and a potassium feldspar
// (labels ending in "K").  Each is recast to cations on 8 oxygens from the
// seven oxides of the feldspar table, and its large cations to the end
// members anorthite, albite, orthoclase and celsian in percent.  Pure
// single-precision computation in the written order; no screen, no files.
#pragma once

#include <array>
#include <string_view>

#include "core/analysis.h"

namespace tessera::feldspar {

inline constexpr int kOxides = 7;

// Rows of the feldspar table, in printed order.
enum Oxide { SIO2, AL2O3, FE2O3, CAO, NA2O, K2O, BAO };

struct OxideRow {
  std::string_view element;      // label of the report: "SI", "AL", ...
  std::string_view plagioclase;  // column label of the plagioclase, "SIO2A"
  std::string_view potassium;    // column label of the potassium feldspar, "SIO2K"
  float molecular_weight;
  float oxygens;  // oxygens per oxide formula
  float cations_per_oxygen;
};

// The feldspar table.  Its constants are its own (Al2O3 at 0.66667 cations
// per oxygen, Na2O at 61.982), not those of the general mineral formula.
extern const std::array<OxideRow, kOxides> kTable;

using Oxides = std::array<float, kOxides>;

// End-member percentages of one feldspar.
struct EndMembers {
  float an = 0, ab = 0, or_ = 0, cs = 0;  // or_: orthoclase ("or" is taken by C++)
};

// One feldspar on 8 oxygens.
struct Formula {
  Oxides oxides{};  // weight percents as used: a marker value counts as 0
  float oxide_sum = 0;
  Oxides oxygen{};  // oxygen proportions, weight percent x oxygens / molecular weight
  float oxygen_sum = 0;
  float factor = 0;  // 8 / oxygen sum; 0 for a feldspar without oxides
  Oxides cations{};
  float cation_sum = 0;
  float x = 0;         // Ca + Na + K + Ba, the large cations ("X=SUM ALK")
  float z = 0;         // Si + Al + Fe, the framework cations
  EndMembers percent;  // all 0 when x is 0
};

// Cations on 8 oxygens and end members of one feldspar.  Values of 1E-28 or
// less (the not-analysed and below-detection markers) count as 0.  A feldspar
// without oxides gives a formula of zeros; an overflow fails with error 6.
Formula formula(const Oxides& weight_percent);

struct Pair {
  Formula plagioclase;
  Formula potassium;
};

// The two column sets of `a` by exact label; a column the analysis lacks is 0.
Oxides plagioclase_oxides(const CurrentAnalysis& a);
Oxides potassium_oxides(const CurrentAnalysis& a);

// Both formulae of one feldspar record.
Pair pair_of(const CurrentAnalysis& a);

// The code of stored end-member records, and the values stored per analysis
// in their order %AB, %OR, %AN, %CS: each the plagioclase percentage where it
// is not 0, otherwise the potassium feldspar's.  Meant for records holding a
// single feldspar species; a record holding both mixes them per percentage.
inline constexpr std::string_view kStoreCode = "FEM";
std::array<float, 4> stored_values(const Pair& p);

}  // namespace tessera::feldspar

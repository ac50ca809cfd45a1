// Mineral formula on N oxygens: cations per formula unit from oxide weight
// percents.  Pure single-precision computation in the fixed order of the
// oxide table; nothing is rounded before printing.
#pragma once

#include <array>
#include <string_view>

namespace tessera::formula {

inline constexpr int kOxides = 24;

struct Oxide {
  std::string_view label;           // column label, 5 characters
  float oxygen_factor;              // oxygens per gram (0: divided instead)
  float divisor;                    // H2O and F: amount / divisor
  float atoms_per_oxygen;
  std::string_view oxide_template;  // "SIO2    ##.###"
  std::string_view atom_template;   // "           SI  ##.###"
};

// The oxide table in printed order.
extern const std::array<Oxide, kOxides> kTable;

// Positions in kTable.
enum Index {
  SIO2, AL2O3, TIO2, CR2O3, FE2O3, FEO, NIO, MNO, MGO, CAO, NA2O, K2O, P2O5,
  ZRO2, ZNO, SNO2, LI2O, BAO, SRO, RB2O, CS2O, H2O, F, CL
};

struct Result {
  std::array<float, kOxides> atoms{};
  float total = 0, o_f = 0, o_cl = 0, total_a = 0;
  float oxygen_sum = 0, factor = 0;
};

// Formula atoms of `amounts` (kTable order) on `oxygens` oxygens.  An oxygen
// sum of 0 throws ProgramError 11 (division by zero); an overflow, 6.
Result compute(const std::array<float, kOxides>& amounts, float oxygens);

}  // namespace tessera::formula

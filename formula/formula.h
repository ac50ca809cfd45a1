// Mineral formula on N oxygens: cations per formula unit from oxide weight
// percents.  Pure single-precision computation in the fixed order of the
// oxide table; nothing is rounded before printing.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "elements/oxides.h"
#include "core/checked.h"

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

// Statement locations of the computation, for the error handler.
inline constexpr int kLineTotal = 2050;
inline constexpr int kLineFactor = 2080;
inline constexpr int kLineAtoms = 2090;

template <class V>
struct BasicResult {
  std::array<V, kOxides> atoms{};
  V total{}, o_f{}, o_cl{}, total_a{};
  V oxygen_sum{}, factor{};
};
using Result = BasicResult<float>;

// Formula atoms of `amounts` (kTable order) on `oxygens` oxygens.  An oxygen
// sum of 0 throws ProgramError 11 (division by zero); an overflow, 6.
Result compute(const std::array<float, kOxides>& amounts, float oxygens);

// The same computation on float or on Lanes (core/lanes.h): compute()
// is its float form, and on Lanes each lane is the float result of its
// analysis.
// The oxide total's order (not the printed one).
inline constexpr Index kTotalOrder[] = {SIO2, TIO2, AL2O3, CR2O3, FE2O3, FEO,  NIO, MNO,  MGO, CAO, NA2O, K2O,
                                        P2O5, ZRO2, ZNO,  SNO2,  LI2O,  BAO,  SRO, RB2O, CS2O, H2O, F,    CL};
// The oxygen sum's order: the oxides before the halogens, then after them.
inline constexpr Index kBeforeHalogens[] = {SIO2, AL2O3, TIO2, CR2O3, FE2O3, FEO, MNO, MGO,
                                            ZNO,  ZRO2,  CAO,  NA2O,  K2O,   LI2O, H2O};
inline constexpr Index kAfterHalogens[] = {NIO, SNO2, RB2O, CS2O, BAO, SRO, P2O5};

template <class V>
BasicResult<V> compute_on(const std::array<V, kOxides>& a, V oxygens) {
  BasicResult<V> r;
  r.total = checked::finite(elements::ordered_sum(a, kTotalOrder), kLineTotal);
  r.o_f = a[F] * 0.421f;
  r.o_cl = a[CL] * 0.226f;
  r.total_a = checked::finite((r.total - r.o_f) - r.o_cl, kLineTotal);

  const std::array<V, kOxides> eq = elements::oxygen_proportions(a, kTable);

  // Oxygen sum in four continuing steps; F and CL count as half an oxygen.
  V s = elements::ordered_sum(eq, kBeforeHalogens);
  s = s + (0.5f * eq[F] + 0.5f * eq[CL]);
  s = elements::ordered_sum(eq, kAfterHalogens, s);
  r.oxygen_sum = checked::finite(s, kLineFactor);

  const elements::Normalized<kOxides, V> n =
      elements::on_oxygens<Oxide, kOxides, V>(oxygens, s, eq, kTable, kLineFactor, kLineAtoms);
  r.factor = n.factor;
  r.atoms = n.atoms;
  return r;
}

// The oxides a batch of analyses holds, for compute_present(): the others
// are +0 in every analysis.
class Present {
 public:
  explicit Present(const std::array<bool, kOxides>& held) : held_(held) {
    for (Index i : kTotalOrder)
      if (held[i]) total_[total_count_++] = i;
    for (Index i : kBeforeHalogens)
      if (held[i]) before_[before_count_++] = i;
    for (Index i : kAfterHalogens)
      if (held[i]) after_[after_count_++] = i;
    halogens_ = held[F] || held[CL];
  }

  template <class V>
  BasicResult<V> compute(std::span<const V, kOxides> a, V oxygens) const;

 private:
  std::array<bool, kOxides> held_;
  std::array<Index, kOxides> total_{}, before_{}, after_{};
  int total_count_ = 0, before_count_ = 0, after_count_ = 0;
  bool halogens_ = false;
};

// compute_on() for analyses whose absent oxides are +0, skipping them: the
// sums start at +0 and so are never -0, adding +0 leaves them as they are,
// and an absent oxide's atoms are +0 times the factor times its atoms per
// oxygen, always finite.  Each result is compute_on()'s, bit for bit.
template <class V>
BasicResult<V> Present::compute(std::span<const V, kOxides> a, V oxygens) const {
  BasicResult<V> r;
  checked::Checks<V> check;
  V total{};
  for (int k = 0; k < total_count_; ++k) total = total + a[total_[k]];
  r.total = check.finite(total, kLineTotal);
  r.o_f = a[F] * 0.421f;
  r.o_cl = a[CL] * 0.226f;
  r.total_a = check.finite((r.total - r.o_f) - r.o_cl, kLineTotal);

  std::array<V, kOxides> eq{};
  for (int i = 0; i < kOxides; ++i) {
    if (!held_[i]) continue;
    eq[i] = kTable[i].divisor != 0 ? a[i] / kTable[i].divisor : a[i] * kTable[i].oxygen_factor;
  }
  V s{};
  for (int k = 0; k < before_count_; ++k) s = s + eq[before_[k]];
  if (halogens_) s = s + (0.5f * eq[F] + 0.5f * eq[CL]);
  for (int k = 0; k < after_count_; ++k) s = s + eq[after_[k]];
  r.oxygen_sum = check.finite(s, kLineFactor);

  r.factor = check.divide(oxygens, s, kLineFactor);
  for (int i = 0; i < kOxides; ++i) {
    if (held_[i])
      r.atoms[i] = check.finite((eq[i] * r.factor) * kTable[i].atoms_per_oxygen, kLineAtoms);
    else
      r.atoms[i] = (V{} * r.factor) * kTable[i].atoms_per_oxygen;
  }
  check.done();
  return r;
}

}  // namespace tessera::formula

// Oxide weight percents to cations: the arithmetic the mineral formula
// programs share.  Each program keeps its own oxide table (labels, factors,
// entries in its own order) and its own summation orders; these routines take
// both as data and add in exactly the order given, in single precision, so a
// program's results follow its own written order of evaluation.
//
// A table entry is any struct with
//   std::string_view label;   column label, 5 characters, blank-padded
//   float oxygen_factor;      oxygens (or doubled oxygens) per gram
// and, where a program's table needs them,
//   float divisor;            non-zero: the amount is divided by it instead
//                             of multiplied by the oxygen factor (water and
//                             fluorine of the formula on N oxygens)
//   float atoms_per_oxygen;   for on_oxygens()
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <type_traits>

#include "core/analysis.h"
#include "core/checked.h"
#include "core/failure.h"

namespace tessera::elements {

// The amount of each table entry in `a`: the value of the last column that
// carries its label, 0 when no column does.
template <class Entry, std::size_t N>
std::array<float, N> amounts_of(const CurrentAnalysis& a, const std::array<Entry, N>& table) {
  std::array<float, N> amounts{};
  for (std::size_t i = 0; i < N; ++i) amounts[i] = a.value_of(table[i].label);
  return amounts;
}

// The routines below take the values as float, or as Lanes (core/lanes.h)
// to compute several analyses side by side with the same arithmetic.

// The oxygen proportion of each entry: amount x oxygen factor, or amount /
// divisor for an entry that has a non-zero divisor.
template <class Entry, std::size_t N, class V>
std::array<V, N> oxygen_proportions(const std::array<V, N>& amounts, const std::array<Entry, N>& table) {
  std::array<V, N> p{};
  for (std::size_t i = 0; i < N; ++i) {
    if constexpr (requires { table[i].divisor; }) {
      if (table[i].divisor != 0) {
        p[i] = amounts[i] / table[i].divisor;
        continue;
      }
    }
    p[i] = amounts[i] * table[i].oxygen_factor;
  }
  return p;
}

// start + values[order[0]] + values[order[1]] + ..., added left to right.
template <class Values, class Order, class V>
V ordered_sum(const Values& values, const Order& order, V start) {
  for (auto i : order) start = start + values[static_cast<std::size_t>(i)];
  return start;
}

template <class Values, class Order>
auto ordered_sum(const Values& values, const Order& order) {
  return ordered_sum(values, order, std::remove_cvref_t<decltype(values[0])>{});
}

// The sum of all values, first to last.
template <class V, std::size_t N>
V ordered_sum(const std::array<V, N>& values) {
  V s{};
  for (const V& v : values) s = s + v;
  return s;
}

template <std::size_t N, class V = float>
struct Normalized {
  V factor{};  // oxygens / oxygen sum
  std::array<V, N> atoms{};
};

// Atoms on `oxygens` oxygens: factor = oxygens / oxygen_sum, and each atom
// count (proportion x factor) x atoms per oxygen.  An oxygen sum of 0 fails
// with error 11 at `factor_line`; a count that overflows, with 6 at
// `atoms_line`.
template <class Entry, std::size_t N, class V>
Normalized<N, V> on_oxygens(std::type_identity_t<V> oxygens, std::type_identity_t<V> oxygen_sum,
                            const std::array<V, N>& proportions, const std::array<Entry, N>& table, int factor_line,
                            int atoms_line) {
  Normalized<N, V> n;
  n.factor = checked::divide(oxygens, oxygen_sum, factor_line);
  for (std::size_t i = 0; i < N; ++i)
    n.atoms[i] = checked::finite((proportions[i] * n.factor) * table[i].atoms_per_oxygen, atoms_line);
  return n;
}

// Which analysis of a batch a failure belongs to: "NAME (record 3)", or
// "record 3" for an analysis without a name.
std::string analysis_named(const CurrentAnalysis& a);

// Runs `compute`; a failure it raises is raised again with the same number
// and line and the analysis named in front of its detail, so the common
// error handler says which analysis of the batch failed.
template <class Compute>
auto naming_failures(const CurrentAnalysis& a, Compute&& compute) -> decltype(compute()) {
  try {
    return compute();
  } catch (const ProgramError& e) {
    fail(e.code, e.line, analysis_named(a) + ": " + e.detail);
  }
}

}  // namespace tessera::elements

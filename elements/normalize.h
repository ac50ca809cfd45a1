// Normalizing element abundances, shared by every program that draws or tables
// normalized values: factors are multipliers (the reciprocal of a reference
// abundance in ppm), a value at or below the absent limit is a marker rather
// than an abundance, and a normalized value sits on a logarithmic axis.  Pure functions over float; a zero divisor, an
// overflow or the logarithm of a value not above 0 fails through the checked
// helpers with the statement location `line`, so nothing yields inf or nan.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>

#include "core/checked.h"
#include "core/mbf.h"

namespace tessera::elements {

// A value above 0 and at most the absent limit is a marker (not analysed,
// below detection), never plotted or labelled.
inline bool is_abundance(float value) { return value > kAbsentLimit; }
// The same on Lanes: the mask of the lanes that hold a marker.
inline LaneMask marker_lanes(Lanes v) { return (v > 0.0f) & (v <= kAbsentLimit); }

template <std::size_t N>
using Values = std::array<float, N>;

// Reference abundances to factors: each non-zero value becomes its
// reciprocal, a 0 stays 0.
template <std::size_t N>
Values<N> reciprocals(const Values<N>& reference, int line) {
  Values<N> f{};
  for (std::size_t i = 0; i < N; ++i) f[i] = reference[i] == 0.0f ? 0.0f : checked::divide(1.0f, reference[i], line);
  return f;
}

// One element of normalize() on Lanes: value * factor, its check left to the
// caller through `finite`.
inline Lanes normalized(Lanes value, float factor, LaneMask& finite) {
  const Lanes n = value * factor;
  checked::keep_finite(n, finite);
  return n;
}

// value(i) * factor(i) for every element, on float or on Lanes (one
// analysis per lane, each lane the float result of its analysis).
template <class V, std::size_t N>
std::array<V, N> normalize(const std::array<V, N>& v, const Values<N>& f, int line) {
  std::array<V, N> n;  // every value written below
  if constexpr (std::is_same_v<V, Lanes>) {
    // One check for all elements, as every element fails the same way.
    LaneMask finite = ~LaneMask{};
    for (std::size_t i = 0; i < N; ++i) n[i] = normalized(v[i], f[i], finite);
    checked::check_finite(finite, line);
  } else {
    for (std::size_t i = 0; i < N; ++i) n[i] = checked::finite(v[i] * f[i], line);
  }
  return n;
}

// Mineral/matrix factors for mineral values M, rock values R and the modal
// fraction F of the mineral: (1 - F) / (R(i) - M(i) * F), or 0 where R(i) is 0.
// R(i) = M(i) * F fails as a division by zero.
template <std::size_t N>
Values<N> mineral_matrix_factors(const Values<N>& mineral, const Values<N>& rock, float fraction, int line) {
  Values<N> f{};
  for (std::size_t i = 0; i < N; ++i) {
    if (rock[i] == 0.0f) continue;
    const float t = 1.0f - fraction;
    float u = checked::finite(mineral[i] * fraction, line);
    u = checked::finite(rock[i] - u, line);
    f[i] = checked::divide(t, u, line);
  }
  return f;
}

// The y pixel of a value on the logarithmic axis with decade spacing D and
// value 1 at y = B: (ln v / ln 10) * (-D) + B.  A value not above 0 fails.
float log_axis_y(float value, int decade, int baseline, int line);

}  // namespace tessera::elements

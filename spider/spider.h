// The multi-element (spider) computation: 19 incompatible elements of an
// analysis in diagram order, K, P and Ti converted from their oxides in
// weight percent to ppm of the element, and normalized with the built-in
// chondrite factors.  Pure functions over float; an overflow fails through
// the checked helpers with a detail naming the analysis, so no table shows
// inf or nan.
#pragma once

#include <array>
#include <string_view>

#include "elements/normalize.h"

namespace tessera {
struct CurrentAnalysis;
}

namespace tessera::spider {

inline constexpr int kElements = 19;

struct SpiderElement {
  std::string_view label;               // column label looked up, 5 characters
  float to_ppm;                         // oxide weight % to element ppm; 0: held as ppm
  std::string_view abundance_template;  // of the abundance table
  std::string_view symbol;              // diagram label
  int label_column;                     // of the diagram label on row 25
};

// Rb, Ba, Th, K, Nb, Ta, La, Ce, Sr, Nd, P, Sm, Zr, Hf, Ti, Tb, Y, Tm, Yb:
// the diagram order, element k at x = 100 + 25 k.
extern const std::array<SpiderElement, kElements> kTable;

// Element values in table order: ppm, or normalized.
using SpiderValues = elements::Values<kElements>;
// Multipliers in table order: the reciprocal of a chondrite abundance in ppm.
using NormalizationFactors = elements::Values<kElements>;
extern const NormalizationFactors kNormalizationFactors;

// Statement locations shown by the error handler.
inline constexpr int kConvertLine = 6110;
inline constexpr int kNormalizeLine = 6130;
inline constexpr int kLogAxisLine = 6170;

// All 19 values 0, then each column whose label is an element's label gives
// that element its value (of two equal labels the later column), K2O, P2O5
// and TiO2 multiplied into ppm of K, P and Ti.  A marker (below detection,
// not analysed) stays the marker it is: it is no abundance in ppm either.
SpiderValues extract(const CurrentAnalysis& a);

// extract() of values already bound in table order (value k that of element
// k's label); `name` is the analysis a failure names.
SpiderValues in_ppm(const SpiderValues& values, std::string_view name);

// value(k) * factor(k) for every element; `name` is the analysis a failure
// names.
SpiderValues normalize(const SpiderValues& ppm, std::string_view name);

// in_ppm() and normalize() on Lanes, one analysis per lane: a failure in any
// lane fails the whole value, naming no analysis.
using SpiderLanes = std::array<Lanes, kElements>;
SpiderLanes in_ppm(const SpiderLanes& values);
SpiderLanes normalize(const SpiderLanes& ppm);

// Element k of in_ppm() on Lanes, the check of its conversion left to the
// caller: a lane whose conversion overflowed is cleared in `finite`.  With
// normalize() on its own element's factor, it lets a table of analyses run
// element by element, one column at a time.
inline Lanes in_ppm(int k, Lanes x, LaneMask& finite) {
  const float to_ppm = kTable[static_cast<std::size_t>(k)].to_ppm;
  if (to_ppm == 0.0f) return x;
  const Lanes v = elements::marker_lanes(x) ? x : x * to_ppm;
  checked::keep_finite(v, finite);
  return v;
}

// The x pixel of element k.
inline float element_x(int k) { return 100.0f + 25.0f * static_cast<float>(k); }

}  // namespace tessera::spider

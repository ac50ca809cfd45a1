/*
 * Sums, ratios and packs the 13 rare-earth values, for one analysis as floats or several as Lanes.
 * Sums and divisions are checked under their own statement locations. The La/Lu forms also take
 * the analysed values, because a factor could hide a marker.
 */
#include "rareearth/ree.h"

#include <limits>

#include "elements/normalize.h"
#include "core/checked.h"
#include "core/mbf.h"

namespace tessera::rareearth {

namespace {

template <class V, class Values>
V sum_of(const Values& v) {
  V s{};
  for (const V& x : v) s = checked::finite(s + x, kSumLine);
  return s;
}

}  // namespace

float sum_ree(const ReeValues& v) { return sum_of<float>(v); }
Lanes sum_ree(const ReeLanes& v) { return sum_of<Lanes>(v); }

std::optional<float> la_lu(const ReeValues& analysed, const ReeValues& normalized) {
  constexpr int la = 0, lu = kElements - 1;
  // Tested before the markers, so an analysis with Lu 0 fails even when its La is a marker.
  if (normalized[lu] == 0.0f) fail(error::kDivisionByZero, kLaLuLine, "division by zero");
  auto marker = [](float v) { return v > 0.0f && !elements::is_abundance(v); };
  if (marker(analysed[la]) || marker(analysed[lu])) return std::nullopt;
  return checked::divide(normalized[la], normalized[lu], kLaLuLine);
}

Lanes la_lu(const ReeLanes& analysed, const ReeLanes& normalized) {
  constexpr int la = 0, lu = kElements - 1;
  if (!every_lane(normalized[lu] != 0.0f)) fail(error::kDivisionByZero, kLaLuLine, "division by zero");
  const Lanes ratio = checked::divide(normalized[la], normalized[lu], kLaLuLine);
  const LaneMask none = elements::marker_lanes(analysed[la]) | elements::marker_lanes(analysed[lu]);
  // Chosen lane by lane, after the division has run in marker lanes too.
  return none ? Lanes{} + std::numeric_limits<float>::quiet_NaN() : ratio;
}

std::string pack(const NormalizationFactors& f) {
  std::string bytes;
  for (float x : f) append_mbf(bytes, x, kPackLine);
  return bytes;
}

NormalizationFactors unpack(std::string_view bytes) {
  NormalizationFactors f{};
  // Stops at the first factor without its four bytes: 10 bytes fill two, the rest stay 0.
  for (int i = 0; i < kElements && bytes.size() >= 4u * (i + 1); ++i) f[i] = mbf_to_float(bytes.substr(4u * i, 4));
  return f;
}

}  // namespace tessera::rareearth

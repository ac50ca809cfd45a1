// The rare-earth-element computation of this program: the shared element
// table and normalizations with this program's statement locations, the SUM
// REE and CN LA/LU columns and the packed form of entered factors.  Pure
// functions over float; a zero divisor, an overflow or the logarithm of a
// value not above 0 throws ProgramError through the checked helpers, so
// nothing yields inf or nan.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "elements/rare_earths.h"

namespace tessera::rareearth {

inline constexpr int kElements = elements::kRareEarths;
inline const std::array<elements::RareEarth, kElements>& kTable = elements::kRareEarthTable;
using elements::NormalizationFactors;
using elements::ReeValues;
inline const NormalizationFactors& kDefaultFactors = elements::kChondriteFactors;

// Statement locations shown by the error handler.
inline constexpr int kSumLine = 5210;
inline constexpr int kReciprocalLine = 5220;
inline constexpr int kNormalizeLine = 5230;
inline constexpr int kLaLuLine = 5240;
inline constexpr int kMineralFactorLine = 5260;
inline constexpr int kPackLine = 5270;
inline constexpr int kLogAxisLine = 5310;

// All 13 values 0, then each column whose label is an element's label gives
// that element its value; of two equal labels the later column wins.
inline ReeValues extract(const CurrentAnalysis& a) { return elements::extract_rare_earths(a); }

// SUM REE: the 13 raw values added in table order.
float sum_ree(const ReeValues& v);

inline NormalizationFactors reciprocals(const ReeValues& chondrite) {
  return elements::reciprocals(chondrite, kReciprocalLine);
}
inline ReeValues normalize(const ReeValues& v, const NormalizationFactors& f) {
  return elements::normalize(v, f, kNormalizeLine);
}
inline NormalizationFactors mineral_matrix_factors(const ReeValues& mineral, const ReeValues& rock, float fraction) {
  return elements::mineral_matrix_factors(mineral, rock, fraction, kMineralFactorLine);
}
inline float log_axis_y(float value, int decade, int baseline) {
  return elements::log_axis_y(value, decade, baseline, kLogAxisLine);
}

// CN LA/LU of an analysis: normalized La / normalized Lu.  A normalized Lu
// of 0 fails (division by zero); otherwise, when the analysed La or Lu is a
// marker (not analysed or below detection) there is no ratio to show: nullopt.
std::optional<float> la_lu(const ReeValues& analysed, const ReeValues& normalized);

// sum_ree(), normalize() and la_lu() on Lanes, one analysis per lane: a
// failure in any lane fails the whole value (for CN LA/LU, also an overflow
// in a lane whose La or Lu is a marker, where it is NaN).
using ReeLanes = std::array<Lanes, kElements>;
Lanes sum_ree(const ReeLanes& v);
inline ReeLanes normalize(const ReeLanes& v, const NormalizationFactors& f) {
  return elements::normalize(v, f, kNormalizeLine);
}
Lanes la_lu(const ReeLanes& analysed, const ReeLanes& normalized);

// The 13 factors as 13 MBF singles (52 bytes), and back.
std::string pack(const NormalizationFactors& f);
NormalizationFactors unpack(std::string_view bytes);

}  // namespace tessera::rareearth

// MBF single: the 4-byte real of every value block.
//
//   byte 0  mantissa bits 7..0
//   byte 1  mantissa bits 15..8
//   byte 2  bit 7 sign (1 = negative), bits 6..0 mantissa bits 22..16
//   byte 3  exponent e; e = 0 is the value 0 whatever the other bytes hold
//
// For e != 0 the value is (1 + m / 2^23) * 2^(e - 129): the IEEE biased
// exponent plus 2, with the sign moved into byte 2.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessera {

using MbfBytes = std::array<std::uint8_t, 4>;

// The marker values of the analysis data file.
inline constexpr float kBelowDetection = 1e-30f;                // shown "BDL"
inline const float kNotAnalysed = 9.999999e-31f;                // shown "NA ", one unit below 1E-30
inline constexpr float kAbsentLimit = 1e-28f;                   // diagrams: at or below is absent

float mbf_to_float(const MbfBytes& b);
float mbf_to_float(std::string_view four_bytes);

// nullopt when the value cannot be held: infinite, NaN, or of magnitude 2^127
// or more.  Values below 2^-128 in magnitude become 0.
std::optional<MbfBytes> float_to_mbf(float value);

// Appends the MBF bytes of `value`; a value that cannot be held throws
// ProgramError 6 (overflow) at `line`.
void append_mbf(std::string& block, float value, int line = 0);

}  // namespace tessera

/*
 * Converts between IEEE singles and four-byte MBF values by moving bits: the 23 mantissa bits stay
 * as they are, the exponent shifts by 2 and the sign changes place. Reading accepts any four
 * bytes, while writing can refuse a value, which append_mbf turns into a failure.
 */
#include "core/mbf.h"

#include <bit>
#include <cmath>

#include "core/failure.h"

namespace tessera {

float mbf_to_float(const MbfBytes& b) {
  int e = b[3];
  if (e == 0) return 0.0f;
  std::uint32_t mantissa = (static_cast<std::uint32_t>(b[2] & 0x7F) << 16) |
                           (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
  bool negative = (b[2] & 0x80) != 0;
  int ieee_exponent = e - 2;
  // From e = 3 up the IEEE exponent is at least 1, so the bits fit a normal single: e = 129 with
  // mantissa 0 gives exponent 127, the value 1.
  float v;
  if (ieee_exponent >= 1) {
    std::uint32_t bits = (negative ? 0x80000000u : 0u) | (static_cast<std::uint32_t>(ieee_exponent) << 23) | mantissa;
    v = std::bit_cast<float>(bits);
  } else {
    // e = 1 or 2: below the smallest normal single; held as a subnormal.
    v = std::ldexp(1.0f + static_cast<float>(mantissa) / 8388608.0f, e - 129);
    if (negative) v = -v;
  }
  return v;
}

// Missing bytes count as 0, and the exponent comes last, so a text shorter than four bytes reads
// as 0.
float mbf_to_float(std::string_view s) {
  MbfBytes b{};
  for (int i = 0; i < 4 && i < static_cast<int>(s.size()); ++i) b[i] = static_cast<std::uint8_t>(s[i]);
  return mbf_to_float(b);
}

std::optional<MbfBytes> float_to_mbf(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  bool negative = (bits & 0x80000000u) != 0;
  int exponent = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t mantissa = bits & 0x7FFFFF;
  if (exponent == 0) {
    // Negative zero also ends here and loses its sign.
    if (mantissa == 0) return MbfBytes{0, 0, 0, 0};
    // Subnormal single: normalise; MBF reaches down to 2^-128.
    int shift = 0;
    // Ends because the mantissa is not 0; each step moves the leading one towards the implicit bit
    // 23. 2^-128 (0x200000) takes two steps and gets e = 1, the smallest exponent that is not
    // zero.
    while ((mantissa & 0x800000u) == 0) {
      mantissa <<= 1;
      ++shift;
    }
    mantissa &= 0x7FFFFF;
    int e = 3 - shift;  // an IEEE exponent of 1 - shift, plus 2
    if (e < 1) return MbfBytes{0, 0, 0, 0};
    return MbfBytes{static_cast<std::uint8_t>(mantissa & 0xFF), static_cast<std::uint8_t>((mantissa >> 8) & 0xFF),
                    static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0)),
                    static_cast<std::uint8_t>(e)};
  }
  int e = exponent + 2;
  // The exponent byte ends at 255, so the IEEE exponent 254 (2^127 and up) does not fit.
  if (e > 255) return std::nullopt;
  return MbfBytes{static_cast<std::uint8_t>(mantissa & 0xFF), static_cast<std::uint8_t>((mantissa >> 8) & 0xFF),
                  static_cast<std::uint8_t>(((mantissa >> 16) & 0x7F) | (negative ? 0x80 : 0)),
                  static_cast<std::uint8_t>(e)};
}

void append_mbf(std::string& block, float value, int line) {
  std::optional<MbfBytes> b = float_to_mbf(value);
  // Checked before the first byte is appended, so a refused value leaves the block unchanged.
  if (!b) fail(error::kOverflow, line, "a value too large to store");
  for (std::uint8_t x : *b) block += static_cast<char>(x);
}

}  // namespace tessera

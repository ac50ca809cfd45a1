/*
 * Turns number texts into singles and reals into bounded integers, returning nullopt for whatever
 * does not fit.
 */
#include "core/numbers.h"
#include "core/text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tessera {

// Checks the form itself and copies it to `c` with the exponent letter as "e", since strtof knows
// no "D": "1.5D2" becomes "1.5e2", 150. Forms strtof alone would take, such as "inf" or
// hexadecimal, are refused.
std::optional<float> parse_number(std::string_view text) {
  std::string t = trimmed(text);
  if (t.empty()) return 0.0f;
  std::string c;
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') c += t[i++];
  bool digits = false;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
    c += t[i++];
    digits = true;
  }
  if (i < t.size() && t[i] == '.') {
    c += t[i++];
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      c += t[i++];
      digits = true;
    }
  }
  // A lone sign or point is no number.
  if (!digits) return std::nullopt;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    std::string e = "e";
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) e += t[i++];
    bool ed = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
      e += t[i++];
      ed = true;
    }
    if (!ed) return std::nullopt;
    c += e;
  }
  if (i != t.size()) return std::nullopt;
  float v = std::strtof(c.c_str(), nullptr);
  if (!std::isfinite(v)) return std::nullopt;  // too large for a single
  return v;
}

std::optional<int> whole_number(double value, int low, int high) {
  // Compared before rounding, so that nothing outside the range of an int is
  // ever rounded or converted.
  if (!(value >= low - 1.0 && value <= high + 1.0)) return std::nullopt;
  const double r = std::nearbyint(value);
  // The first test lets through up to one beyond each limit, so the rounded value is tested again:
  // with high = 100, 100.5 gives 100, but 100.6 gives 101 and is refused.
  if (r < low || r > high) return std::nullopt;
  return static_cast<int>(r);
}

}  // namespace tessera

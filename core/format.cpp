#include "core/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tessera {

namespace {

// Every double is exact with this many decimals: its smallest step is 2^-1074.
constexpr int kExactDecimals = 1074;

// Room for a magnitude in fixed notation: the 309 whole digits of the largest
// double, the point and the exact decimals.
using DigitBuffer = std::array<char, 309 + 1 + kExactDecimals + 8>;

// A magnitude rounded to its decimals: the text in the buffer, then as many
// zeros again (decimals past the exact ones, which are all 0).
struct Rounded {
  std::string_view text;
  std::size_t zeros = 0;
  bool nonzero() const { return text.find_first_of("123456789") != std::string_view::npos; }
};

// A finite magnitude above 0 as m * 2^e exactly, m a whole number below 2^53.
struct Binary {
  std::uint64_t m;
  int e;
};
Binary binary(double mag) {
  const auto bits = std::bit_cast<std::uint64_t>(mag);
  const int biased = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};  // subnormal
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// True when `mag` (finite, above 0) lies exactly halfway between two values
// of `decimals` decimals: mag * 2 * 10^decimals is then an odd whole number,
// which is when the lowest set bit of mag is worth 2^-(decimals + 1).
bool exact_half(double mag, int decimals) {
  const Binary b = binary(mag);
  return b.e + std::countr_zero(b.m) == -(decimals + 1);
}

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                          100000, 1000000, 10000000, 100000000, 1000000000};

// The common case in whole numbers: a magnitude below 2^33 to at most 9
// decimals.  mag = m * 2^-s exactly, so mag * 10^d = m * 10^d / 2^s, which
// 128 bits hold (m < 2^53, 10^d < 2^30); the remainder of the division tells
// a half exactly.  The result is below 2^63.  Returns the end of the text.
char* round_small(double mag, int decimals, char* first, char* last) {
  const Binary b = binary(mag);
  const int shift = -b.e;  // at least 20 below 2^33
  std::uint64_t q = 0;
  if (shift < 120) {
    const unsigned __int128 n = static_cast<unsigned __int128>(b.m) * kPowersOfTen[decimals];
    q = static_cast<std::uint64_t>(n >> shift);
    const unsigned __int128 rest = n & ((static_cast<unsigned __int128>(1) << shift) - 1);
    if (rest >= static_cast<unsigned __int128>(1) << (shift - 1)) ++q;  // halves away from zero
  }  // else mag * 10^d is below 2^-10: it rounds to 0
  // The digits of q with at least one before the point, then the point.
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, q).ptr;
  std::size_t n = static_cast<std::size_t>(end - digits);
  const std::size_t d = static_cast<std::size_t>(decimals);
  char* out = first;
  for (std::size_t pad = n <= d ? d + 1 - n : 0; pad > 0 && out < last; --pad) *out++ = '0';
  const std::size_t whole = static_cast<std::size_t>(out - first) + n - d;
  out = std::copy(digits, end, out);
  if (d == 0) return out;
  std::memmove(first + whole + 1, first + whole, d);
  first[whole] = '.';
  return out + 1;
}

// |value| rounded to `decimals` places, halves away from zero, as "W" or
// "W.F", in `buf`.
Rounded round_magnitude(double value, int decimals, DigitBuffer& buf) {
  const double mag = std::fabs(value);
  const int exact = std::min(decimals, kExactDecimals);
  char* const first = buf.data();
  char* const last = first + buf.size();
  char* end = nullptr;
  if (mag > 0 && mag < 0x1p33 && decimals <= 9) {
    end = round_small(mag, decimals, first, last);
  } else if (std::isfinite(mag) && mag > 0 && exact_half(mag, exact)) {
    // The exact value ends in a 5 one place further: drop it and count one
    // up, away from zero (std::to_chars alone takes such a tie to the even
    // neighbour).
    end = std::to_chars(first, last, mag, std::chars_format::fixed, exact + 1).ptr - 1;
    if (exact == 0) --end;  // the point before the 5
    for (char* d = end;;) {
      if (d == first) {
        std::memmove(first + 1, first, static_cast<std::size_t>(end - first));
        *first = '1';
        ++end;
        break;
      }
      --d;
      if (*d == '.') continue;
      if (*d != '9') {
        ++*d;
        break;
      }
      *d = '0';
    }
  } else {
    end = std::to_chars(first, last, mag, std::chars_format::fixed, exact).ptr;
  }
  return {std::string_view(first, static_cast<std::size_t>(end - first)),
          static_cast<std::size_t>(decimals - exact)};
}

// A number field of `before` positions before the point and `decimals` after
// (no point when decimals < 0), appended to `out`.
void append_number_field(std::string& out, double value, int before, int decimals) {
  DigitBuffer buf;
  const Rounded r = round_magnitude(value, std::max(decimals, 0), buf);
  std::string_view body = r.text;
  const bool negative = std::signbit(value) && r.nonzero();
  const std::size_t width = static_cast<std::size_t>(before + (decimals >= 0 ? 1 + decimals : 0));
  std::size_t length = (negative ? 1 : 0) + body.size() + r.zeros;
  // The "0" before the point of a value below 1 is shown only where the
  // field has a position for it and room.
  if (body.size() > 1 && body[0] == '0' && body[1] == '.' && (before == 0 || length > width)) {
    body.remove_prefix(1);
    --length;
  }
  if (length > width)
    out += '%';
  else
    out.append(width - length, ' ');
  if (negative) out += '-';
  out.append(body);
  out.append(r.zeros, '0');
}

bool may_open_field(char c) { return c == '#' || c == '.' || c == '&' || c == '!' || c == '\\'; }

// One past the closing backslash of a fixed text field whose opening
// backslash stands at `i`, or 0 when none opens there.
std::size_t fixed_text_end(std::string_view t, std::size_t i) {
  const std::size_t j = t.find_first_not_of(' ', i + 1);
  return j < t.size() && t[j] == '\\' ? j + 1 : 0;
}

}  // namespace

std::string round_half_away(double value, int decimals) {
  DigitBuffer buf;
  const Rounded r = round_magnitude(value, decimals, buf);
  std::string out;
  if (std::signbit(value) && r.nonzero()) out += '-';
  out.append(r.text);
  out.append(r.zeros, '0');
  return out;
}

std::string format_number_field(double value, int hashes_before, int decimals) {
  std::string out;
  append_number_field(out, value, hashes_before, decimals);
  return out;
}

std::string format_using(std::string_view t, std::span<const Item> items) {
  std::string out;
  out.reserve(t.size() + 16);
  std::size_t next = 0;
  for (;;) {
    bool has_field = false;
    for (std::size_t i = 0; i < t.size();) {
      const char c = t[i];
      enum { kNumber, kWholeText, kFixedText, kFirstChar } kind;
      int before = 0, decimals = -1;
      std::size_t width = 0;
      if (c == '#' || (c == '.' && i + 1 < t.size() && t[i + 1] == '#')) {
        kind = kNumber;
        for (; i < t.size() && t[i] == '#'; ++i) ++before;
        if (i + 1 < t.size() && t[i] == '.' && t[i + 1] == '#') {
          decimals = 0;
          for (++i; i < t.size() && t[i] == '#'; ++i) ++decimals;
        }
      } else if (c == '&') {
        kind = kWholeText;
        ++i;
      } else if (c == '!') {
        kind = kFirstChar;
        ++i;
      } else if (c == '\\' && fixed_text_end(t, i) != 0) {
        kind = kFixedText;
        width = fixed_text_end(t, i) - i;
        i += width;
      } else {
        // Copied as it stands, up to the next character that may start a field.
        std::size_t end = i + 1;
        while (end < t.size() && !may_open_field(t[end])) ++end;
        out.append(t.substr(i, end - i));
        i = end;
        continue;
      }
      has_field = true;
      // Output stops at the first field for which no item is left, once at
      // least one item has been used.
      if (next >= items.size() && (next > 0 || !items.empty())) return out;
      const Item* item = next < items.size() ? &items[next] : nullptr;
      ++next;
      const double* num = item ? std::get_if<double>(item) : nullptr;
      const std::string* str = item ? std::get_if<std::string>(item) : nullptr;
      const std::string_view text = str ? std::string_view(*str) : std::string_view();
      switch (kind) {
        case kNumber: append_number_field(out, num ? *num : 0.0, before, decimals); break;
        case kWholeText: out.append(text); break;
        case kFixedText:
          out.append(text.substr(0, width));
          out.append(width - std::min(width, text.size()), ' ');
          break;
        case kFirstChar: out += text.empty() ? ' ' : text[0]; break;
      }
    }
    if (!has_field || next >= items.size()) return out;
  }
}

std::string plain_number(float value) {
  if (value == 0.0f) return " 0 ";
  std::string sign = value < 0 ? "-" : " ";
  // Seven significant digits, correctly rounded from the exact value.
  char buf[32];
  char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                            std::chars_format::scientific, 6).ptr;
  std::string s(buf, end);  // d.dddddde[+-]XX
  std::size_t epos = s.find('e');
  std::string digits = s.substr(0, 1) + s.substr(2, epos - 2);
  int exponent = std::atoi(s.c_str() + epos + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int nd = static_cast<int>(digits.size());
  std::string body;
  // Digits the fixed form needs: from the first significant or leading-zero
  // position after the point to the last significant digit.
  int fixed_digits = exponent >= 0 ? std::max(nd, exponent + 1) : nd - exponent - 1;
  if (fixed_digits <= 7) {
    if (exponent >= 0) {
      if (nd <= exponent + 1) {
        body = digits + std::string(static_cast<std::size_t>(exponent + 1 - nd), '0');
      } else {
        body = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
      }
    } else {
      body = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    body = digits.substr(0, 1);
    if (nd > 1) body += "." + digits.substr(1);
    const int e = std::abs(exponent);
    body += exponent < 0 ? "E-" : "E+";
    if (e < 10) body += '0';
    body += std::to_string(e);
  }
  return sign + body + " ";
}

std::string plain_integer(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

int centred_column(int text_length, int free_width) {
  return static_cast<int>(std::nearbyint((free_width - text_length) / 2.0));
}

}  // namespace tessera

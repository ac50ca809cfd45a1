/*
 * Turns numbers and text into fixed-width fields and plain number text in the style of BASIC's
 * PRINT USING and PRINT. format_using() splits a template into literals and fields, then fills
 * them from the items in order. Number fields go through format_number_field(), which leaves the
 * rounding to round_half_away() and settles width, sign and leading zero itself. plain_number()
 * takes a separate path and chooses between fixed and exponent form.
 */
#include "framework/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tessera {

// Rounds the exact stored value, not its short decimal form. With two decimals 0.125 is a true
// half and gives 0.13, while 1.005 is stored slightly below the half and gives 1.00. The value
// must be finite and decimals at least 0.
std::string round_half_away(double value, int decimals) {
  bool negative = std::signbit(value);
  double mag = std::fabs(value);
  // The exact expansion of a double has as many fraction digits as it has
  // fraction bits (at most 1074); printing that many shows every value
  // exactly, so the rounding below sees true halves.
  int exponent = 0;
  std::frexp(mag, &exponent);
  int exact_digits = std::clamp(53 - exponent, 0, 1074);
  // At least one digit more than asked for is printed, so the digit that decides the rounding
  // exists.
  int precision = std::max(decimals + 1, exact_digits);
  static thread_local std::vector<char> buf(1500);
  int n = std::snprintf(buf.data(), buf.size(), "%.*f", precision, mag);
  std::string s(buf.data(), static_cast<std::size_t>(n));
  std::size_t point = s.find('.');
  std::string whole = s.substr(0, point);
  std::string frac = s.substr(point + 1);
  bool round_up = frac[static_cast<std::size_t>(decimals)] >= '5';
  std::string digits = whole + frac.substr(0, static_cast<std::size_t>(decimals));
  // The carry runs through the digits with the point taken out. For 9.996 at two decimals, 999
  // becomes 000, a 1 goes in front, and the point returns two places from the end: 10.00.
  if (round_up) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i];
  }
  std::size_t whole_len = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, whole_len);
  if (decimals > 0) out += "." + digits.substr(whole_len);
  // A value that rounds to zero loses its minus: -0.001 at two decimals is 0.00.
  bool nonzero = out.find_first_of("123456789") != std::string::npos;
  if (negative && nonzero) out.insert(out.begin(), '-');
  return out;
}

std::string format_number_field(double value, int hashes_before, int decimals) {
  int width = hashes_before + (decimals >= 0 ? 1 + decimals : 0);
  std::string s = round_half_away(value, decimals < 0 ? 0 : decimals);
  // s is "[-]W[.F]"; strip the leading 0 of a value below 1 when the field has
  // no digit position before the point.
  bool negative = !s.empty() && s[0] == '-';
  std::string body = negative ? s.substr(1) : s;
  if (hashes_before == 0 && body.size() > 1 && body[0] == '0' && body[1] == '.') body.erase(0, 1);
  std::string out = (negative ? "-" : "") + body;
  if (static_cast<int>(out.size()) > width && body.size() > 1 && body[0] == '0' && body[1] == '.') {
    // The "0" before the point is shown only where the field has room for it.
    body.erase(0, 1);
    out = (negative ? "-" : "") + body;
  }
  // A number that does not fit is printed in full behind a percent sign, wider than its field:
  // 123.456 in "##.###" gives %123.456.
  if (static_cast<int>(out.size()) > width) return "%" + out;
  return std::string(static_cast<std::size_t>(width) - out.size(), ' ') + out;
}

namespace {

struct Field {
  enum Kind { kLiteral, kNumber, kWholeText, kFixedText, kFirstChar } kind;
  std::string text;  // literal text
  // decimals of -1 means a field without a point.
  int before = 0, decimals = -1, width = 0;
};

std::vector<Field> parse_template(std::string_view t) {
  std::vector<Field> fields;
  std::string literal;
  // Text gathered so far has to be stored before the next field, or the two would change places.
  auto flush = [&] {
    if (!literal.empty()) fields.push_back({Field::kLiteral, literal});
    literal.clear();
  };
  for (std::size_t i = 0; i < t.size();) {
    char c = t[i];
    // A point starts or continues a number only when a # follows it; otherwise it remains literal
    // text, as in "##." at the end of a sentence.
    bool number_start = c == '#' || (c == '.' && i + 1 < t.size() && t[i + 1] == '#');
    if (number_start) {
      flush();
      Field f{Field::kNumber, ""};
      while (i < t.size() && t[i] == '#') {
        ++f.before;
        ++i;
      }
      if (i < t.size() && t[i] == '.' && i + 1 < t.size() && t[i + 1] == '#') {
        ++i;
        f.decimals = 0;
        while (i < t.size() && t[i] == '#') {
          ++f.decimals;
          ++i;
        }
      }
      fields.push_back(f);
    } else if (c == '&') {
      flush();
      fields.push_back({Field::kWholeText, ""});
      ++i;
    } else if (c == '!') {
      flush();
      fields.push_back({Field::kFirstChar, ""});
      ++i;
    } else if (c == '\\') {
      // Only blanks may stand between the two backslashes, and both count towards the width: with
      // two blanks the field is four wide. A backslash without its partner is literal.
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') {
        flush();
        Field f{Field::kFixedText, ""};
        f.width = static_cast<int>(j - i + 1);
        fields.push_back(f);
        i = j + 1;
      } else {
        literal += c;
        ++i;
      }
    } else {
      literal += c;
      ++i;
    }
  }
  flush();
  return fields;
}

}  // namespace

// The template starts over while items remain, so "#, " with 1 and 2 gives "1, 2, ". An item of
// the wrong kind prints as 0 in a number field and as empty text in a text field.
std::string format_using(std::string_view tmpl, const std::vector<Item>& items) {
  std::vector<Field> fields = parse_template(tmpl);
  bool has_field = false;
  // Literals use up no items, so without this flag a template of plain text would repeat forever.
  for (const Field& f : fields) has_field |= f.kind != Field::kLiteral;
  std::string out;
  std::size_t next = 0;
  do {
    for (const Field& f : fields) {
      if (f.kind == Field::kLiteral) {
        out += f.text;
        continue;
      }
      // Output stops at the first field for which no item is left, once at
      // least one item has been used.
      if (next >= items.size() && (next > 0 || !items.empty())) return out;
      const Item* item = next < items.size() ? &items[next] : nullptr;
      ++next;
      const double* num = item ? std::get_if<double>(item) : nullptr;
      const std::string* str = item ? std::get_if<std::string>(item) : nullptr;
      std::string text = str ? *str : "";
      switch (f.kind) {
        case Field::kNumber: out += format_number_field(num ? *num : 0.0, f.before, f.decimals); break;
        case Field::kWholeText: out += text; break;
        case Field::kFixedText: {
          std::string s = text.substr(0, static_cast<std::size_t>(f.width));
          s.resize(static_cast<std::size_t>(f.width), ' ');
          out += s;
          break;
        }
        case Field::kFirstChar: out += text.empty() ? " " : text.substr(0, 1); break;
        case Field::kLiteral: break;
      }
    }
  } while (has_field && next < items.size());
  return out;
}

std::string plain_number(float value) {
  // Negative zero also ends here, so it prints without a minus.
  if (value == 0.0f) return " 0 ";
  std::string sign = value < 0 ? "-" : " ";
  // Seven significant digits, correctly rounded from the exact value.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
  std::string s = buf;  // d.dddddde[+-]XX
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
      // The digits end before the point, so zeros fill up: 15 with exponent 3 becomes 1500.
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
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body += e;
  }
  return sign + body + " ";
}

std::string plain_integer(long value) {
  return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

// In the default rounding mode halves go to the even column: 5 spare columns give 2, and 7 give 4.
int centred_column(int text_length, int free_width) {
  return static_cast<int>(std::nearbyint((free_width - text_length) / 2.0));
}

}  // namespace tessera

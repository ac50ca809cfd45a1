// Output templates and number forms, shared by screen and printer.  Pure string
// functions.
//
// Template fields: a run of "#" with at most one "." (number, rounded halves
// away from zero on the exact binary value, right-aligned; "%" + the number
// when it does not fit), "&" (whole text), "\  \" (fixed text of n + 2
// characters, "\\" for 2), "!" (first character).  Other characters are copied.
// Items fill the fields from left to right; when items remain after the last
// field the template starts again, as the old print-using statement did.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tessera {

using Item = std::variant<double, std::string>;

// Formats `items` through `tmpl`.  A float item must be passed as float (it is
// widened exactly).  A text given to a number field, or a number to a text
// field, is formatted as an empty value.  Numbers are formatted in a fixed
// buffer: the only allocation is the growth of the result.
std::string format_using(std::string_view tmpl, std::span<const Item> items);
inline std::string format_using(std::string_view tmpl, const std::vector<Item>& items) {
  return format_using(tmpl, std::span<const Item>(items));
}
inline std::string format_using(std::string_view tmpl, std::initializer_list<Item> items) {
  return format_using(tmpl, std::span<const Item>(items.begin(), items.size()));
}

// A single number field: `hashes_before` digit positions before the point,
// `decimals` after (no point when decimals < 0).
std::string format_number_field(double value, int hashes_before, int decimals);

// The plain number form of a single-precision real: " " or "-", at most 7
// significant digits, no leading zero (".5"), no trailing zeros, exponent form
// ("1E-30", "1.5E+08") when the fixed form would need more than 7 digits; then
// one blank.
std::string plain_number(float value);
// A whole number printed without a template: the same leading and trailing blank.
std::string plain_integer(long value);

// (free_width - text_length) / 2 rounded to the nearest whole number, halves
// to even.
int centred_column(int text_length, int free_width = 80);

// The exact decimal expansion of `value` rounded to `decimals` places, halves
// away from zero; no exponent.  "-" only for a value that stays non-zero.
std::string round_half_away(double value, int decimals);

}  // namespace tessera

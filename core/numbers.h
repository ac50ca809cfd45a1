// The number form of typed answers and text fields: what a typed "12", "-.5",
// "1E-3" or "1.5D2" is worth as a single.  Pure; used by line input and by
// the readers of text files.
#pragma once

#include <optional>
#include <string_view>

namespace tessera {

// The value of a number text, blanks around it ignored; an empty text is 0;
// nullopt when the text is not a number or too large for a single.
std::optional<float> parse_number(std::string_view text);

// The whole number nearest `value` (halves to even, as the old rounding to an
// integer did) when it lies from `low` to `high`; nullopt otherwise, NaN and
// infinities included.  A number read from outside (a file, a typed answer)
// goes through this before it becomes an integer, so a count such as 1E10 is
// refused instead of being converted with an undefined result.
std::optional<int> whole_number(double value, int low, int high);

}  // namespace tessera

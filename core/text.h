// Text files as editors on other systems write them.  Header only; part of
// what pure computation may use.
#pragma once

#include <string>
#include <string_view>

namespace tessera {

// `text` without a leading UTF-8 byte-order mark (EF BB BF).  Many editors put
// one at the start of a text file; it is no part of the file's first line.
inline std::string_view without_byte_order_mark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// `text` without its leading and trailing blanks: spaces, unless `blanks`
// names others (a tab or a line end is part of the text otherwise).
inline std::string trimmed(std::string_view text, std::string_view blanks = " ") {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace tessera

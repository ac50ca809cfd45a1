// Names, codes and labels between a data file and Python: code page 437
// bytes in the file, Unicode text in Python.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/cp437.h"

namespace tessera::python {

// Sample names, codes and labels are code page 437 text in a file, as on the
// old screen and printer, and Unicode in Python: each byte is its character
// of the code page (0 stays U+0000, so that every name reads back to its
// bytes), and a character without a code page form cannot be written.
inline std::string text_of(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) append_utf8(out, b == 0 ? U'\0' : cp437_to_unicode(b));
  return out;
}

inline std::vector<std::string> texts_of(const std::vector<std::string>& all) {
  std::vector<std::string> out;
  for (const std::string& s : all) out.push_back(text_of(s));
  return out;
}

// The code page 437 bytes of a text from Python; the first character that
// has no code page form in `missing`.
inline std::optional<std::string> cp437_of(std::string_view text, std::string* missing) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto [c, n] = utf8_at(text, i);
    std::optional<std::uint8_t> b = c == U'\0' && n == 1 ? std::optional<std::uint8_t>(0) : unicode_to_cp437(c);
    if (n == 0 || !b) {
      if (missing) *missing = std::string(text.substr(i, n == 0 ? 1 : n));
      return std::nullopt;
    }
    out += static_cast<char>(*b);
    i += n;
  }
  return out;
}

// A message that may quote code page 437 text beside a path from Python: a
// well-formed UTF-8 sequence stays, any other byte is its code page character.
inline std::string message_text(std::string_view m) {
  std::string out;
  for (std::size_t i = 0; i < m.size();) {
    const auto [c, n] = utf8_at(m, i);
    if (n == 0) {
      append_utf8(out, cp437_to_unicode(static_cast<unsigned char>(m[i])));
      ++i;
    } else {
      out.append(m.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace tessera::python

#include "core/codes.h"

#include <cstdlib>
#include <limits>

#include "core/numbers.h"
#include "core/failure.h"
#include "core/text.h"

namespace tessera {

namespace {

// Reads text fields the way the old sequential input did.
class FieldReader {
 public:
  explicit FieldReader(std::string_view t) : t_(t) {}

  std::optional<std::string> next() {
    // Skip blanks and line ends before a field.
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\r' || t_[pos_] == '\n')) ++pos_;
    if (pos_ >= t_.size() || (t_[pos_] == '\x1a' && pos_ + 1 >= t_.size())) return std::nullopt;
    std::string field;
    if (t_[pos_] == '"') {
      std::size_t close = t_.find('"', pos_ + 1);
      std::size_t end_line = t_.find_first_of("\r\n", pos_ + 1);
      if (close == std::string_view::npos || (end_line != std::string_view::npos && end_line < close)) close = end_line;
      if (close == std::string_view::npos) close = t_.size();
      field = std::string(t_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close;
      if (pos_ < t_.size() && t_[pos_] == '"') ++pos_;
      // Whatever follows the closing quote up to the separator is dropped.
      while (pos_ < t_.size() && t_[pos_] != ',' && t_[pos_] != '\r' && t_[pos_] != '\n') ++pos_;
    } else {
      std::size_t end = t_.find_first_of(",\r\n", pos_);
      if (end == std::string_view::npos) end = t_.size();
      std::string_view raw = t_.substr(pos_, end - pos_);
      std::size_t a = raw.find_first_not_of(" \t");
      std::size_t b = raw.find_last_not_of(" \t");
      if (a != std::string_view::npos) field = std::string(raw.substr(a, b - a + 1));
      pos_ = end;
    }
    if (pos_ < t_.size() && t_[pos_] == ',') ++pos_;
    return field;
  }

 private:
  std::string_view t_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<std::string> parse_code_file(std::string_view text, int line) {
  std::vector<std::string> lines;
  FieldReader r(without_byte_order_mark(text));
  std::optional<std::string> first = r.next();
  if (!first) return lines;
  // The count as the old input read it, rounded to a whole number; one that
  // no integer can hold is refused before it is converted.
  const std::optional<int> count =
      whole_number(std::strtod(first->c_str(), nullptr), std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max());
  if (!count)
    fail(error::kOverflow, line,
         "the Sample Code File gives " + first->substr(0, 24) + " as its number of code lines: out of range");
  for (long long i = 1; i <= *count; ++i) {
    std::optional<std::string> entry = r.next();
    if (!entry)
      fail(error::kInputPastEnd, line,
           "the Sample Code File lists " + std::to_string(*count) + " code lines but holds " + std::to_string(i - 1));
    if (i <= kMaxCodeLines) lines.push_back(std::move(*entry));
  }
  return lines;
}

std::optional<std::vector<std::string>> lookup_code(const std::vector<std::string>& lines, std::string code) {
  if (code.size() < 3) code.resize(3, ' ');
  code.resize(3);
  for (const std::string& l : lines) {
    if (l.size() < 3 || l.compare(0, 3, code) != 0) continue;
    std::vector<std::string> labels;
    std::size_t n = (l.size() - 3) / 5;
    for (std::size_t k = 0; k < n; ++k) labels.push_back(l.substr(3 + 5 * k, 5));
    return labels;
  }
  return std::nullopt;
}

}  // namespace tessera

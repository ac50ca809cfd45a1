#include "core/codes.h"

#include <algorithm>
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
    text_begin_ = text_end_ = pos_;
    if (t_[pos_] == '"') {
      std::size_t close = t_.find('"', pos_ + 1);
      std::size_t end_line = t_.find_first_of("\r\n", pos_ + 1);
      if (close == std::string_view::npos || (end_line != std::string_view::npos && end_line < close)) close = end_line;
      if (close == std::string_view::npos) close = t_.size();
      field = std::string(t_.substr(pos_ + 1, close - pos_ - 1));
      text_begin_ = pos_ + 1;
      text_end_ = close;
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
      if (a != std::string_view::npos) {
        field = std::string(raw.substr(a, b - a + 1));
        text_begin_ = pos_ + a;
        text_end_ = pos_ + b + 1;
      }
      pos_ = end;
    }
    field_end_ = pos_;
    if (pos_ < t_.size() && t_[pos_] == ',') ++pos_;
    return field;
  }

  // Where the field last read stands: its text (without quotes or blanks),
  // and its end, before the separator that follows it.
  std::size_t text_begin() const { return text_begin_; }
  std::size_t text_end() const { return text_end_; }
  std::size_t field_end() const { return field_end_; }

 private:
  std::string_view t_;
  std::size_t pos_ = 0;
  std::size_t text_begin_ = 0, text_end_ = 0, field_end_ = 0;
};

// The line end a text uses first: CR LF, LF or CR; CR LF when it has none.
std::string_view line_end_of(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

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

std::optional<std::string> code_line_fault(std::string_view text) {
  if (text.find('"') != std::string_view::npos) return "holds a quote";
  if (text.find_first_of("\r\n") != std::string_view::npos) return "holds a line end";
  return std::nullopt;
}

std::string code_file_with_added(std::string_view text, const std::vector<std::string>& added, int line) {
  const std::vector<std::string> before = parse_code_file(text, line);
  const std::size_t skipped = text.size() - without_byte_order_mark(text).size();
  const std::string_view body = text.substr(skipped);
  const std::string_view eol = line_end_of(body);
  std::string lines;
  for (const std::string& l : added) {
    if (code_line_fault(l)) fail(error::kBadFileName, line, "the code line \"" + l + "\" " + *code_line_fault(l));
    if (!lines.empty()) lines += eol;
    lines += "\"" + l + "\"";
  }
  FieldReader r(body);
  std::optional<std::string> first = r.next();
  if (!first) return std::string(text.substr(0, skipped)) + std::to_string(added.size()) + std::string(eol) + lines +
                     std::string(eol);
  const std::size_t count_begin = r.text_begin(), count_end = r.text_end();
  const long long count =
      std::max(0ll, static_cast<long long>(*whole_number(std::strtod(first->c_str(), nullptr),
                                                         std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max())));
  std::size_t last_end = r.field_end();
  for (long long i = 0; i < count; ++i) {
    r.next();
    last_end = r.field_end();
  }
  // The new lines go after the line of the last counted entry when nothing
  // else stands on it, else right after the entry itself, before the comma
  // that follows it.
  std::size_t rest = last_end;
  while (rest < body.size() && (body[rest] == ' ' || body[rest] == '\t')) ++rest;
  std::string out(body);
  if (rest >= body.size()) {
    out.insert(rest, std::string(eol) + lines);
  } else if (body[rest] == '\r' || body[rest] == '\n') {
    const std::size_t next = body.compare(rest, 2, "\r\n") == 0 ? rest + 2 : rest + 1;
    out.insert(next, lines + std::string(eol));
  } else {
    out.insert(last_end, "," + std::string(eol) + lines);
  }
  out.replace(count_begin, count_end - count_begin, std::to_string(count + static_cast<long long>(added.size())));
  out.insert(0, text.substr(0, skipped));
  // What the file reads as now: its old lines and the added ones after them.
  std::vector<std::string> expected = before;
  for (const std::string& l : added)
    if (expected.size() < static_cast<std::size_t>(kMaxCodeLines)) expected.push_back(l);
  if (parse_code_file(out, line) != expected)
    fail(error::kBadFileName, line, "the Sample Code File cannot take another code line where its lines end");
  return out;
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

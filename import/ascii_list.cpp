/*
 * Turns the text of a sample list into samples whose values fit the MBF number format. The calls
 * go in order: split_lines, read_header on its lines, then read_samples with the same lines and
 * the header. The first line announces the counts, and each sample then takes two lines, one for
 * the ID and one for the data. A fault in the list throws a ListError with a code, a line number
 * counted from 1 and a message, so no partial result is returned.
 */
#include "import/ascii_list.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/numbers.h"
#include "core/mbf.h"
#include "core/failure.h"
#include "core/text.h"

namespace tessera::import {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

std::string plural(int n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

// A last line without a line end counts, but a closing line end adds no empty line: "a\r\nb\n"
// gives "a" and "b".
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  text = without_byte_order_mark(text);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Reads the number at the start of the token and ignores what follows, so "12.5ppm" gives 12.5.
// The accepted characters are copied to c first, because strtod does not know D as an exponent
// letter and would also take forms such as "nan" or hexadecimal.
double leading_number(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && is_blank(token[i])) ++i;
  std::string c;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) c += token[i++];
  bool digits = false;
  while (i < token.size() && is_digit(token[i])) c += token[i++], digits = true;
  if (i < token.size() && token[i] == '.') {
    c += token[i++];
    while (i < token.size() && is_digit(token[i])) c += token[i++], digits = true;
  }
  // A lone sign or point, like plain text, is 0, which convert_token takes as below detection.
  if (!digits) return 0.0;
  // The exponent counts only with a digit in it: "1.5D3" gives 1500, while "2E" and "2E+" give 2.
  if (i < token.size() && std::strchr("EeDd", token[i]) != nullptr) {
    std::size_t j = i + 1;
    std::string e = "e";
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) e += token[j++];
    if (j < token.size() && is_digit(token[j])) {
      while (j < token.size() && is_digit(token[j])) e += token[j++];
      c += e;
    }
  }
  return std::strtod(c.c_str(), nullptr);
}

std::optional<float> convert_token(std::string_view token) {
  token = trim(token);
  // A closing capital L outweighs the number before it: "5L" is stored as below detection, not as
  // 5.
  if (!token.empty() && token.back() == 'L') return kBelowDetection;
  const double number = leading_number(token);
  if (number == 0.0) return kBelowDetection;
  const float value = static_cast<float>(number);
  // No value means that the number has no MBF form; read_samples reports this as an overflow.
  if (!float_to_mbf(value)) return std::nullopt;
  return value;
}

// A quoted ID keeps its commas and inner blanks and, without a closing quote, runs to the end of
// the line. An unquoted one ends at the first comma: "AB 1, x" gives "AB 1".
std::string sample_id(std::string_view line) {
  line = trim(line);
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    return std::string(line.substr(0, line.find('"')));
  }
  return std::string(trim(line.substr(0, line.find(','))));
}

// The last of the count tokens takes the whole rest of the line: "1 2 3 4" with a count of 3 gives
// "1", "2" and "3 4". Fewer tokens come back when the line runs out, and the caller must check for
// that.
std::vector<std::string> split_tokens(std::string_view line, int count) {
  std::vector<std::string> tokens;
  std::size_t p = 0;
  for (int j = 1; j <= count; ++j) {
    while (p < line.size() && is_blank(line[p])) ++p;
    if (p >= line.size()) break;
    if (j < count) {
      std::size_t end = p;
      while (end < line.size() && !is_blank(line[end])) ++end;
      tokens.emplace_back(line.substr(p, end - p));
      // This can lie one past the end of the line; the test at the top of the loop then stops.
      p = end + 1;
    } else {
      tokens.emplace_back(trim(line.substr(p)));
    }
  }
  return tokens;
}

Header read_header(const std::vector<std::string>& lines) {
  if (lines.empty()) throw ListError{error::kInputPastEnd, 1, "the file is empty"};
  std::string first = lines[0];
  for (char& c : first)
    if (c == ',') c = ' ';
  // Three tokens are asked for so that the second does not swallow the rest: "20, 12 oxides" gives
  // "20", "12" and "oxides", and the third is ignored.
  std::vector<std::string> t = split_tokens(first, 3);
  std::optional<float> ns = t.size() >= 2 ? parse_number(t[0]) : std::nullopt;
  std::optional<float> nox = t.size() >= 2 ? parse_number(t[1]) : std::nullopt;
  if (!ns || !nox || *ns < 0 || *nox < 0)
    throw ListError{error::kIllegalFunctionCall, 1,
                    "the first line must hold the number of samples and the number of oxides, \"" + lines[0] +
                        "\""};
  // Each count is checked against its limit before it becomes an integer, so
  // a count of 1E10 is a fault of the list like any other.
  const std::optional<int> samples = whole_number(*ns, 0, kMaxSamples);
  if (!samples)
    throw ListError{error::kSubscriptOutOfRange, 1,
                    t[0] + " samples announced; a data file holds at most " + std::to_string(kMaxSamples)};
  const std::optional<int> values = whole_number(*nox, 0, kMaxValues);
  if (!values)
    throw ListError{error::kSubscriptOutOfRange, 1,
                    t[1] + " values per sample announced; a sample holds at most " + std::to_string(kMaxValues)};
  Header h;
  h.samples = *samples;
  h.values = *values;
  h.announced_values = *nox;
  return h;
}

std::vector<Sample> read_samples(const std::vector<std::string>& lines, const Header& header) {
  std::vector<Sample> samples;
  // Index 0 is the header line.
  std::size_t next = 1;  // index of the next unread line
  const int last_line = static_cast<int>(lines.size());
  for (int i = 1; i <= header.samples; ++i) {
    // Every ID line counts, an empty one too (a sample without a name):
    // skipping it would take the next data line for an ID and read every
    // later line one off.
    if (next >= lines.size())
      throw ListError{error::kInputPastEnd, last_line,
                      "the file ends after " + plural(i - 1, "sample") + " of the " +
                          std::to_string(header.samples) + " announced"};
    Sample s;
    s.id = sample_id(lines[next++]);
    if (next >= lines.size())
      throw ListError{error::kInputPastEnd, last_line,
                      "the file ends after the ID line of sample " + std::to_string(i) + " (" + s.id + ")"};
    // By now next is the index of the data line, counted from 0. For the first sample it is 2, so
    // the line reported is 3.
    s.data_line = static_cast<int>(next) + 1;
    const std::string& data = lines[next++];
    std::vector<std::string> tokens = split_tokens(data, header.values);
    // Only too few values are a fault, since surplus ones sit in the last token. With 0 values
    // announced, the data line is still consumed but not read.
    if (static_cast<int>(tokens.size()) < header.values) {
      std::string what = "sample " + s.id + " has " + plural(static_cast<int>(tokens.size()), "value") +
                         " where " + std::to_string(header.values) + " are announced";
      // A line such as "1,2,3" is a single token, so commas are a likely cause of the shortage.
      if (data.find(',') != std::string::npos) what += " (values are separated by blanks, not commas)";
      throw ListError{error::kIllegalFunctionCall, s.data_line, what};
    }
    for (const std::string& token : tokens) {
      std::optional<float> v = convert_token(token);
      if (!v) throw ListError{error::kOverflow, s.data_line, "the value " + token + " is too large to store"};
      s.values.push_back(*v);
    }
    samples.push_back(std::move(s));
  }
  // Lines after the last announced sample are not looked at.
  return samples;
}

}  // namespace tessera::import

/*
 * Turns data file records into CSV text and CSV text back into records. Import settles the
 * separator and the decimal sign first, splits the text into rows, matches the header row, sorts
 * each cell into blank, marker word or number, and leaves the placing of the values to
 * records_of(). Export goes the other way through table_of(). The parser's list of starting lines
 * must stay in step with its rows, since later faults and notes take their line from it. A
 * TableError is rethrown as a CsvError, which puts the file's name in front.
 */
#include "exchange/csv.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <system_error>

#include "exchange/columns.h"
#include "core/codes.h"
#include "core/mbf.h"
#include "core/text.h"

namespace tessera::exchange {

// A spreadsheet cell's blanks: spaces and tabs around its text.
constexpr std::string_view kCellBlanks = " \t";

namespace {

// The power of ten of a number's first non-zero digit ("0.0012" gives -3),
// for a number the single cannot hold; "" is 0.
long long decimal_order(std::string_view t) {
  // The exponent is split off first: "2e38" leaves the digits "2" and 38. std::from_chars takes a
  // "-" but no "+", so without the removal "1e+39" would count as exponent 0.
  std::size_t e = t.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view x = t.substr(e + 1);
    if (!x.empty() && x[0] == '+') x.remove_prefix(1);
    std::from_chars(x.data(), x.data() + x.size(), exponent);
    t = t.substr(0, e);
  }
  const std::size_t point = std::min(t.find('.'), t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] < '1' || t[i] > '9') continue;
    // Left of the point the order is the distance less one ("120": 3 - 0 - 1 = 2), right of it the
    // distance negated ("0.05": digit at 3, point at 1, so -2).
    return exponent + (i < point ? static_cast<long long>(point - i) - 1 : -static_cast<long long>(i - point));
  }
  return 0;
}

}  // namespace

// On a fault `value` keeps what it held.
std::optional<std::string> number_of(std::string_view text, float& value) {
  std::string_view t = text;
  // A sign in front: "+5" is 5, "-5" is -5; "+-5" is no number.
  std::string_view digits = t;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  // std::from_chars would read "inf" and "nan", so the characters are checked before it runs. The
  // test of the first one also stops "+-5", which would pass as -5 once its "+" is removed.
  if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
      !(std::isdigit(static_cast<unsigned char>(digits[0])) || digits[0] == '.'))
    return "is not a number";
  if (t[0] == '+') t.remove_prefix(1);
  float v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be used up: "1.2.3" stops after "1.2" and is refused. A number out of
  // range goes on, to get the message about its size below.
  if (r.ptr != t.data() + t.size() || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
    return "is not a number";
  // Only the digits before the exponent tell a typed zero: "0e5" is zero, "1e-50" is not.
  const bool nonzero = digits.substr(0, digits.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos;
  // A value that fits an IEEE single may still not fit a data file. Byte 3 is the exponent of the
  // stored form, and 0 there means the value is stored as zero.
  const std::optional<MbfBytes> held = r.ec == std::errc() ? float_to_mbf(v) : std::nullopt;
  if (held && (*held)[3] != 0) {
    value = v;
    return std::nullopt;
  }
  if (!nonzero) {
    value = 0;
    return std::nullopt;
  }
  // With `held` set, the number became 0 on conversion ("1e-40"). Without it, the decimal order
  // tells which end of the range was passed: -50 for "1e-50", 38 for "2e38".
  if (held || decimal_order(digits) < 0)
    return "is too small for a data file, whose smallest number is 2.9E-39 (it would be stored as 0)";
  return "is too large for a data file, whose largest number is 1.7E38";
}

char separator_of(std::string_view text) {
  text = without_byte_order_mark(text);
  int commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (const char c : text) {
    // A doubled quote flips the state twice, so it needs no case of its own.
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',';
    semicolons += c == ';';
    tabs += c == '\t';
  }
  // On a tie a tab wins over a semicolon, but a comma wins over both.
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

std::vector<std::vector<std::string>> parse_csv(std::string_view text, const std::string& file,
                                                std::vector<int>* rows_at, char separator) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  int line = 1, row_line = 1;
  bool quoted = false, in_row = false;
  std::size_t i = 0;
  // A byte-order mark in front of the header is not part of its first field.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  auto end_row = [&] {
    row.push_back(std::move(field));
    // A moved-from string has no set content, so it is cleared before the next field uses it.
    field.clear();
    rows.push_back(std::move(row));
    row.clear();
    if (rows_at) rows_at->push_back(row_line);
    in_row = false;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // A row begins with its first character, not with the line end before it, so a final line end
    // adds no empty row. A blank line does become a row, of one empty field.
    if (!in_row) {
      in_row = true;
      row_line = line;
    }
    if (quoted) {
      if (c == '"') {
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only while the field is empty; further on it is a fault, as in
    // M""N.
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == separator) {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // CR LF ends the row at the LF.
    } else if (c == '\n') {
      end_row();
      ++line;
    } else if (c == '"') {
      throw CsvError(file, line, "a quote inside an unquoted field");
    } else {
      field += c;
    }
  }
  // The row's first line is reported, because by now `line` has run on through the open field.
  if (quoted) throw CsvError(file, row_line, "a quoted field is not closed");
  // The last row may lack its line end.
  if (in_row) end_row();
  return rows;
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string value_text(float v) {
  // The markers are ordinary singles, so they must be caught before the number is written out.
  if (v == kBelowDetection) return "BDL";
  if (v == kNotAnalysed) return "NA";
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string export_csv(const std::vector<AnalysisRecord>& records, const std::vector<std::string>& code_lines,
                       const std::string& file, const std::string& codes_file) {
  Table t;
  try {
    t = table_of(records, code_lines, codes_file);
  } catch (const TableError& e) {
    throw CsvError(file, 0, e.what());
  }
  std::string out = "record,code,sample";
  for (const Column& c : t.columns) out += "," + csv_field(c.label);
  out += "\r\n";
  for (std::size_t k = 0; k < t.rows.size(); ++k) {
    const TableRow& r = t.rows[k];
    out += std::to_string(k + 1) + "," + csv_field(trimmed(r.code, kCellBlanks)) + "," + csv_field(trimmed(r.name, kCellBlanks));
    for (const std::optional<float>& cell : r.cells) {
      out += ",";
      // An empty cell stays distinct from "NA": import can then tell a label that the row's code
      // lacks from a value not analysed.
      if (cell) out += value_text(*cell);
    }
    out += "\r\n";
  }
  return out;
}

CsvImported import_csv(std::string_view text, const std::string& file, const std::string& default_code,
                       const std::vector<std::string>& code_lines, CsvOptions options) {
  const char separator = options.separator ? options.separator : separator_of(text);
  // With ";" or a tab the decimal sign defaults to a comma, yet "40.81" still reads there, since
  // only commas are replaced further down.
  const char decimal = options.decimal ? options.decimal : separator == ',' ? '.' : ',';
  if (separator == decimal) throw CsvError(file, 0, "the separator and the decimal separator are one character");
  std::vector<int> at;
  std::vector<std::vector<std::string>> rows = parse_csv(text, file, &at, separator);
  if (rows.empty()) throw CsvError(file, 0, "no header row");
  const std::vector<std::string>& head = rows[0];
  std::vector<std::string> known;
  // Each code line is looked up by its own first three characters to get its labels, which
  // match_headers() then takes as they stand.
  for (const std::string& line : code_lines)
    if (std::optional<std::vector<std::string>> labels = lookup_code({line}, line.substr(0, 3)))
      known.insert(known.end(), labels->begin(), labels->end());
  const HeaderRow matched = match_headers(head, known);
  if (!matched.fault.empty()) throw CsvError(file, at[0], matched.fault);
  int code_col = -1, sample_col = -1;
  std::vector<int> label_cols;
  std::vector<std::string> names;
  for (int i = 0; i < static_cast<int>(head.size()); ++i) {
    const HeaderMatch& m = matched.columns[static_cast<std::size_t>(i)];
    if (m.role == Role::kCode) code_col = i;
    if (m.role == Role::kSample) sample_col = i;
    // A record number column ends here unused; records follow the order of the rows.
    if (m.role != Role::kValue) continue;
    label_cols.push_back(i);
    names.push_back(m.label);
  }
  if (static_cast<int>(label_cols.size()) > kMaxCsvColumns)
    throw CsvError(file, at[0], std::to_string(label_cols.size()) + " value columns; a data file holds at most " +
                                    std::to_string(kMaxCsvColumns));

  Table table;
  table.columns = columns_of(names);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& f = rows[r];
    const int line = at[r];
    if (f.size() != head.size())
      throw CsvError(file, line, std::to_string(f.size()) + " fields where the header has " +
                                     std::to_string(head.size()));
    TableRow row;
    row.code = code_col >= 0 ? trimmed(f[static_cast<std::size_t>(code_col)], kCellBlanks) : default_code;
    // The name is passed on untrimmed and uncut, so that the notes below can quote it as typed.
    row.name = sample_col >= 0 ? f[static_cast<std::size_t>(sample_col)] : std::string();
    for (std::size_t k = 0; k < label_cols.size(); ++k) {
      std::string cell = trimmed(f[static_cast<std::size_t>(label_cols[k])], kCellBlanks);
      const CellWord word = cell_word(cell, decimal);
      // An empty cell must be caught before number_of(), which would refuse it. It stays without a
      // value, so records_of() can leave a column that no row fills out of a new code line.
      if (cell.empty()) {
        row.cells.emplace_back();
      } else if (word == CellWord::kBelowDetection) {
        row.cells.emplace_back(kBelowDetection);
      } else if (word == CellWord::kNotAnalysed) {
        row.cells.emplace_back(kNotAnalysed);
      } else {
        // The fault quotes the cell as typed, so a copy is kept before the commas change.
        // "1,234.5" becomes "1.234.5" and is refused, not read as 1234.5.
        const std::string typed = cell;
        if (decimal == ',') std::replace(cell.begin(), cell.end(), ',', '.');
        float v = 0;
        if (std::optional<std::string> fault = number_of(cell, v))
          throw CsvError(file, line, "\"" + shown(typed) + "\" under " +
                                         shown(trimmed(head[static_cast<std::size_t>(label_cols[k])], kCellBlanks)) + " " + *fault);
        row.cells.emplace_back(v);
      }
    }
    table.rows.push_back(std::move(row));
  }
  CsvImported out;
  try {
    // Only the base part is assigned; `mapping` and `notes` are filled in afterwards from its
    // counts and row lists.
    static_cast<Imported&>(out) = records_of(table, code_lines);
  } catch (const TableError& e) {
    // Table rows leave out the header, so table row 0 has its line in at[1].
    throw CsvError(file, e.row == TableError::kWhole ? 0 : at[static_cast<std::size_t>(e.row + 1)], e.what());
  }
  out.mapping = mapping_line(head, matched.columns, out.below_detection, out.not_analysed);
  auto line_of = [&](int row) { return at[static_cast<std::size_t>(row + 1)]; };
  for (int row : out.cut_names)
    out.notes.push_back(file + ", line " + std::to_string(line_of(row)) + ": sample name \"" +
                        shown(table.rows[static_cast<std::size_t>(row)].name) + "\" cut to \"" +
                        shown(out.records[static_cast<std::size_t>(row)].name) + "\"");
  for (const auto& [a, b] : out.made_equal)
    out.notes.push_back(file + ", lines " + std::to_string(line_of(a)) + " and " + std::to_string(line_of(b)) +
                        ": different sample names both cut to \"" + shown(out.records[static_cast<std::size_t>(b)].name) +
                        "\"");
  return out;
}

}  // namespace tessera::exchange

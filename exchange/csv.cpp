/*
 * Turns analysis records into CSV text and back, and builds the text of a code file with new lines
 * added. Both directions identify a column by its label and its occurrence among equal labels,
 * which is what lets values find their way back to the right place. Import works in stages: it
 * splits the text into rows, checks the header, parses all cells, settles the value order of each
 * code, and only then builds records. A fault at any stage throws CsvError, so the caller gets a
 * complete result or none.
 */
#include "exchange/csv.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <system_error>

#include "framework/codes.h"
#include "framework/mbf.h"

namespace tessera::exchange {

namespace {

// Cuts blanks only, not tabs or line ends; a text of nothing but blanks becomes empty.
std::string trimmed(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// A column of the CSV: a label and which of its equal-named labels it is
// within one code line (0 for the first), so a label standing twice keeps
// both values.
struct Column {
  std::string label;
  int occurrence = 0;
  bool operator==(const Column&) const = default;
};

// Numbers equal labels from 0 in the order they stand: SIO2, FEO, FEO gives (SIO2, 0), (FEO, 0),
// (FEO, 1). Export and import both use this, so the second FEO of a code line meets the second FEO
// of a header.
std::vector<Column> columns_of(const std::vector<std::string>& labels) {
  std::vector<Column> out;
  std::map<std::string, int> seen;
  for (const std::string& l : labels) {
    std::string name = trimmed(l);
    out.push_back({name, seen[name]++});
  }
  return out;
}

// Also cuts a longer text to n characters; import_csv checks the lengths beforehand, so there it
// only adds blanks.
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

std::vector<std::vector<std::string>> parse_csv(std::string_view text, const std::string& file,
                                                std::vector<int>* rows_at) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  // `line` counts line ends, including those inside quoted fields, while `row_line` keeps the line
  // on which the current row began, so later faults point at the start of the row.
  int line = 1, row_line = 1;
  bool quoted = false, in_row = false;
  std::size_t i = 0;
  // A byte-order mark in front of the header is not part of its first field.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  // The clear() calls matter because a moved-from string or vector has no guaranteed content.
  // Resetting in_row keeps a final line end from producing an extra empty row.
  auto end_row = [&] {
    row.push_back(std::move(field));
    field.clear();
    rows.push_back(std::move(row));
    row.clear();
    if (rows_at) rows_at->push_back(row_line);
    in_row = false;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // Any character opens a row, even a line end, so a blank line yields a row with one empty
    // field.
    if (!in_row) {
      in_row = true;
      row_line = line;
    }
    if (quoted) {
      if (c == '"') {
        // Two quotes inside a quoted field stand for one; the second is skipped here so that it
        // does not close the field.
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
    if (c == '"' && field.empty()) {
      quoted = true;
    } else if (c == ',') {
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
  if (quoted) throw CsvError(file, row_line, "a quoted field is not closed");
  // Takes in a last row that has no line end.
  if (in_row) end_row();
  return rows;
}

// Inner quotes are doubled, as parse_csv expects: a "b" is written as "a ""b""".
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The markers are floats too, so they must be compared before the number is formatted.
std::string value_text(float v) {
  if (v == kBelowDetection) return "BDL";
  if (v == kNotAnalysed) return "NA";
  char buffer[32];
  // Without a precision argument, to_chars writes the shortest text that reads back to the same
  // float, independent of the locale.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string export_csv(const std::vector<AnalysisRecord>& records, const std::vector<std::string>& code_lines,
                       const std::string& file, const std::string& codes_file) {
  std::vector<Column> header;
  std::vector<std::vector<Column>> per_record;
  for (const AnalysisRecord& r : records) {
    std::optional<std::vector<std::string>> labels = lookup_code(code_lines, r.code);
    if (!labels) throw CsvError(file, 0, "code \"" + r.code + "\" has no code line in " + codes_file);
    per_record.push_back(columns_of(*labels));
    // A column already in the header is reused, so codes that share a label share its column,
    // while a second FEO within one code has occurrence 1 and gets its own.
    for (const Column& c : per_record.back())
      if (std::find(header.begin(), header.end(), c) == header.end()) header.push_back(c);
  }
  std::string out = "record,code,sample";
  for (const Column& c : header) out += "," + csv_field(c.label);
  out += "\r\n";
  for (std::size_t k = 0; k < records.size(); ++k) {
    const AnalysisRecord& r = records[k];
    out += std::to_string(k + 1) + "," + csv_field(trimmed(r.code)) + "," + csv_field(trimmed(r.name));
    for (const Column& c : header) {
      out += ",";
      const auto& cols = per_record[k];
      const auto at = std::find(cols.begin(), cols.end(), c);
      // The place of the column in the record's own code line is also the index of its value. A
      // record may hold fewer values than its code line has labels; those cells stay blank, unlike
      // a stored 0, which is written as "0".
      const int i = static_cast<int>(at - cols.begin());
      if (at != cols.end() && i < r.value_count()) out += value_text(r.value(i));
    }
    out += "\r\n";
  }
  return out;
}

Imported import_csv(std::string_view text, const std::string& file, const std::string& default_code,
                    const std::vector<std::string>& code_lines) {
  std::vector<int> at;
  std::vector<std::vector<std::string>> rows = parse_csv(text, file, &at);
  if (rows.empty()) throw CsvError(file, 0, "no header row");
  const std::vector<std::string>& head = rows[0];
  int code_col = -1, sample_col = -1;
  std::vector<int> label_cols;
  std::vector<std::string> names;
  for (int i = 0; i < static_cast<int>(head.size()); ++i) {
    const std::string name = trimmed(head[static_cast<std::size_t>(i)]);
    // Record numbers are ignored: the order of the rows decides. The three special names are
    // matched in lower case only, so "Code" would count as a value label.
    if (name == "record") continue;
    if (name == "code") {
      code_col = i;
    } else if (name == "sample") {
      sample_col = i;
    } else {
      if (name.empty()) throw CsvError(file, at[0], "column " + std::to_string(i + 1) + " has no label");
      if (name.size() > 5) throw CsvError(file, at[0], "label \"" + name + "\" is longer than 5 characters");
      // Code lines are written between plain quotes by code_file_with, with no doubling, so a
      // label must not hold one.
      if (name.find('"') != std::string::npos) throw CsvError(file, at[0], "label \"" + name + "\" holds a quote");
      label_cols.push_back(i);
      names.push_back(name);
    }
  }
  if (static_cast<int>(label_cols.size()) > kMaxCsvColumns)
    throw CsvError(file, at[0], std::to_string(label_cols.size()) + " value columns; a data file holds at most " +
                                    std::to_string(kMaxCsvColumns));
  const std::vector<Column> columns = columns_of(names);
  if (rows.size() - 1 > static_cast<std::size_t>(kMaxAnalyses))
    throw CsvError(file, 0, std::to_string(rows.size() - 1) + " rows; a data file holds at most " +
                                std::to_string(kMaxAnalyses));

  // `cells` runs parallel to label_cols, names and columns. An empty optional is a blank cell,
  // which differs from a written 0 when columns are assigned to a new code.
  struct Row {
    std::string code, name;
    std::vector<std::optional<float>> cells;  // by label column
  };
  std::vector<Row> parsed;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& f = rows[r];
    const int line = at[r];
    if (f.size() != head.size())
      throw CsvError(file, line, std::to_string(f.size()) + " fields where the header has " +
                                     std::to_string(head.size()));
    Row row;
    row.code = code_col >= 0 ? trimmed(f[static_cast<std::size_t>(code_col)]) : default_code;
    if (row.code.empty()) throw CsvError(file, line, "no sample code");
    if (row.code.size() > 3) throw CsvError(file, line, "sample code \"" + row.code + "\" is longer than 3 characters");
    row.name = sample_col >= 0 ? f[static_cast<std::size_t>(sample_col)] : std::string();
    for (std::size_t k = 0; k < label_cols.size(); ++k) {
      const std::string cell = trimmed(f[static_cast<std::size_t>(label_cols[k])]);
      if (cell.empty()) {
        row.cells.emplace_back();
      } else if (cell == "BDL") {
        row.cells.emplace_back(kBelowDetection);
      } else if (cell == "NA") {
        row.cells.emplace_back(kNotAnalysed);
      } else {
        float v = 0;
        // The whole cell must be consumed: "1.2.3" stops at the second point and "0x10" at the x,
        // so both are refused. 1e39 is out of range for a float, and a value float_to_mbf gives no
        // result for is refused as well.
        const auto res = std::from_chars(cell.data(), cell.data() + cell.size(), v);
        if (res.ec != std::errc() || res.ptr != cell.data() + cell.size() || !float_to_mbf(v))
          throw CsvError(file, line, "\"" + cell + "\" under " + names[k] + " is not a number");
        row.cells.emplace_back(v);
      }
    }
    parsed.push_back(std::move(row));
  }

  // The columns of each code: its code line's, or those its rows fill.
  Imported out;
  // An index of -1 marks a label of the code line that the CSV has no column for.
  std::map<std::string, std::vector<int>> order;  // code -> label column indices in value order
  std::vector<std::string> known = code_lines;
  for (const Row& row : parsed) {
    // Each code is settled once, at its first row; the loops below look at all rows of that code.
    if (order.count(row.code)) continue;
    std::vector<int> idx;
    if (std::optional<std::vector<std::string>> labels = lookup_code(known, row.code)) {
      for (const Column& c : columns_of(*labels)) {
        auto it = std::find(columns.begin(), columns.end(), c);
        idx.push_back(it == columns.end() ? -1 : static_cast<int>(it - columns.begin()));
      }
      // Only filled cells count against a known code: a blank under a foreign label is accepted,
      // because a list of mixed codes has such blanks. Row k of `parsed` is row k + 1 of the text,
      // after the header.
      for (std::size_t k = 0; k < parsed.size(); ++k) {
        if (parsed[k].code != row.code) continue;
        for (std::size_t c = 0; c < columns.size(); ++c)
          if (parsed[k].cells[c] && std::find(idx.begin(), idx.end(), static_cast<int>(c)) == idx.end())
            throw CsvError(file, at[k + 1], "code " + row.code + " exists with other labels (no " + columns[c].label +
                                                ")");
      }
    } else {
      std::string line = padded(row.code, 3);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        bool filled = false;
        // BDL, NA and 0 all count as filled; a column blank in every row of this code is left out
        // of its line.
        for (const Row& other : parsed) filled |= other.code == row.code && other.cells[c].has_value();
        if (!filled) continue;
        idx.push_back(static_cast<int>(c));
        line += padded(columns[c].label, 5);
      }
      if (known.size() >= static_cast<std::size_t>(kMaxCodeLines))
        throw CsvError(file, 0, "the sample code file holds " + std::to_string(kMaxCodeLines) + " code lines already");
      // Added to `known` so that the limit above also counts the lines created during this import.
      known.push_back(line);
      out.new_code_lines.push_back(line);
    }
    order[row.code] = std::move(idx);
  }

  for (const Row& row : parsed) {
    const std::vector<int>& idx = order[row.code];
    std::vector<float> values;
    // Values end at the last filled cell, and blanks before it become 0. With code line SIO2 MGO
    // FEO and header FEO,SIO2, idx is 1, -1, 0; the cells 3 and 1 become the values 1, 0, 3.
    // Dropping the blank tail restores the value count of an exported short record.
    std::size_t last = 0;
    for (std::size_t v = 0; v < idx.size(); ++v)
      if (idx[v] >= 0 && row.cells[static_cast<std::size_t>(idx[v])]) last = v + 1;
    for (std::size_t v = 0; v < last; ++v) {
      const int c = idx[v];
      values.push_back(c >= 0 ? row.cells[static_cast<std::size_t>(c)].value_or(0.0f) : 0.0f);
    }
    // A name longer than the 12 characters of a sample name keeps its first 12.
    out.records.push_back(make_record(row.code, row.name.substr(0, 12), values));
  }
  return out;
}

// The count covers both lists: one old line and one added give a head of "2".
std::string code_file_with(const std::vector<std::string>& lines, const std::vector<std::string>& added) {
  std::string out = std::to_string(lines.size() + added.size()) + "\r\n";
  for (const std::string& l : lines) out += "\"" + l + "\"\r\n";
  for (const std::string& l : added) out += "\"" + l + "\"\r\n";
  return out;
}

}  // namespace tessera::exchange

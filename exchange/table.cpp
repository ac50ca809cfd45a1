/*
 * Converts analysis records to a table of optional cells and back, working in memory and reporting
 * faults by throwing TableError. Both directions turn code lines into columns with columns_of and
 * match them by label and occurrence, so a value's place in a record follows its code line, not
 * the table's column order. On the way back, records_of yields records plus the code lines to add,
 * and checked_image proves that result by writing and rereading it. Both must be given the same
 * existing code lines, since the record lengths are checked against them.
 */
#include "exchange/table.h"
#include "core/text.h"

#include <algorithm>
#include <map>

#include "core/codes.h"
#include "core/mbf.h"
#include "core/failure.h"

namespace tessera::exchange {

namespace {

// Cuts as well as pads: a string longer than n loses its tail, so lengths have to be checked
// beforehand.
std::string padded(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

std::string shown(std::string_view s) {
  std::string out;
  for (char c : s) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

// A count per trimmed name numbers repeats from 0: FE, SI, FE becomes (FE, 0), (SI, 0), (FE, 1).
std::vector<Column> columns_of(const std::vector<std::string>& labels) {
  std::vector<Column> out;
  std::map<std::string, int> seen;
  for (const std::string& l : labels) {
    std::string name = trimmed(l);
    out.push_back({name, seen[name]++});
  }
  return out;
}

std::optional<std::string> label_fault(std::string_view label) {
  const std::string name(label);
  // The length is taken as given, so blanks around the name count towards the 5.
  if (name.size() > 5) return "label \"" + shown(name) + "\" is longer than 5 characters";
  if (std::optional<std::string> fault = code_line_fault(name)) return "label \"" + shown(name) + "\" " + *fault;
  return std::nullopt;
}

Table table_of(const std::vector<AnalysisRecord>& records, const std::vector<std::string>& code_lines,
               const std::string& codes_file) {
  // The union of columns must be complete before the first row is built, because each row gets one
  // cell per column. Codes with SI, FE and SI, LA give columns SI, FE, LA; a record of the second
  // code then has its FE cell empty and its second value under LA.
  Table t;
  std::vector<std::vector<Column>> per_record;
  for (const AnalysisRecord& r : records) {
    std::optional<std::vector<std::string>> labels = lookup_code(code_lines, r.code);
    if (!labels) throw TableError(TableError::kWhole, "code \"" + r.code + "\" has no code line in " + codes_file);
    per_record.push_back(columns_of(*labels));
    for (const Column& c : per_record.back())
      if (std::find(t.columns.begin(), t.columns.end(), c) == t.columns.end()) t.columns.push_back(c);
  }
  for (std::size_t k = 0; k < records.size(); ++k) {
    const AnalysisRecord& r = records[k];
    TableRow row{r.code, r.name, {}};
    const std::vector<Column>& cols = per_record[k];
    for (const Column& c : t.columns) {
      const auto at = std::find(cols.begin(), cols.end(), c);
      // The position within the record's own code line is also the index of its value.
      const int i = static_cast<int>(at - cols.begin());
      if (at != cols.end() && i < r.value_count())
        row.cells.emplace_back(r.value(i));
      else
        row.cells.emplace_back();
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

Imported records_of(const Table& table, const std::vector<std::string>& code_lines) {
  const std::vector<Column>& columns = table.columns;
  const std::vector<TableRow>& rows = table.rows;
  if (rows.size() > static_cast<std::size_t>(kMaxAnalyses))
    throw TableError(TableError::kWhole, std::to_string(rows.size()) + " rows; a data file holds at most " +
                                             std::to_string(kMaxAnalyses));
  // Trimmed codes, parallel to rows; grouping below uses these, so "AB " and "AB" are one code.
  std::vector<std::string> codes;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    std::string code = trimmed(rows[k].code);
    const int row = static_cast<int>(k);
    if (code.empty()) throw TableError(row, "no sample code");
    if (code.size() > 3) throw TableError(row, "sample code \"" + shown(code) + "\" is longer than 3 characters");
    if (std::optional<std::string> fault = code_line_fault(code))
      throw TableError(row, "sample code \"" + shown(code) + "\" " + *fault);
    codes.push_back(std::move(code));
  }

  // The columns of each code: its code line's, or those its rows fill.
  Imported out;
  std::map<std::string, std::vector<int>> order;  // code -> table column indices in value order (-1: none)
  // Grows with each new code line, so the limit below counts existing and new lines together.
  std::vector<std::string> known = code_lines;
  for (const std::string& code : codes) {
    if (order.count(code)) continue;
    std::vector<int> idx;
    if (std::optional<std::vector<std::string>> labels = lookup_code(known, code)) {
      for (const Column& c : columns_of(*labels)) {
        auto it = std::find(columns.begin(), columns.end(), c);
        idx.push_back(it == columns.end() ? -1 : static_cast<int>(it - columns.begin()));
      }
      // Only a filled cell outside the code line is refused; an empty one there loses nothing. The
      // -1 entries match no column.
      for (std::size_t k = 0; k < rows.size(); ++k) {
        if (codes[k] != code) continue;
        for (std::size_t c = 0; c < columns.size(); ++c)
          if (rows[k].cells[c] && std::find(idx.begin(), idx.end(), static_cast<int>(c)) == idx.end())
            throw TableError(static_cast<int>(k),
                             "code " + code + " exists with other labels (no " + columns[c].label + ")");
      }
    } else {
      // One filled cell in any row of the code is enough to include a column. If the rows of AB
      // fill columns 0 and 2, idx is {0, 2} and the line has 3 + 5 + 5 = 13 characters; a row
      // lacking one of the two gets the not-analysed marker there.
      std::string line = padded(code, 3);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        bool filled = false;
        for (std::size_t k = 0; k < rows.size(); ++k) filled |= codes[k] == code && rows[k].cells[c].has_value();
        if (!filled) continue;
        idx.push_back(static_cast<int>(c));
        line += padded(columns[c].label, 5);
      }
      if (known.size() >= static_cast<std::size_t>(kMaxCodeLines))
        throw TableError(TableError::kWhole,
                         "the sample code file holds " + std::to_string(kMaxCodeLines) + " code lines already");
      known.push_back(line);
      out.new_code_lines.push_back(line);
    }
    order[code] = std::move(idx);
  }

  std::map<std::string, int> first_with;  // a sample name as cut -> the first row with it
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const TableRow& row = rows[k];
    const std::vector<int>& idx = order[codes[k]];
    std::vector<float> values;
    for (const int c : idx) {
      // With -1 the reference binds to an empty temporary, which lives as long as the reference
      // does.
      const std::optional<float>& cell = c >= 0 ? row.cells[static_cast<std::size_t>(c)] : std::nullopt;
      values.push_back(cell.value_or(kNotAnalysed));
      out.below_detection += values.back() == kBelowDetection;
      // Counts empty cells, absent columns and cells already holding the marker alike.
      out.not_analysed += values.back() == kNotAnalysed;
    }
    const int r = static_cast<int>(k);
    const std::string name = row.name.substr(0, 12);
    if (name.size() < row.name.size()) out.cut_names.push_back(r);
    // emplace keeps the earliest row for a name, so later clashes are all paired with that row.
    // Padding makes names that differ only in trailing blanks share a key.
    const auto [at, fresh] = first_with.emplace(padded(name, 12), r);
    const std::string& earlier = rows[static_cast<std::size_t>(at->second)].name;
    // Reported only when the full names differ and at least one was cut: "GRANITE NO. 1" and
    // "GRANITE NO. 2", 13 characters each, clash, while a short name simply repeated does not.
    if (!fresh && earlier != row.name && (earlier.size() > 12 || row.name.size() > 12))
      out.made_equal.emplace_back(at->second, r);
    out.records.push_back(make_record(codes[k], name, values));
  }
  return out;
}

std::string checked_image(const Imported& in, const std::vector<std::string>& code_lines) {
  std::vector<std::string> lines = code_lines;
  // The new lines must be included, or records with a new code would find no labels in the check
  // below.
  lines.insert(lines.end(), in.new_code_lines.begin(), in.new_code_lines.end());
  std::string image;
  try {
    image = write_analyses(in.records);
    const std::vector<AnalysisRecord> back = read_analyses(image);
    for (std::size_t k = 0; k < back.size(); ++k) {
      const std::optional<std::vector<std::string>> labels = lookup_code(lines, back[k].code);
      if (!labels || static_cast<std::size_t>(back[k].value_count()) != labels->size())
        throw TableError(static_cast<int>(k), "record " + std::to_string(k + 1) + " would not be as long as its code line");
    }
  } catch (const ProgramError& e) {
    // Only the writer's and reader's ProgramError is translated here; the TableError thrown above
    // passes through with its row.
    throw TableError(TableError::kWhole, e.detail.empty() ? "the data file cannot be written" : e.detail);
  }
  return image;
}

}  // namespace tessera::exchange

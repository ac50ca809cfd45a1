// Analyses as a table of labelled cells: the form in which the records of a
// data file meet other tools (CSV text, data frames).  The table's columns are
// labels with their blanks trimmed; a cell is a value, a marker value or
// empty.  Both directions follow one set of rules, whatever the outside form:
//
// - Data file to table: a file that mixes codes gets the union of their
//   labels in first-seen order (a label standing twice in a code line gives
//   two columns); a record's cell for a label its code line lacks, or past
//   its values, is empty.  A code without a code line is a fault.
// - Table to data file: a code that has a code line keeps its labels (a row
//   that fills a column the code line lacks is refused); a new code gets a
//   code line of the columns its rows fill, in table order.  Every record
//   holds a value for each label of its code line: an empty cell, or a label
//   the table has no column for, is not analysed.  A sample name keeps the
//   12 characters a record holds.
//
// Pure functions on records and code lines: the callers read and write files.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datafile.h"

namespace tessera::exchange {

// What a data file holds at most: 100 records, 50 value columns.
inline constexpr int kMaxColumns = 50;

// A column: a label and which of its equal-named labels it is within one
// code line (0 for the first), so a label standing twice keeps both values.
struct Column {
  std::string label;
  int occurrence = 0;
  bool operator==(const Column&) const = default;
};

// Text for a one-line message: line ends shown as \r and \n.
std::string shown(std::string_view text);

// The columns of code-line labels, blanks trimmed.
std::vector<Column> columns_of(const std::vector<std::string>& labels);

// The fault of a column name as a label: longer than 5 characters, or holding
// a quote or a line end (which a code line cannot carry); nullopt for a usable
// label.  An empty name is for the caller to report.
std::optional<std::string> label_fault(std::string_view label);

struct TableRow {
  std::string code;  // the record's code as it stands (3 characters from a file)
  std::string name;  // the sample name as it stands (12 characters from a file)
  std::vector<std::optional<float>> cells;  // by table column
};

struct Table {
  std::vector<Column> columns;
  std::vector<TableRow> rows;
};

// A fault of a table: the row it lies in (from 0), or one of kColumns (the
// column labels) and kWhole (the table as a whole), and what is wrong.
struct TableError : std::runtime_error {
  static constexpr int kColumns = -1;
  static constexpr int kWhole = -2;
  TableError(int row, const std::string& what) : std::runtime_error(what), row(row) {}
  int row;
};

// The records of a data file as a table.  A code without a code line throws
// TableError(kWhole) naming `codes_file`.
Table table_of(const std::vector<AnalysisRecord>& records, const std::vector<std::string>& code_lines,
               const std::string& codes_file);

struct Imported {
  std::vector<AnalysisRecord> records;
  std::vector<std::string> new_code_lines;  // for codes the sample code file lacks
  std::vector<int> cut_names;               // rows whose sample name was cut to 12 characters
  std::vector<std::pair<int, int>> made_equal;  // rows whose different names became one by the cut
  int below_detection = 0, not_analysed = 0;    // marker values among the records' values
};

// The records of a table, each with the code of its row (blanks trimmed).
// Faults (TableError): more than 100 rows (kWhole); a row without a code or
// with one longer than 3 characters or holding a quote or a line end, a row that fills a column its code line
// lacks (the row); a new code when the sample code file holds 50 code lines
// already (kWhole).  Cells hold values a data file can hold: the caller has
// checked them.
Imported records_of(const Table& table, const std::vector<std::string>& code_lines);

// The file image of imported records, once the suite's own reader takes it
// back with every record as long as its code line (of `code_lines` and the
// new ones); a fault throws TableError(kWhole), so nothing a program refuses
// is ever written.
std::string checked_image(const Imported& in, const std::vector<std::string>& code_lines);

}  // namespace tessera::exchange

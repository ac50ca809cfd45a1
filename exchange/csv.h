// Analyses as CSV text (comma-separated values, quoted where a field holds a
// comma, a quote or a line end), for spreadsheets and Python or R sessions:
// a header row "record,code,sample," and the column labels of the sample code
// file with their blanks trimmed, then one row per record.  Values are the
// shortest text that reads back to the same single; the markers are "BDL" and
// "NA".  Pure functions on text and records: the command reads and writes
// the files.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/table.h"
#include "core/datafile.h"

namespace tessera::exchange {

// A fault of the input: the file, the line (1-based; 0 for the whole file)
// and what is wrong.
struct CsvError : std::runtime_error {
  CsvError(const std::string& file, int line, const std::string& what)
      : std::runtime_error(file + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": " + what) {}
};

inline constexpr int kMaxCsvColumns = kMaxColumns;

// Fields of each row (RFC 4180, with `separator` between fields); `rows_at`
// gets the line on which each row starts.  A quote left open is a fault.
std::vector<std::vector<std::string>> parse_csv(std::string_view text, const std::string& file,
                                                std::vector<int>* rows_at = nullptr, char separator = ',');

// The separator of a table's text, found from its header line: the one of
// ",", ";" and tab that stands there most often outside quotes (a comma when
// none does).
char separator_of(std::string_view text);

// One field as written: quoted when it holds a comma, a quote, CR or LF.
std::string csv_field(std::string_view text);

// The number a cell's text gives, into `value`; else why it is none: "is not
// a number", or too small or too large for the singles of a data file (a
// non-zero value that would be stored as 0 is too small).  A leading "+" is
// allowed.
std::optional<std::string> number_of(std::string_view text, float& value);

// A value as written: "BDL", "NA", or the shortest text that reads back to
// the same single.
std::string value_text(float v);

// The records of a data file as CSV, by the rules of table.h: the union of
// the labels, a cell for a label its code line lacks is empty, a code without
// a code line is a fault.
std::string export_csv(const std::vector<AnalysisRecord>& records, const std::vector<std::string>& code_lines,
                       const std::string& file, const std::string& codes_file);

// How a table's text is read: 0 finds the separator from the header line,
// and reads a decimal comma with ";" or tab separators, a decimal point with
// commas.
struct CsvOptions {
  char separator = 0;
  char decimal = 0;
};

struct CsvImported : Imported {
  std::string mapping;             // mapping_line() of columns.h; empty when there is nothing to say
  std::vector<std::string> notes;  // sample names cut, names made equal by the cut, one line each
};

// The reverse: headers matched by the rule of columns.h, each row's code from
// its code column when there is one, else `default_code`, cells as
// spreadsheets hold them (marker words of cell_word(); an empty cell is not
// analysed where the row's code line has the column), and the records placed
// by the rules of table.h.  A fault of the table is reported at the line of
// its row (of the header for a label).
CsvImported import_csv(std::string_view text, const std::string& file, const std::string& default_code,
                       const std::vector<std::string>& code_lines, CsvOptions options = {});

}  // namespace tessera::exchange

// Column names as people write them in spreadsheets, matched to the suite's
// labels: the one rule of every table that comes in from outside (CSV files,
// data frames).  A header is matched case-insensitively, without the blanks
// around it and without a unit in parentheses or brackets or after an
// underscore or a blank ("SiO2 (wt%)", "SiO2_wt%", "La [ppm]", "La ppm"):
//
// - an oxide or volatile the programs read becomes its label ("SiO2" SIO2,
//   "Fe2O3" FE2O3, "h2o" H2O), in weight per cent;
// - a plagioclase or potassium feldspar oxide keeps its suffix A or K, on the
//   first four characters of the oxide's label ("SiO2A" SIO2A, "Al2O3K"
//   AL2OK);
// - an element symbol of the element tables becomes its trace element label
//   in ppm ("La" *LA, "Rb" *RB);
// - "sample", "sample id", "sample name", "name" and "id" name the sample,
//   "code" the sample code and "record" the record number;
// - a header that is a label already (a label of the sample code file's code
//   lines, or one the programs store) is taken as it is; one that matches
//   nothing is kept as its own label when it is one (at most 5 characters,
//   no lower-case letter), else refused.
//
// A unit that is not the label's (ppb for an element, ppm for an oxide) is
// refused rather than taken at a wrong scale.  Pure functions on text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::exchange {

enum class Role { kRecord, kCode, kSample, kValue };

struct HeaderMatch {
  Role role = Role::kValue;
  std::string label;     // the label of a value column
  bool renamed = false;  // the header is not the label itself
  bool matched = true;   // false: a header that matches nothing, kept as it is (lenient matching only)
};

// The match of one header, or the reason it has none (the header quoted).
// `known` are labels taken as they are (the code lines' labels).  With
// `lenient`, a header that matches nothing is kept as it is, unmatched,
// instead of being refused (a frame's own columns beside the analyses).
struct HeaderResult {
  std::optional<HeaderMatch> match;
  std::string fault;
};
HeaderResult match_header(std::string_view header, const std::vector<std::string>& known, bool lenient = false);

// The matches of a whole header row, or the fault of the first header that
// cannot be matched: no header, none to match, two headers giving one label
// (unless both are that label as it stands, as a code line may hold a label
// twice), two sample or code columns.  `fault_at` gets the column of the fault.
struct HeaderRow {
  std::vector<HeaderMatch> columns;
  std::string fault;
  int fault_at = -1;
};
HeaderRow match_headers(const std::vector<std::string>& headers, const std::vector<std::string>& known,
                        bool lenient = false);

// The line that says what was matched and counted:
// "SiO2 (wt%) -> SIO2, La (ppm) -> *LA; 3 cells below detection, 5 not analysed"
// (renamed headers only); empty when nothing was renamed or counted.
std::string mapping_line(const std::vector<std::string>& headers, const std::vector<HeaderMatch>& columns,
                         int below_detection, int not_analysed);

// What a cell's text means: a value, a marker word, or nothing.
enum class CellWord { kNone, kBelowDetection, kNotAnalysed };

// The marker a cell's text (blanks trimmed) stands for, case-insensitively:
// below detection "<x" (x a number, blanks allowed after "<"), "bdl",
// "b.d.l.", "<dl", "<lod", "bd"; not analysed "na", "n.a.", "nd", "n.d.",
// "-" and the en and em dashes.  kNone for any other text.  `decimal` is the
// decimal separator of the numbers ('.' or ',').
CellWord cell_word(std::string_view text, char decimal = '.');

// The tables behind the rule, for those that check them against the
// programs: the oxide and volatile labels, and the element symbols.
const std::vector<std::string_view>& oxide_labels();
const std::vector<std::string_view>& element_symbols();

}  // namespace tessera::exchange

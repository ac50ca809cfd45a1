/*
 * Turns the header row of a foreign table into the suite's column labels and sorts out the cells
 * that hold a word instead of a number. match_headers() goes through the row from left to right,
 * has match_header() read each header by itself, and then compares the result with the columns
 * already accepted. match_header() tries exact names before looser readings, so the order of its
 * tests decides what an ambiguous header means. A fault comes back as text beside an empty match.
 * mapping_line() later reports the renamings that the matches recorded.
 */
#include "exchange/columns.h"

#include <algorithm>
#include <cctype>

#include "exchange/csv.h"
#include "exchange/table.h"
#include "core/codes.h"
#include "core/text.h"

namespace tessera::exchange {

namespace {

// The oxides and volatiles the programs read, in weight per cent.
const std::vector<std::string_view> kOxides = {
    "SIO2", "TIO2", "AL2O3", "FE2O3", "FEO", "MNO",  "MGO",  "CAO",  "NA2O", "K2O", "P2O5", "H2O",  "CO2", "SO2",
    "F",    "CL",   "CR2O3", "NIO",   "ZNO", "BAO",  "SRO",  "LI2O", "RB2O", "CS2O", "BEO", "SNO2", "ZRO2"};

// The oxides of the feldspar pairs, whose columns carry the suffix A
// (plagioclase) or K (potassium feldspar).
const std::vector<std::string_view> kFeldsparOxides = {"SIO2", "AL2O3", "FE2O3", "CAO", "NA2O", "K2O", "BAO"};

// The elements of the element tables (rare earths, the multi-element and the
// early/late diagrams), each held in ppm under "*" and its symbol.
const std::vector<std::string_view> kElements = {
    "LA", "CE", "PR", "ND", "SM", "EU", "GD", "TB", "DY", "HO", "ER", "TM", "YB", "LU", "RB", "BA", "TH",
    "K",  "NB", "TA", "SR", "P",  "ZR", "HF", "TI", "Y",  "SC", "CR", "CO", "NI", "ZN", "SB", "CS", "U"};

// Labels the storing programs write ("GEM", "CAT", "FEM", "WRM"), taken as
// they stand even where they read as an element symbol ("TI", "ZN").
const std::vector<std::string_view> kStored = {"%UVA", "%AND", "%PYR", "%SPE", "%GRO", "%ALM", "ZERO", "SI",
                                               "AL",   "ALVI", "TI",   "FE3",  "FE2",  "LI",   "MN",   "MG",
                                               "SN",   "ZN",   "NA",   "%AB",  "%OR",  "%AN",  "%CS"};

// Entries must be lower case with blanks for underscores, because match_header() brings a header
// into that form before it looks here: "Sample_ID" is compared as "sample id".
const std::vector<std::string_view> kSampleNames = {"sample", "sample id", "sample name", "name", "id"};

// Units, compared in lower case without blanks and dots.
const std::vector<std::string_view> kPercent = {"%", "wt%", "weight%", "mass%", "m%", "pct", "percent", "wt"};
const std::vector<std::string_view> kPpm = {"ppm", "ug/g", "\xC2\xB5g/g", "\xCE\xBCg/g", "mg/kg", "g/t"};

bool among(const std::vector<std::string_view>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// A header's or a cell's text without the spaces and tabs around it.
std::string trimmed(std::string_view s) { return tessera::trimmed(s, " \t"); }

std::string upper(std::string s) {
  // The cast matters for headers with bytes above 127: where char is signed they are negative, and
  // toupper() is undefined for negative values other than EOF.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A name that can stand as a label: 1 to 5 characters, no lower-case letter,
// nothing a code line cannot carry.
bool is_label(std::string_view s) {
  return !s.empty() && s.size() <= 5 && !code_line_fault(s) &&
         std::none_of(s.begin(), s.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// A header split into its name and its unit: "SiO2 (wt%)", "SiO2(wt%)",
// "La [ppm]", "SiO2_wt%", "La ppm".
// A line end inside a header (a spreadsheet's wrapped header cell) counts as
// a blank.
struct Split {
  std::string name, unit;
  bool bracketed = false;
};
Split split(std::string t) {
  std::replace(t.begin(), t.end(), '\r', ' ');
  std::replace(t.begin(), t.end(), '\n', ' ');
  t = trimmed(t);
  // Brackets are tried before the blank or underscore; otherwise "SiO2 (wt%)" would split at the
  // blank and keep "(wt%)" as a unit that no list contains. Here the bracket is at 5 of 10
  // characters, so the unit is the 10 - 5 - 2 = 3 characters after it. A header that is only a
  // bracket, such as "(ppm)", is not split, as its name would be empty.
  for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    const std::size_t at = t.rfind(open);
    if (!t.empty() && t.back() == close && at != std::string::npos && at > 0)
      return {trimmed(t.substr(0, at)), trimmed(t.substr(at + 1, t.size() - at - 2)), true};
  }
  const std::size_t at = t.find_first_of("_ ");
  if (at != std::string::npos && at > 0) return {trimmed(t.substr(0, at)), trimmed(t.substr(at + 1))};
  return {t, ""};
}

// Reduces a unit to the form the unit lists are written in: "Wt. %" becomes "wt%".
std::string unit_key(const std::string& unit) {
  std::string k;
  for (char c : lower(unit))
    if (c != ' ' && c != '.') k += c;
  return k;
}

}  // namespace

// The lists are vectors built during start-up, so an initializer of a static object in another
// source file must not rely on these two functions.
const std::vector<std::string_view>& oxide_labels() { return kOxides; }
const std::vector<std::string_view>& element_symbols() { return kElements; }

// Reads one header by itself; clashes between columns are left to match_headers(). With `lenient`,
// a header that nothing recognizes is kept under its own text, but a known oxide or element with
// the wrong unit is still refused: "La (wt%)" fails either way.
HeaderResult match_header(std::string_view header, const std::vector<std::string>& known, bool lenient) {
  const std::string t = trimmed(header);
  const std::string quoted = "column \"" + shown(t) + "\"";
  // Only this copy is folded; `t` keeps its case for the label tests below. Because the roles come
  // first, a column headed "ID" is the sample name even if `known` contains that label.
  std::string role = lower(t);
  std::replace(role.begin(), role.end(), '_', ' ');
  if (role == "record") return {HeaderMatch{Role::kRecord, "", false}, ""};
  if (role == "code") return {HeaderMatch{Role::kCode, "", false}, ""};
  if (among(kSampleNames, role)) return {HeaderMatch{Role::kSample, "", false}, ""};
  if (t.empty()) return {std::nullopt, "a column has no header"};
  // Known labels may be blank-padded, so they are trimmed before the comparison, which is
  // case-sensitive.
  const bool is_known =
      std::find_if(known.begin(), known.end(), [&](const std::string& k) { return trimmed(k) == t; }) != known.end();
  // A header that already is a label is taken unchanged, before any unit or case is interpreted.
  // This keeps "TI" as the stored label TI, while "Ti" or "TI (ppm)" falls through to the element
  // test and becomes "*TI".
  if ((is_known && t.size() <= 5 && !code_line_fault(t)) ||
      (is_label(t) && (among(kOxides, t) || among(kStored, t) || (t[0] == '*' && among(kElements, t.substr(1))))))
    return {HeaderMatch{Role::kValue, t, false}, ""};

  const Split s = split(t);
  const std::string name = upper(s.name);
  const std::string unit = unit_key(s.unit);
  auto take = [&](const std::string& label, const std::vector<std::string_view>& units,
                  const char* unit_name) -> HeaderResult {
    // A missing unit is accepted as the expected one; only a unit that is given and differs is
    // refused. So "Fe2O3 total" fails, since "total" is read as its unit.
    if (!unit.empty() && !among(units, unit))
      return {std::nullopt, quoted + ": " + label + " is in " + unit_name + ", not " + shown(s.unit)};
    return {HeaderMatch{Role::kValue, label, label != t}, ""};
  };
  if (among(kOxides, name)) return take(name, kPercent, "weight %");
  for (std::string_view oxide : kFeldsparOxides)
    for (char suffix : {'A', 'K'}) {
      // The oxide is cut to 4 characters so that the suffix still fits in a label of 5: AL2O3 with
      // A gives "AL2OA", BAO with K gives "BAOK". Both the full "AL2O3A" and the cut form are
      // recognized.
      const std::string label = std::string(oxide.substr(0, 4)) + suffix;
      if (name == std::string(oxide) + suffix || name == label) return take(label, kPercent, "weight %");
    }
  // The star is optional in the header, so "La" and "*La" both give "*LA".
  const std::string symbol = !name.empty() && name[0] == '*' ? name.substr(1) : name;
  if (among(kElements, symbol)) return take("*" + symbol, kPpm, "ppm");
  // A label of its own, with a unit the suite cannot check: in brackets, or
  // one of the units it knows.
  if (is_label(s.name) && (s.unit.empty() || s.bracketed || among(kPercent, unit) || among(kPpm, unit)))
    return {HeaderMatch{Role::kValue, s.name, s.name != t}, ""};
  // The last field marks the column as unmatched, which exempts it from the duplicate test when
  // match_headers() reaches it.
  if (lenient) return {HeaderMatch{Role::kValue, t, false, false}, ""};
  if (code_line_fault(t)) return {std::nullopt, "label \"" + shown(t) + "\" " + *code_line_fault(t)};
  return {std::nullopt, quoted + " is no name the suite knows (SiO2, La (ppm)) and cannot be a label: a label is at "
                                "most 5 characters, none of them lower case (SIO2, *LA)"};
}

// Stops at the first header that is refused: `fault_at` is then its index from 0, and `columns`
// holds just the matches before it. On success `columns` has one entry per header, in the same
// order.
HeaderRow match_headers(const std::vector<std::string>& headers, const std::vector<std::string>& known,
                        bool lenient) {
  HeaderRow row;
  int sample = -1, code = -1;
  for (int i = 0; i < static_cast<int>(headers.size()); ++i) {
    const std::string& h = headers[static_cast<std::size_t>(i)];
    HeaderResult r = match_header(h, known, lenient);
    auto refuse = [&](std::string why) {
      row.fault = std::move(why);
      row.fault_at = i;
      return row;
    };
    // The comparison depends on the exact wording in match_header(), which does not know the
    // column's position. If the text changes in one place only, the message loses its column
    // number.
    if (!r.match) return refuse(r.fault == "a column has no header" ? "column " + std::to_string(i + 1) + " has no header"
                                                                    : r.fault);
    const HeaderMatch& m = *r.match;
    if (m.role == Role::kSample || m.role == Role::kCode) {
      int& seen = m.role == Role::kSample ? sample : code;
      // `seen` refers to the index of the first sample or code column, -1 until there is one, so a
      // second column of the same role is refused and both headers can be named.
      if (seen >= 0)
        return refuse("columns \"" + shown(trimmed(headers[static_cast<std::size_t>(seen)])) + "\" and \"" + shown(trimmed(h)) +
                      "\" both give the sample " + (m.role == Role::kSample ? "name" : "code"));
      seen = i;
    }
    if (m.role == Role::kValue && m.matched) {
      for (int j = 0; j < i; ++j) {
        const HeaderMatch& o = row.columns[static_cast<std::size_t>(j)];
        // Equal labels clash only if at least one of them came from a renaming. "SiO2" beside
        // "SIO2" is refused, while two columns both headed "SIO2" pass.
        if (o.role != Role::kValue || o.label != m.label || (!o.renamed && !m.renamed)) continue;
        return refuse("columns \"" + shown(trimmed(headers[static_cast<std::size_t>(j)])) + "\" and \"" + shown(trimmed(h)) +
                      "\" both give " + m.label);
      }
    }
    row.columns.push_back(m);
  }
  return row;
}

// Gives one line such as "SiO2 -> SIO2, La (ppm) -> *LA; 1 cell below detection, 0 not analysed".
// The text is empty when nothing was renamed and both counts are 0; otherwise both counts are
// written, even if they are 0.
std::string mapping_line(const std::vector<std::string>& headers, const std::vector<HeaderMatch>& columns,
                         int below_detection, int not_analysed) {
  std::string renamed;
  for (std::size_t i = 0; i < columns.size() && i < headers.size(); ++i) {
    if (columns[i].role != Role::kValue || !columns[i].renamed) continue;
    if (!renamed.empty()) renamed += ", ";
    renamed += trimmed(headers[i]) + " -> " + columns[i].label;
  }
  if (renamed.empty() && below_detection == 0 && not_analysed == 0) return {};
  const std::string counts = std::to_string(below_detection) + (below_detection == 1 ? " cell" : " cells") +
                             " below detection, " + std::to_string(not_analysed) + " not analysed";
  return renamed.empty() ? counts : renamed + "; " + counts;
}

// Case and surrounding blanks do not matter, and the word must fill the whole cell. "nd" counts as
// not analysed, not as below detection. Ordinary numbers, empty cells and a lone "<" give kNone.
CellWord cell_word(std::string_view text, char decimal) {
  const std::string t = lower(trimmed(text));
  static const std::vector<std::string_view> below = {"bdl", "b.d.l.", "<dl", "<lod", "bd"};
  static const std::vector<std::string_view> absent = {"na", "n.a.", "nd", "n.d.", "-", "\xE2\x80\x93", "\xE2\x80\x94"};
  if (among(below, t)) return CellWord::kBelowDetection;
  if (among(absent, t)) return CellWord::kNotAnalysed;
  if (t.size() > 1 && t[0] == '<') {
    std::string number = trimmed(t.substr(1));
    // number_of() is handed a decimal point whatever the table uses: with a decimal comma, "<0,5"
    // is passed on as "0.5".
    if (decimal == ',') std::replace(number.begin(), number.end(), ',', '.');
    float v = 0;
    if (!number_of(number, v)) return CellWord::kBelowDetection;
  }
  return CellWord::kNone;
}

}  // namespace tessera::exchange

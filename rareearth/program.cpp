/*
 * Turns rare-earth analyses into printed ppm and normalized tables and into the series of a
 * diagram. ReeProgram supplies the steps to PatternProgram: before_data_file settles source_,
 * make_row builds a row from an analysis, tables prints the rows and returns the normalized
 * series, and draw hands such series to draw_diagram. Since tables branches on source_, the
 * questions must be answered before it runs. Entered chondrite factors live in entered_ and
 * packed_, which save_work and load_work carry through work files 4 and 5.
 */
#include "rareearth/program.h"

#include <memory>
#include <optional>

#include "core/format.h"
#include "patterns/program.h"
#include "patterns/table.h"
#include "rareearth/diagram.h"
#include "rareearth/ree.h"

namespace tessera::rareearth {

namespace {

// Where the divisors come from: the built-in factors, chondrite values typed by the user, or a
// matrix worked out separately for each mineral.
enum class Source { kDefault, kChondrite, kMineralMatrix };

// One analysis of a table: its name, its 13 values in ppm and SUM REE.
struct ReeRow {
  std::string name;
  ReeValues values{};
  float sum = 0;
};

const std::string kAbundanceTitle = std::string(41, ' ') + "RARE EARTH ELEMENT ABUNDANCES IN PPM";
// The indent is 33 rather than 41 because "MINERAL " takes 8 columns, so the shared words start in
// the same column as in the plain abundance title.
const std::string kMineralTitle = std::string(33, ' ') + "MINERAL RARE EARTH ELEMENT ABUNDANCES IN PPM";
// Heads both ppm tables, the plain one and the mineral one, whose rows use the same template.
constexpr std::string_view kAbundanceHeader =
    "Sample Num      La      Ce      Nd      Sm      Eu      Gd      Tb      Dy      Ho      Er      Tm      Yb      "
    "Lu   SUM REE";
const std::string kNormalizedTitle = std::string(44, ' ') + "CHONDRITE NORMALIZED VALUES";
constexpr std::string_view kNormalizedHeader =
    "Sample Num     La      Ce      Nd      Sm       Eu     Gd      Tb      Dy       Ho      Er      Tm     Yb      "
    "Lu    CN LA/LU";
const std::string kRatioTitle =
    std::string(13, ' ') + "MINERAL/MATRIX VALUES---MATRIX VALUE IS ROCK VALUE MINUS REE CONTRIBUTION BY MINERAL";
constexpr std::string_view kRatioHeader =
    "Sample Num    La      Ce      Nd      Sm      Eu      Gd      Tb      Dy      Ho      Er      Tm      Yb      "
    "Lu   CN LA/LU";
// Four bytes for each of the 13 values make 52; load_work requests a record of this length.
constexpr std::size_t kPackedLength = 4 * kElements;

using patterns::print_table;

// A table row: the name, then the 13 values and one more number through
// `tmpl`.
std::string table_row(const std::string& name, const ReeValues& v, float last, std::string_view tmpl) {
  return patterns::value_row(name, v, tmpl) + format_using(tmpl, {last});
}

// A row of normalized values and CN LA/LU, which is shown as not analysed in
// its own eight positions when the analysis holds La or Lu as a marker.
std::string ratio_row(const std::string& name, const ReeValues& v, std::optional<float> la_lu) {
  constexpr std::string_view kTemplate = "####.## ";
  // This tests whether a ratio is present, not its size, so a ratio of 0 would still print as a
  // number.
  if (la_lu) return table_row(name, v, *la_lu, kTemplate);
  return patterns::value_row(name, v, kTemplate) + "    NA  ";
}

class ReeProgram : public patterns::PatternProgram<ReeRow> {
 public:
  explicit ReeProgram(const DisplayProfile& profile) : PatternProgram(profile) {}

  std::string normalization() const override {
    switch (source_) {
      case Source::kChondrite:
        return "chondrite-normalized (entered values)";
      case Source::kMineralMatrix:
        return "mineral/matrix ratios";
      case Source::kDefault:
        break;
    }
    // Reached through kDefault's break, so the function returns a text whatever source_ holds.
    return "chondrite-normalized (default values)";
  }

  void before_data_file(Shell& shell) override {
    Screen& s = shell.screen;
    ask_single_or_group(shell);
    // Reset first, so that a Y to the next question leaves the default in force whatever was
    // chosen before.
    source_ = Source::kDefault;
    s.print_line("DO YOU WANT TO USE THE DEFAULT NORMALIZATION VALUES?(Y/N)");
    if (!shell.keyboard.yes_no()) {
      s.print_line(profile_.source_prompt);
      source_ = shell.keyboard.choose("CM") == 'C' ? Source::kChondrite : Source::kMineralMatrix;
    }
  }

  void save_work(const WorkFiles& wf) override {
    // Entered factors carry over only while the source stays chondrite. Any other choice writes
    // flag 0, so a later load does not take up the old values, although the record itself is still
    // written.
    if (source_ != Source::kChondrite) entered_ = false;
    wf.write_line(4, plain_integer(entered_ ? 1 : 0));
    wf.write_record(5, packed_);
  }

  void load_work(const WorkFiles& wf) override {
    const std::optional<std::string> flag = wf.read_line(4);
    const std::optional<std::string> record = wf.read_record(5, kPackedLength);
    // Without its 52-byte record the flag cannot stand: the values are asked again.
    entered_ = flag && record && parse_number(*flag).value_or(0) == 1;
    // packed_ is replaced only when flag and record are both accepted; otherwise it keeps its
    // full-length contents, which save_work can still write.
    if (entered_) packed_ = *record;
  }

 private:
  ReeRow make_row(const CurrentAnalysis& a) override {
    // The sum starts at 0 because it is taken from the extracted values, which exist only once the
    // row is built.
    ReeRow row{a.name, extract(a), 0};
    row.sum = sum_ree(row.values);
    return row;
  }

  // The tables of the rows on the printer; returns the values to draw.
  std::vector<ReeValues> tables(Shell& shell, const std::vector<ReeRow>& rows) override {
    Printer& p = shell.printer;
    // Leaves before the common factors are chosen: here each mineral gets its own, and entered_
    // and packed_ stay untouched.
    if (source_ == Source::kMineralMatrix) return mineral_matrix(shell, rows);

    NormalizationFactors factors = kDefaultFactors;
    if (source_ == Source::kChondrite) {
      // True after load_work accepted a saved record or an earlier pass asked for the values;
      // either way the user is not asked again.
      if (entered_) {
        factors = unpack(packed_);
      } else {
        // Reciprocals are what gets packed, not the typed values: a typed 0.5 is kept as 2. The
        // unpacked record therefore serves directly as factors and must not be inverted again.
        factors = reciprocals(enter_chondrite(shell));
        packed_ = pack(factors);
        entered_ = true;
      }
    }
    print_table(p, kAbundanceTitle, kAbundanceHeader);
    for (const ReeRow& r : rows) p.print_line(table_row(r.name, r.values, r.sum, "####.###"));

    std::vector<ReeValues> series;
    std::vector<std::optional<float>> ratios;
    // Both vectors gain one entry per row in row order, so index i below means the same analysis
    // in rows, series and ratios.
    for (const ReeRow& r : rows) {
      series.push_back(normalize(r.values, factors));
      ratios.push_back(la_lu(r.values, series.back()));
    }
    print_table(p, kNormalizedTitle, kNormalizedHeader);
    for (std::size_t i = 0; i < rows.size(); ++i) p.print_line(ratio_row(rows[i].name, series[i], ratios[i]));
    return series;
  }

  // The questions of the output block stand on the screen its display
  // profile sets: the text screen, or the character grid of the EGA picture.
  ReeValues enter_chondrite(Shell& shell) {
    Screen& q = shell.screen;
    q.cls();
    q.print_line("ENTER NEW CHONDRITE VALUES");
    q.print_line();
    q.print_line("NORMALIZE CHONDRITE VALUES TO APPROPRIATE TERRESTRIAL VALUES BEFORE ENTRY");
    ReeValues chondrite{};
    // Values are stored by position in kTable, the element order that the factors must share. They
    // are returned as typed; the caller inverts them.
    for (int i = 0; i < kElements; ++i) {
      q.print_line(kTable[i].symbol);
      chondrite[i] = read_number(shell.keyboard, "");
    }
    return chondrite;
  }

  // The analyses are minerals: each is divided by its matrix, the rock the
  // user types minus the mineral's contribution.
  std::vector<ReeValues> mineral_matrix(Shell& shell, const std::vector<ReeRow>& rows) {
    Printer& p = shell.printer;
    Screen& q = shell.screen;
    print_table(p, kMineralTitle, kAbundanceHeader);
    for (const ReeRow& r : rows) p.print_line(table_row(r.name, r.values, r.sum, "####.###"));

    std::vector<ReeValues> series;
    std::vector<std::optional<float>> ratios;
    // Declared outside the loop so that the last rock and fraction typed are still there for the
    // lines printed after the table.
    ReeValues rock{};
    float fraction = 0;
    // Rock and fraction are asked afresh for each mineral, so a group of three analyses means
    // three fractions and 3 * 13 = 39 rock values.
    for (const ReeRow& r : rows) {
      q.cls();
      fraction = read_number(shell.keyboard, "ENTER MODAL FRACTION OF MINERAL AS 0.XX");
      q.cls();
      q.print_line("ENTER REE ABUNDANCES IN THE ROCK THAT CONTAINS THE MINERAL");
      for (int i = 0; i < kElements; ++i) {
        q.print_line(kTable[i].rock_label);
        rock[i] = read_number(shell.keyboard, "");
      }
      series.push_back(normalize(r.values, mineral_matrix_factors(r.values, rock, fraction)));
      ratios.push_back(la_lu(r.values, series.back()));
    }
    print_table(p, kRatioTitle, kRatioHeader);
    // The rock row and the fraction below are printed only for a single analysis; in a group they
    // would show just the last mineral's input.
    if (!group()) p.print_line("INPUTROCKREE" + patterns::values_through("####.## ", rock));
    for (std::size_t i = 0; i < rows.size(); ++i) p.print_line(ratio_row(rows[i].name, series[i], ratios[i]));
    if (!group())
      p.print_line("INPUT MOLE FRACTION OF THE MINERAL IS   " + format_using("#.####", {fraction}));
    return series;
  }

  void draw(Canvas& g, const std::vector<ReeValues>& series, const ReeValues& label_values) override {
    draw_diagram(g, profile_, series, label_values);
  }

  Source source_ = Source::kDefault;
  // The entered chondrite factors, packed, and whether they have been entered.
  bool entered_ = false;
  // Starts as 52 zero bytes so that save_work has a full-length record to write even when nothing
  // was entered; entered_ tells whether the contents count.
  std::string packed_ = std::string(kPackedLength, '\0');
};

}  // namespace

// Describes the program for one display profile. make_program captures the profile by reference,
// so the profile must outlive the returned ProgramInfo; a namespace-scope constant such as
// kEgaProfile does, a temporary would not.
ProgramInfo program_info(const DisplayProfile& profile) {
  return ProgramInfo{
      .name = profile.name,
      .summary = profile.plot_mode == GraphicsMode::kEga
                     ? "rare-earth-element tables and chondrite-normalized diagrams (EGA)"
                     : "rare-earth-element tables and chondrite-normalized diagrams (CGA)",
      .reminder = profile.reminder,
      .end_of_run = EndOfRun::kRestart,
      .reask_questions = false,
      .make_program = [&profile] { return std::make_unique<ReeProgram>(profile); },
      .print_statement = 5250,
  };
}

}  // namespace tessera::rareearth

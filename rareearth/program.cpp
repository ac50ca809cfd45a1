#include "rareearth/program.h"

#include <map>
#include <memory>
#include <optional>

#include "framework/format.h"
#include "graphics/plot.h"
#include "rareearth/diagram.h"
#include "rareearth/ree.h"

namespace tessera::rareearth {

namespace {

enum class Source { kDefault, kChondrite, kMineralMatrix };

struct RunOptions {
  bool group = false;
  Source source = Source::kDefault;
};

// One analysis of a table: its name, its 13 values in ppm and SUM REE.
struct ReeRow {
  std::string name;
  ReeValues values{};
  float sum = 0;
};

// The analyses of a group run, one entry per record number, listed in record
// order whatever the order of selection; a record selected twice is one entry.
class ReeGroupTable {
 public:
  void clear() { entries_.clear(); }
  void store(int record, ReeRow row) { entries_[record] = std::move(row); }
  bool empty() const { return entries_.empty(); }
  std::vector<ReeRow> rows() const {
    std::vector<ReeRow> out;
    for (const auto& [record, row] : entries_) out.push_back(row);
    return out;
  }

 private:
  std::map<int, ReeRow> entries_;
};

const std::string kAbundanceTitle = std::string(41, ' ') + "RARE EARTH ELEMENT ABUNDANCES IN PPM";
const std::string kMineralTitle = std::string(33, ' ') + "MINERAL RARE EARTH ELEMENT ABUNDANCES IN PPM";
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
constexpr std::string_view kNameField = "\\          \\";
constexpr std::size_t kPackedLength = 4 * kElements;

std::string numbers(std::string_view tmpl, const ReeValues& v) {
  std::vector<Item> items(v.begin(), v.end());
  return format_using(tmpl, items);
}

// A table row: the name, then the 13 values and one more number through
// `tmpl`.
std::string table_row(const std::string& name, const ReeValues& v, float last, std::string_view tmpl) {
  return format_using(kNameField, {name}) + numbers(tmpl, v) + format_using(tmpl, {last});
}

// A row of normalized values and CN LA/LU, which is shown as not analysed in
// its own eight positions when the analysis holds La or Lu as a marker.
std::string ratio_row(const std::string& name, const ReeValues& v, std::optional<float> la_lu) {
  constexpr std::string_view kTemplate = "####.## ";
  if (la_lu) return table_row(name, v, *la_lu, kTemplate);
  return format_using(kNameField, {name}) + numbers(kTemplate, v) + "    NA  ";
}

class ReeProgram : public Program {
 public:
  explicit ReeProgram(const DisplayProfile& profile) : profile_(profile) {}

  void before_data_file(Shell& shell) override {
    Screen& s = shell.screen;
    s.print_line("DO YOU WANT TO PLOT SELECTED ANALYSES SINGLY OR AS A GROUP (S/G) ?");
    options_ = RunOptions{};
    options_.group = shell.keyboard.choose("SG") == 'G';
    s.print_line("DO YOU WANT TO USE THE DEFAULT NORMALIZATION VALUES?(Y/N)");
    if (!shell.keyboard.yes_no()) {
      s.print_line(profile_.source_prompt);
      options_.source = shell.keyboard.choose("CM") == 'C' ? Source::kChondrite : Source::kMineralMatrix;
    }
    group_.clear();
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    ReeRow row{a.name, extract(a), 0};
    row.sum = sum_ree(row.values);
    if (options_.group) {
      last_raw_ = row.values;
      group_.store(a.record, std::move(row));
      return;
    }
    const std::vector<ReeValues> series = output_block(shell, {row});
    plot(shell, series, series.front());
  }

  void after_batch(Shell& shell) override {
    if (!options_.group || group_.empty()) return;
    const std::vector<ReeValues> series = output_block(shell, group_.rows());
    plot(shell, series, last_raw_);
  }

  void save_work(const WorkFiles& wf) override {
    if (options_.source != Source::kChondrite) entered_ = false;
    wf.write_line(4, plain_integer(entered_ ? 1 : 0));
    wf.write_record(5, packed_);
  }

  void load_work(const WorkFiles& wf) override {
    const std::optional<std::string> flag = wf.read_line(4);
    const std::optional<std::string> record = wf.read_record(5, kPackedLength);
    // Without its 52-byte record the flag cannot stand: the values are asked again.
    entered_ = flag && record && parse_number(*flag).value_or(0) == 1;
    if (entered_) packed_ = *record;
  }

 private:
  GraphicsScreen& graphics(Shell& shell) {
    if (!graphics_) graphics_ = std::make_unique<GraphicsScreen>(shell.keyboard);
    return *graphics_;
  }

  // The tables of the rows on the printer; returns the values to draw.
  std::vector<ReeValues> output_block(Shell& shell, const std::vector<ReeRow>& rows) {
    GraphicsScreen& g = graphics(shell);
    g.set_mode(profile_.output_screen);
    Printer& p = shell.printer;
    p.start();
    p.line_end();
    if (options_.source == Source::kMineralMatrix) return mineral_matrix(shell, rows);

    NormalizationFactors factors = kDefaultFactors;
    if (options_.source == Source::kChondrite) {
      if (entered_) {
        factors = unpack(packed_);
      } else {
        factors = reciprocals(enter_chondrite(shell));
        packed_ = pack(factors);
        entered_ = true;
      }
    }
    print_table(p, kAbundanceTitle, kAbundanceHeader);
    for (const ReeRow& r : rows) p.print_line(table_row(r.name, r.values, r.sum, "####.###"));

    std::vector<ReeValues> series;
    std::vector<std::optional<float>> ratios;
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
    ReeValues rock{};
    float fraction = 0;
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
    if (!options_.group) p.print_line("INPUTROCKREE" + numbers("####.## ", rock));
    for (std::size_t i = 0; i < rows.size(); ++i) p.print_line(ratio_row(rows[i].name, series[i], ratios[i]));
    if (!options_.group)
      p.print_line("INPUT MOLE FRACTION OF THE MINERAL IS   " + format_using("#.####", {fraction}));
    return series;
  }

  static void print_table(Printer& p, const std::string& title, std::string_view header) {
    p.print_line(title);
    p.print_line(header);
  }

  void plot(Shell& shell, const std::vector<ReeValues>& series, const ReeValues& label_values) {
    const PlotNotice notice{.lines = {"ADJUST PAPER BEFORE KEYING PrtSc FOR HARDCOPY", ""},
                            .repeat = 15,
                            .on_graphics_grid = profile_.output_screen != GraphicsMode::kText};
    run_plot(shell.screen, shell.printer, graphics(shell), notice, profile_.plot_mode,
             [&](GraphicsScreen& g) { draw_diagram(g, profile_, series, label_values); });
  }

  const DisplayProfile& profile_;
  std::unique_ptr<GraphicsScreen> graphics_;
  RunOptions options_;
  ReeGroupTable group_;
  ReeValues last_raw_{};  // group mode: the analysis processed last
  // The entered chondrite factors, packed, and whether they have been entered.
  bool entered_ = false;
  std::string packed_ = std::string(kPackedLength, '\0');
};

}  // namespace

ProgramInfo program_info(const DisplayProfile& profile) {
  return ProgramInfo{
      .name = profile.name,
      .reminder = profile.reminder,
      .end_of_run = EndOfRun::kRestart,
      .reask_questions = false,
      .make_program = [&profile] { return std::make_unique<ReeProgram>(profile); },
  };
}

}  // namespace tessera::rareearth

/*
 * Turns analyses into two printed tables and a spider diagram, on top of the shared pattern
 * program. Each analysis becomes a row of ppm values; the rows are printed, normalized and printed
 * again, and the normalized values go back to the base class as the series to draw. The display
 * profile sets the screen layout as well as the name, summary and reminder given to the shell.
 */
#include "spider/program.h"

#include <memory>

#include "patterns/program.h"
#include "patterns/table.h"
#include "spider/diagram.h"
#include "spider/spider.h"

namespace tessera::spider {

namespace {

// One analysis of the tables: its name and its 19 values in ppm.
struct SpiderRow {
  std::string name;
  SpiderValues values{};
};

const std::string kAbundanceTitle = std::string(46, ' ') + "ELEMENTAL ABUNDANCES IN PPM";
const std::string kNormalizedTitle = std::string(46, ' ') + "CHONDRITE NORMALIZED VALUES";
// Columns follow the order of kTable, six characters each like the value templates; a template of
// another width would shift the columns after it.
constexpr std::string_view kHeader =
    "Sample Num    RB    BA    TH    K     NB    TA    LA    CE    SR    ND    P     SM    ZR    HF    TI    TB    "
    "Y     TM    YB";

// Runs at startup and reads a table defined in another source file. That works because kTable
// holds only constants and so is filled before any run-time initialization.
const std::array<std::string_view, kElements> kAbundanceTemplates = [] {
  std::array<std::string_view, kElements> t{};
  for (int k = 0; k < kElements; ++k) t[k] = kTable[k].abundance_template;
  return t;
}();

class SpiderProgram : public patterns::PatternProgram<SpiderRow> {
 public:
  explicit SpiderProgram(const DisplayProfile& profile) : PatternProgram(profile) {}

  std::string normalization() const override { return "chondrite-normalized"; }

  void before_data_file(Shell& shell) override { ask_single_or_group(shell); }

 private:
  SpiderRow make_row(const CurrentAnalysis& a) override { return {a.name, extract(a)}; }

  // The abundance table, then the normalized table; returns the normalized
  // values to draw.
  std::vector<SpiderValues> tables(Shell& shell, const std::vector<SpiderRow>& rows) override {
    Printer& p = shell.printer;
    patterns::print_table(p, kAbundanceTitle, kHeader);
    for (const SpiderRow& r : rows)
      p.print_line(patterns::name_field(r.name) + patterns::values_through(kAbundanceTemplates, r.values));

    std::vector<SpiderValues> series;
    // Every row is normalized before the second heading prints, so an overflow in one analysis
    // leaves the abundance table printed and no part of the normalized one.
    for (const SpiderRow& r : rows) series.push_back(normalize(r.values, r.name));
    patterns::print_table(p, kNormalizedTitle, kHeader);
    for (std::size_t i = 0; i < rows.size(); ++i) p.print_line(patterns::value_row(rows[i].name, series[i], "###.# "));
    return series;
  }

  void draw(Canvas& g, const std::vector<SpiderValues>& series, const SpiderValues& label_values) override {
    draw_diagram(g, profile_, series, label_values);
  }
};

}  // namespace

ProgramInfo program_info(const DisplayProfile& profile) {
  // The name and reminder are read here, but make_program keeps only a reference and reads the
  // profile again when it is called.
  return ProgramInfo{
      .name = profile.name,
      .summary = profile.plot_mode == GraphicsMode::kEga
                     ? "spider diagrams of 19 incompatible elements, chondrite-normalized (EGA)"
                     : "spider diagrams of 19 incompatible elements, chondrite-normalized (CGA)",
      .reminder = profile.reminder,
      .end_of_run = EndOfRun::kRestart,
      .reask_questions = false,
      .make_program = [&profile] { return std::make_unique<SpiderProgram>(profile); },
      .print_statement = 6150,
  };
}

}  // namespace tessera::spider

#include "feldspar/program.h"

#include <array>
#include <string_view>
#include <vector>

#include "feldspar/feldspar.h"
#include "feldspar/report.h"
#include "feldspar/thermometry.h"
#include "shell/storage.h"

namespace tessera::feldspar {

namespace {

constexpr std::string_view kModeQuestion =
    "COMPUTE AND STORE FELDSPAR END MEMBERS OR DO FELDSPAR GEOTHERMOMETRY (E/T) ?";
// One string: its runs of blanks make it break at the screen edge.
constexpr std::string_view kEndMemberNotice =
    "FELDSPAR END MEMBER STORAGE ROUTINE IS OPERATIONAL ONLY IF INPUT DATA FILE      CONTAINS DATA FOR A SINGLE "
    "(UNBLENDED) FELDSPAR SPECIES; DOES NOT CALCULATE     TEMPERATURES";

const StoreParameters kEndMemberFile{.code = std::string(kStoreCode),
                                     .row25_prefix = "Default FELSPR FILE : ",
                                     .row25_suffix = " ",
                                     .centring_width = 26,
                                     .prompt = "Fspr target file"};

enum class Mode { kEndMembers, kThermometry };

// A computation whose failure ends the batch: the error handler's line names
// the analysis.
template <typename F>
auto computed(const CurrentAnalysis& a, F&& f) {
  try {
    return f();
  } catch (ProgramError& e) {
    e.detail = failure_detail(a.name, e.detail);
    throw;
  }
}

class FeldsparProgram : public Program {
 public:
  void before_data_file(Shell& shell) override {
    Screen& s = shell.screen;
    s.cls();
    s.print_line(kModeQuestion);
    // Only "E" and "T" answer; any other key is ignored.
    mode_ = shell.keyboard.choose("ET") == 'E' ? Mode::kEndMembers : Mode::kThermometry;
    if (mode_ == Mode::kThermometry) {
      s.cls();
      kbar_ = read_number(shell.keyboard, "PRESSURE (IN KBAR) FOR THESE CALCULATIONS =");
      pressure_ = pressure_in_bar(kbar_);
      page_ = PageCounter{};
      return;
    }
    s.print_line();
    s.print_line(kEndMemberNotice);
    s.print_line();
    s.print_line("HIT ANY KEY TO CONTINUE");
    shell.keyboard.wait_any();
    results_.start();
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    handled_ = true;
    if (mode_ == Mode::kEndMembers) {
      const std::array<float, 4> v = stored_values(computed(a, [&] { return pair_of(a); }));
      results_.append(a.name, {v.begin(), v.end()});
      return;
    }
    const Pair p = computed(a, [&] { return pair_of(a); });
    page_.start_analysis();
    shell.screen.locate(5, 1);
    shell.screen.print("WORKING");
    shell.keyboard.console().show(shell.screen.cells(), shell.screen.cursor());
    const Temperatures t = computed(a, [&] { return thermometry(p, pressure_); });
    Printer& printer = shell.printer;
    for (const std::string& line : report_lines(a.name, p, kbar_, t)) printer.print_line(line);
    if (page_.end_report()) {
      printer.page_eject();
    } else {
      printer.print_line();
      printer.print_line();
    }
  }

  void after_batch(Shell& shell) override {
    if (mode_ == Mode::kEndMembers) results_.store(shell, kEndMemberFile);
  }

  // TEMP4.TMP: "Y" once the run has handled an analysis, "N" before.  It
  // tells the next run that the analyses of the carried data file are no
  // longer in memory, so its data file step reads the file named again even
  // when it is the current one.  The shell reads the chosen file anew in
  // every run after a restart, so the flag is kept for the work files'
  // layout and needs no reader here.
  void save_work(const WorkFiles& wf) override { wf.write_line(4, handled_ ? "Y" : "N"); }

 private:
  Mode mode_ = Mode::kThermometry;
  float kbar_ = 0;      // the pressure as typed, for the report
  float pressure_ = 0;  // in bar, for the thermometers
  PageCounter page_;
  StoredResults results_;
  bool handled_ = false;
};

}  // namespace

const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVTWOFSP",
      .summary = "feldspar end members, or two-feldspar thermometry at a given pressure",
      .reminder = {},
      .end_of_run = EndOfRun::kRestart,
      .reask_questions = true,
      .make_program = [] { return std::make_unique<FeldsparProgram>(); },
      .print_statement = 3300,
  };
  return info;
}

}  // namespace tessera::feldspar

#include "earlylate/program.h"

#include <memory>

#include "earlylate/diagram.h"
#include "earlylate/earlylate.h"
#include "graphics/reminders.h"
#include "graphics/plot.h"

namespace tessera::earlylate {

namespace {

class EarlyLateProgram : public Program {
 public:
  // Every run compares its own pair, also after a run that failed.
  void before_batch(Shell&) override { store_ = ComparisonStore{}; }

  // After "Use this file (Y/N)?": the scroller follows at once.
  void before_selection(Shell& shell) override {
    shell.screen.print_line();
    shell.screen.print_line("EARLY AND LATE ANALYSES ARE SELECTED USING SCROLLER-STRIKE ANY KEY TO CONTINUE");
    shell.keyboard.wait_any();
  }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    if (store_.keep(extract(a))) plot(shell);
  }

  // The batch ends with the late analysis; an analysis skipped for want of a
  // code line was never kept, so it counts as neither.
  bool batch_done() const override { return store_.complete(); }

  // One analysis kept: it is compared with itself.
  void after_batch(Shell& shell) override {
    if (store_.has_early() && !store_.complete()) plot(shell);
  }

 private:
  void plot(Shell& shell) {
    if (!graphics_) graphics_ = std::make_unique<GraphicsScreen>(shell.keyboard, shell.drives());
    const PlotNotice notice{.lines = {"ADJUST PAPER BEFORE KEYING PrtSc FOR HARDCOPY", ""}, .repeat = 15};
    const Bars bars = compare(store_.early(), store_.late());
    graphics_->set_caption(picture_caption(shell.info().name, shell.state().data_file(), "early/late ratios"));
    run_plot(shell.screen, shell.printer, *graphics_, notice, GraphicsMode::kEga,
             [&](GraphicsScreen& g) { draw_diagram(g, bars); });
  }

  ComparisonStore store_;
  std::unique_ptr<GraphicsScreen> graphics_;
};

}  // namespace

const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVEARLAT",
      .summary = "early/late ratio bars of 37 elements, Na to U (EGA)",
      .reminder = reminders::kEarlyLate,
      .end_of_run = EndOfRun::kRestart,
      .reask_questions = false,
      .make_program = [] { return std::make_unique<EarlyLateProgram>(); },
      .selection = Selection::kPick,
      .batch_message = false,
      .print_statement = 7050,
  };
  return info;
}

}  // namespace tessera::earlylate

#include "projection/program.h"

#include <memory>
#include <vector>

#include "core/format.h"
#include "graphics/reminders.h"
#include "graphics/plot.h"
#include "projection/diagram.h"
#include "projection/page.h"
#include "projection/projection.h"

namespace tessera::projection {

namespace {

class ProjectionProgram : public Program {
 public:
  // Each run draws only its own points, also after a run that failed.
  void before_batch(Shell&) override { points_.clear(); }

  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    Screen& s = shell.screen;
    const Amounts amounts = extract(a);
    s.cls();
    s.print_line("SAMPLE:" + format_using("\\            \\", {a.name}));
    s.print_line("ENTER %OL TO BE ADDED (-100 TO 100%)");
    const float olivine = read_number(shell.keyboard, "");
    s.print_line("ENTER %PLAG TO BE ADDED (-100 TO 100%)");
    const float plagioclase = read_number(shell.keyboard, "");
    // Every number of the analysis is formed before its lines are printed: a
    // sum that is 0 goes to the error handler with nothing half printed.
    const Result r = compute(amounts, {olivine, plagioclase}, a.name);
    s.print_line();
    for (const std::string& line : page_lines(a.name, r)) shell.printer.print_line(line);
    const std::string_view check = check_message(r.projection.kind);
    if (!check.empty()) s.print_line(check);
    if (r.projection.point) keep(shell, *r.projection.point);
  }

  void after_batch(Shell& shell) override {
    GraphicsScreen& g = graphics(shell);
    g.set_mode(GraphicsMode::kCga);
    // Nothing was printed in condensed print: the printer is left as it is.
    const PlotNotice notice{.lines = {" ", "AFTER PrtSc... PUSH ANY KEY TO CONTINUE"},
                            .repeat = 25,
                            .on_graphics_grid = true,
                            .printer_end = false};
    g.set_caption(picture_caption(shell.info().name, shell.state().data_file()));
    run_plot(shell.screen, shell.printer, g, notice, GraphicsMode::kCga,
             [&](GraphicsScreen& screen) { draw_diagram(screen, points_); });
  }

 private:
  GraphicsScreen& graphics(Shell& shell) {
    if (!graphics_) graphics_ = std::make_unique<GraphicsScreen>(shell.keyboard, shell.drives());
    return *graphics_;
  }

  // The graphics screen is cleared by 50 blank lines and the point kept; then
  // back to the text screen for the next analysis.
  void keep(Shell& shell, const Point& point) {
    GraphicsScreen& g = graphics(shell);
    g.set_mode(GraphicsMode::kCga);
    for (int i = 0; i < 50; ++i) g.print(" ", true);
    g.clear();
    points_.push_back(point);
    g.set_mode(GraphicsMode::kText);
  }

  std::vector<Point> points_;
  std::unique_ptr<GraphicsScreen> graphics_;
};

}  // namespace

const ProgramInfo& program_info() {
  static const ProgramInfo info{
      .name = "KVPROJEC",
      .summary = "Di-Ol-Sil projection of basalts with olivine and plagioclase added or removed (CGA)",
      .reminder = reminders::kProjection,
      .end_of_run = EndOfRun::kRestart,
      .make_program = [] { return std::make_unique<ProjectionProgram>(); },
      .print_statement = 650,
  };
  return info;
}

}  // namespace tessera::projection

/*
 * Turns analyses into X-Y points with a stack subroutine and fits a line through them. From the
 * menu, run() loads and translates the subroutine once, then collect() takes one data file after
 * another, choosing records in file order, by code or by picking, and passes them to
 * run_analysis(). The points gather in state_ across analyses and files until regression() fits
 * them, prints the results and, if asked, plots them. While a subroutine runs, the interpreter
 * calls back for chained records, trace lines and finished points. Failures leave through fail()
 * and reach the user in report_error().
 */
#include "regression/program.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/codes.h"
#include "core/format.h"
#include "core/failure.h"
#include "graphics/reminders.h"
#include "graphics/graphics_screen.h"
#include "graphics/plot.h"
#include "regression/editor.h"
#include "regression/fit_plot.h"
#include "regression/regression.h"
#include "stacklang/interpreter.h"
#include "stacklang/trace.h"

namespace tessera::regression {

namespace {

// What the error report shows for a run stopped by Ctrl+C: no error number.
constexpr int kStopped = 0;
// Passed as the place of the file-not-found failure. report_error prints the place only for a
// stopped run, so this number does not reach the report screen.
constexpr int kWhereSubroutine = 6100;

const std::string kAsk = std::string(27, ' ');  // the indent of the run's questions

// Brings a code to exactly three characters: "AB" becomes "AB " and "ABCD" becomes "ABC". one_code
// pads both the typed code and the record's code, so that trailing blanks cannot make equal codes
// differ.
std::string padded_code(std::string code) {
  code.resize(3, ' ');
  return code;
}

// Catches Ctrl+C for as long as a subroutine runs.
class CatchInterrupt {
 public:
  explicit CatchInterrupt(Console& console) : console_(console) { console_.catch_interrupt(true); }
  // Being a destructor, this also ends the catching when the run is left by an exception. Copying
  // is deleted because a copy's end would switch the catching off while the first object still
  // needs it.
  ~CatchInterrupt() { console_.catch_interrupt(false); }
  CatchInterrupt(const CatchInterrupt&) = delete;
  CatchInterrupt& operator=(const CatchInterrupt&) = delete;

 private:
  Console& console_;
};

class RegressionProgram : public Program, private stacklang::RunEvents {
 public:
  void show_main_menu(Shell& shell) override;
  MenuChoice menu_choice(Shell& shell, Key key) override;
  void run(Shell& shell) override;
  void report_error(Shell& shell, const ProgramError& e) override;
  // The batch is the program's own (run); the shell never hands it analyses.
  void analysis(Shell&, const CurrentAnalysis&) override {}

 private:
  // The analyses after the current one in file order, for CHAIN.
  class FileOrder : public stacklang::ChainSource {
   public:
    // `next` is the record counter of the calling loop, held by reference: a record taken by CHAIN
    // advances that loop too, so it does not start a point of its own afterwards.
    FileOrder(RegressionProgram& p, Shell& shell, int& next) : p_(p), shell_(shell), next_(next) {}
    const CurrentAnalysis* next_analysis() override;

   private:
    RegressionProgram& p_;
    Shell& shell_;
    int& next_;
    // Owns the analysis that next_analysis returns a pointer to; the next call overwrites it.
    std::optional<CurrentAnalysis> held_;
  };

  // The graphics screen is made at the first plot and then kept, so graphics_ stays null in a
  // session that has not plotted; text_mode tests for that.
  GraphicsScreen& graphics(Shell& shell) {
    if (!graphics_) graphics_ = std::make_unique<GraphicsScreen>(shell.keyboard, shell.drives());
    return *graphics_;
  }
  void text_mode(Shell& shell);
  void directory(Shell& shell);
  void load_subroutine(Shell& shell);
  // One data file: its selection and the runs over its analyses.
  void collect(Shell& shell);
  void all_data(Shell& shell);
  void one_code(Shell& shell);
  void picking(Shell& shell);
  void thinking(Shell& shell);
  void run_analysis(Shell& shell, const CurrentAnalysis& a, stacklang::ChainSource* chain);
  void regression(Shell& shell);
  PlotRange ask_range(Shell& shell, std::string_view prompt, char axis);

  // stacklang::RunEvents: the trace and the point listing on the printer.
  void trace_started() override;
  void traced(const stacklang::TraceStep& step) override;
  void point_finished(const stacklang::FinishedPoint& p) override;

  // Set by run_analysis just around the interpreter call. The RunEvents callbacks get no shell of
  // their own and reach the printer and the records through it.
  Shell* shell_ = nullptr;  // while a subroutine runs
  // Holds the finished points and their count n, and, between two picks, the point whose CHAIN
  // still waits for its next analysis.
  stacklang::RunState state_;
  stacklang::Translation subroutine_;
  SubroutineNames names_;
  stacklang::Selection selection_ = stacklang::Selection::kFileOrder;
  bool listing_ = false;
  // The records of the run's points, in the order the run took them: the
  // listing names them from the last back.
  std::vector<int> consumed_;
  int skipped_ = 0;  // analyses of this data file whose code has no code line
  std::unique_ptr<GraphicsScreen> graphics_;
};

// Puts the display back to plain text from whatever state it was left in. It can be called at any
// time, with or without a plot made before, and the menu and the error report rely on it because a
// failure may arrive from any stage of a run.
void RegressionProgram::text_mode(Shell& shell) {
  if (graphics_ && graphics_->mode() != GraphicsMode::kText) graphics_->set_mode(GraphicsMode::kText);
  shell.keyboard.console().set_picture(nullptr);
  shell.screen.set_reverse(false);
}

void RegressionProgram::show_main_menu(Shell& shell) {
  text_mode(shell);
  // run() does not reset state_ itself, so this call is where the state learns that the previous
  // run is over, including one that ended in an error or a stop.
  state_.main_menu_shown();
  Screen& s = shell.screen;
  s.cls();
  s.locate(1, 33);
  s.print("PROGRAM: " + shell.info().name);
  const std::pair<int, const char*> rows[] = {
      {6, "*******************  MENU  ********************"},
      {8, "D    Directory            E    Edit Subroutine"},
      {10, "S    Sample Code File     R    Do Regression"},
      {12, "              ESC   Exit Program"},
      {14, "**********************************************"},
  };
  for (const auto& [row, text] : rows) {
    s.locate(row, 18);
    s.print(text);
  }
  s.locate(20, 30);
  s.print("Sample Code File:   " + shell.state().sample_code_file());
  s.locate(21, 30);
  s.print("Current Data File: " + shell.state().data_file());
  s.locate(22, 30);
  s.print("Current Subroutine: " + names_.current);
  s.locate(1, 1);
}

MenuChoice RegressionProgram::menu_choice(Shell& shell, Key key) {
  if (key == keys::kEsc) return MenuChoice::kExit;
  if (key == Key::ch('R')) return MenuChoice::kRun;
  if (key == Key::ch('E')) {
    state_.editor_opened = true;
    edit_subroutines(shell, names_);
    return MenuChoice::kShowMenu;
  }
  if (key == Key::ch('S')) {
    shell.change_sample_code_file("Sample-Code File");
    return MenuChoice::kShowMenu;
  }
  if (key == Key::ch('D')) {
    directory(shell);
    return MenuChoice::kShowMenu;
  }
  return MenuChoice::kNone;
}

void RegressionProgram::directory(Shell& shell) {
  Screen& s = shell.screen;
  s.cls();
  s.locate(23, 14);
  s.print("Directory Information");
  std::string drive;
  for (;;) {
    s.locate(23, 45);
    // Blanks the previous answer before asking again. The spaces fill columns 45 to kColumns - 1
    // and leave the last column alone.
    s.print(std::string(kColumns - 45, ' '));
    s.locate(23, 45);
    drive = read_line(shell.keyboard, "Drive (A or B)", PromptForm::kNormal, true);
    if (drive.size() == 1) break;
    shell.keyboard.console().beep();
  }
  s.line_end();
  s.line_end();
  shell.list_directory(drive[0]);
  s.line_end();
  s.line_end();
  s.locate(24, 28);
  s.print("HIT ANY KEY TO CONTINUE!");
  shell.keyboard.wait_any();
}

void RegressionProgram::report_error(Shell& shell, const ProgramError& e) {
  text_mode(shell);
  Screen& s = shell.screen;
  s.cls();
  s.locate(5, 28);
  // For a stop, e.line carries the step number, as in "Stopped at step   1"; for other failures
  // only the error number is shown and e.line is not.
  if (e.code == kStopped)
    s.print(format_using("Stopped at step ###", {static_cast<double>(e.line)}));
  else
    s.print(format_using("Error ####", {static_cast<double>(e.code)}));
  if (!e.detail.empty()) {
    // Cut to the screen width first, so that the text fits on its one row and the centring works
    // with the length really printed.
    const std::string d = e.detail.substr(0, kColumns);
    s.locate(8, centred_column(static_cast<int>(d.size())) + 1);
    s.print(d);
  }
  s.locate(10, 22);
  s.print("Hit any key to return to Main Menu!");
  shell.keyboard.wait_any();
}

void RegressionProgram::load_subroutine(Shell& shell) {
  const std::string name = ask_subroutine_to_load(shell, names_);
  std::optional<std::vector<std::string>> lines = read_subroutine_file(shell.drives(), name);
  // fail() does not return, which is why `lines` can be dereferenced below without another test.
  if (!lines) fail(error::kFileNotFound, kWhereSubroutine, "SUBROUTINE FILE " + name + " NOT FOUND");
  subroutine_ = stacklang::translate(*lines);
  if (!subroutine_.runnable()) {
    // Only the first issue is reported, with its line as the step. The cast to unsigned char is
    // needed because toupper is undefined for negative char values.
    const stacklang::TranslationIssue& i = subroutine_.issues.front();
    std::string what = "STEP " + std::to_string(i.line) + ": " + i.what;
    for (char& c : what) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fail(i.code, i.line, what);
  }
}

void RegressionProgram::run(Shell& shell) {
  shell.printer.set_statement(shell.info().print_statement);
  text_mode(shell);
  shell.screen.cls();
  load_subroutine(shell);
  // Each pass adds the points of one more data file to the same state_, so the regression covers
  // all the files together.
  for (;;) {
    collect(shell);
    Screen& s = shell.screen;
    s.cls();
    // The message on row 8 is printed before the question on row 5 so that the cursor ends up
    // behind the question.
    if (skipped_ > 0) {
      s.locate(8, 1);
      s.print(format_using("### ANALYSES MADE NO POINT: THEIR CODE HAS NO CODE LINE", {static_cast<double>(skipped_)}));
    }
    s.locate(5, 26);
    s.print("Recall more data (Y/N)");
    if (!shell.keyboard.yes_no()) break;
  }
  regression(shell);
}

void RegressionProgram::collect(Shell& shell) {
  Screen& s = shell.screen;
  Keyboard& kb = shell.keyboard;
  for (;;) {
    shell.choose_data_file();
    if (shell.code_table()) break;
    text_mode(shell);
    s.cls();
  }
  // These settings belong to one data file and start afresh with each, while the points and their
  // numbering go on. Two listed files of three and two points print 13 lines: four of heading and
  // three points, then four of heading and two points.
  skipped_ = 0;
  listing_ = false;
  selection_ = stacklang::Selection::kFileOrder;
  s.print_line(kAsk + "List values (Y/N)?");
  // Any key other than Y means no listing here.
  if (kb.wait() == Key::ch('Y')) {
    listing_ = true;
    Printer& p = shell.printer;
    p.print_line("                    RESULTS");
    p.print_line();
    p.print_line("Point        X-Axis         Y-Axis        Samples");
    p.print_line();
  }
  s.print_line(kAsk + "Plot all data (Y/N)?");
  if (kb.yes_no()) return all_data(shell);
  s.print_line(kAsk + "Plot all of one code (Y/N)?");
  if (kb.yes_no()) return one_code(shell);
  picking(shell);
}

const CurrentAnalysis* RegressionProgram::FileOrder::next_analysis() {
  const std::vector<AnalysisRecord>& records = shell_.state().analyses();
  // Record numbers start at 1, so the last valid one equals the size. Past it the null return
  // tells the interpreter that there is nothing left to chain.
  if (next_ > static_cast<int>(records.size())) return nullptr;
  const int record = next_++;
  held_ = shell_.bind(record);
  if (!held_) {
    // No code line names its columns: its values bind to no data name.
    const AnalysisRecord& r = records[static_cast<std::size_t>(record - 1)];
    held_ = CurrentAnalysis{};
    held_->record = record;
    held_->code = r.code;
    held_->name = r.name;
    held_->data_file = shell_.state().data_file();
  }
  // Noted even when the record has no code line, since the listing names each record the point
  // took.
  p_.consumed_.push_back(record);
  return &*held_;
}

void RegressionProgram::all_data(Shell& shell) {
  const int n = static_cast<int>(shell.state().analyses().size());
  int next = 1;
  while (next <= n) {
    // The counter moves on before the run, so that a CHAIN starts at the following record. With
    // six records, the third lacking a code line, and a subroutine that chains once: record 1
    // takes 2, record 3 is skipped and counted, 4 takes 5, and 6 finds nothing to chain.
    const int record = next++;
    // Each record's own code line, looked up anew for every record.
    std::optional<CurrentAnalysis> a = shell.bind(record);
    if (!a) {
      ++skipped_;
      continue;
    }
    thinking(shell);
    FileOrder chain(*this, shell, next);
    run_analysis(shell, *a, &chain);
  }
}

void RegressionProgram::one_code(Shell& shell) {
  Screen& s = shell.screen;
  std::string code;
  for (;;) {
    code = padded_code(read_line(shell.keyboard, kAsk + "Analysis Code"));
    // Asked until the code has a code line, because without one its records could not be bound to
    // data names.
    if (lookup_code(shell.state().code_lines(), code)) break;
    s.print_line();
    s.print_line("That code does not exit!");
    s.print_line();
  }
  const std::vector<AnalysisRecord>& records = shell.state().analyses();
  const int n = static_cast<int>(records.size());
  int next = 1;
  while (next <= n) {
    const int record = next++;
    // The code selects only the record that starts a point; a CHAIN then takes the next record in
    // the file whatever its code.
    if (padded_code(records[static_cast<std::size_t>(record - 1)].code) != code) continue;
    std::optional<CurrentAnalysis> a = shell.bind(record);
    if (!a) continue;
    thinking(shell);
    FileOrder chain(*this, shell, next);
    run_analysis(shell, *a, &chain);
  }
}

void RegressionProgram::picking(Shell& shell) {
  selection_ = stacklang::Selection::kPicking;
  // No chain source is passed, since the next record is the user's choice. A CHAIN leaves the
  // point waiting in state_, and the next pick continues it. Picking W-2 and then BHVO-2 with a
  // subroutine that chains once gives a single point made from both.
  shell.scroller(Picking{.mark = "Input", .on_pick = [&](int record) {
                           std::optional<CurrentAnalysis> a = shell.bind(record);
                           if (!a) {
                             ++skipped_;
                             return;
                           }
                           run_analysis(shell, *a, nullptr);
                         }});
}

void RegressionProgram::thinking(Shell& shell) {
  Screen& s = shell.screen;
  s.cls();
  s.locate(10, 35);
  s.print("THINKING");
  s.locate(12, 37);
  s.print(format_using("###", {static_cast<double>(state_.n + 2)}));
  // Handed to the console at once, because the run that follows asks for no key.
  shell.keyboard.console().show(s.cells(), s.cursor());
}

void RegressionProgram::run_analysis(Shell& shell, const CurrentAnalysis& a, stacklang::ChainSource* chain) {
  // A waiting CHAIN means that this analysis continues the point of the previous pick, so the
  // records already noted must stay for the listing.
  if (!state_.chain_waiting) consumed_.clear();
  consumed_.push_back(a.record);
  Console& console = shell.keyboard.console();
  stacklang::RunResult r;
  {
    CatchInterrupt catching(console);
    shell_ = &shell;
    const stacklang::RunControl control{selection_, chain, this, &console.interrupted()};
    r = stacklang::run(state_, subroutine_, a, control);
    shell_ = nullptr;
  }
  switch (r.outcome) {
    case stacklang::Outcome::kFinished:
    case stacklang::Outcome::kChainWaiting:
      return;
    case stacklang::Outcome::kStopped:
      // The cases below are not reached from here, as fail() does not return. The step number
      // travels in the place of the line.
      fail(kStopped, r.step, "CTRL+C STOPPED THE SUBROUTINE");
    case stacklang::Outcome::kFailed:
    case stacklang::Outcome::kPointTableFull:
      fail(r.error, r.step, r.detail);
  }
}

void RegressionProgram::trace_started() {
  for (std::string_view line : stacklang::kTraceHeader) shell_->printer.print_line(line);
}

void RegressionProgram::traced(const stacklang::TraceStep& step) {
  shell_->printer.print_line(stacklang::trace_line(step));
}

void RegressionProgram::point_finished(const stacklang::FinishedPoint& p) {
  if (!listing_ || !p.listed) return;
  Printer& out = shell_->printer;
  out.print(plain_integer(p.number));
  out.next_zone();
  out.print(plain_number(p.x));
  out.next_zone();
  out.print(plain_number(p.y));
  out.next_zone();
  const std::vector<AnalysisRecord>& records = shell_->state().analyses();
  // A point with c chains took c + 1 records. The limit to the size of consumed_ keeps the
  // unsigned index below from wrapping under zero.
  const int names = std::min(p.chain_count + 1, static_cast<int>(consumed_.size()));
  for (int k = 0; k < names; ++k) {
    // Counts from the last record back: with consumed_ holding 2, 1 the names printed are those of
    // record 1 and then record 2. The - 1 in the next line turns a record number into an index.
    const int record = consumed_[consumed_.size() - 1 - static_cast<std::size_t>(k)];
    out.print(records[static_cast<std::size_t>(record - 1)].name + " ");
  }
  out.line_end();
}

PlotRange RegressionProgram::ask_range(Shell& shell, std::string_view prompt, char axis) {
  Screen& s = shell.screen;
  for (;;) {
    std::optional<std::array<float, 3>> v = three_numbers(read_line(shell.keyboard, prompt, PromptForm::kExact));
    if (!v) {
      s.print_line("?Redo from start");
      continue;
    }
    // draw_fit needs a window with width and height, so 40,5,40 is refused and asked again. A
    // final value below the starting one is accepted.
    if ((*v)[0] == (*v)[2]) {
      s.print_line(std::string("STARTING AND FINAL ") + axis + " MUST DIFFER");
      continue;
    }
    return PlotRange{(*v)[0], (*v)[1], (*v)[2]};
  }
}

void RegressionProgram::regression(Shell& shell) {
  // The point table is used from index 1, so the span begins one past its front: with n = 5 it
  // covers points 1 to 5. It is a view into state_, used again for the plot, so state_ must not
  // change in between.
  const std::span<const stacklang::Point> points(state_.points.data() + 1, static_cast<std::size_t>(state_.n));
  // Fitted before the screen is cleared: data that cannot be fitted, such as equal Y values
  // throughout, goes to the error report with no results printed.
  const Fit fit = fit_line(points);
  Screen& s = shell.screen;
  Keyboard& kb = shell.keyboard;
  s.cls();
  s.print_line("N= " + plain_integer(fit.n));
  s.print_line("MEAN Y= " + plain_number(fit.mean_y));
  s.print_line("MEAN X= " + plain_number(fit.mean_x));
  s.print_line("MINIMUM X = " + plain_number(fit.min_x));
  s.print_line("MAXIMUM X = " + plain_number(fit.max_x));
  s.print_line("MINIMUM Y = " + plain_number(fit.min_y));
  s.print_line("MAXIMUM Y = " + plain_number(fit.max_y));
  s.print_line(equation_text(fit));
  s.print_line(correlation_text(fit));
  s.print_line();
  // Only the exact answer Y leads to the plot; anything else, an empty answer included, ends the
  // run here.
  if (read_line(kb, "DO YOU WANT TO SEE THE FIT GRAPHICALLY?(Y/N): ", PromptForm::kExact) != "Y") return;
  PlotAxes axes;
  axes.x = ask_range(shell, "ENTER STARTING X,TICK MARK SPACING,FINAL X ", 'X');
  axes.y = ask_range(shell, "ENTER STARTING Y,TICK MARK SPACING,FINAL Y ", 'Y');
  const bool cga = read_line(kb, "CGA OR EGA? (C/E): ", PromptForm::kExact) == "C";

  s.cls();
  s.print_line("INPUT DATA AND REGRESION LINE WILL BE DISPLAYED ON MONITOR");
  s.print_line("HIT PRINT SCREEN TO TRANSMIT SCREEN IMAGE TO PRINTER");
  s.print_line("WHEN PRINTING IS COMPLETE, HIT ANY KEY TO CONTINUE");
  s.print_line();
  s.print_line();
  s.print_line();
  s.print_line("HIT ANY KEY TO CONTINUE");
  kb.wait_any();

  GraphicsScreen& g = graphics(shell);
  g.set_caption(picture_caption(shell.info().name, shell.state().data_file()));
  g.set_mode(cga ? GraphicsMode::kCga : GraphicsMode::kEga);
  draw_fit(g, axes, points, fit);
  // Keeps the plot up until a key is hit; only then does the next line return to text.
  g.wait_key();
  g.set_mode(GraphicsMode::kText);
}

}  // namespace

const ProgramInfo& program_info() {
  // Built at the first call and kept for the life of the program, so the returned reference stays
  // valid. The indent of 27 for codes and for the question matches kAsk, which lines up the run's
  // later questions under the code table.
  static const ProgramInfo info{
      .name = "KVLINFIT",
      .summary = "X-Y regression of quantities that stack-calculator subroutines compute from analyses, with a fit plot "
                 "(CGA or EGA)",
      .reminder = reminders::kRegression,
      .end_of_run = EndOfRun::kFreshStart,
      .make_program = [] { return std::make_unique<RegressionProgram>(); },
      .reminder_before_handoff = true,
      .code_table = {.scroll_lines = 2,
                     .count_column = 21,
                     .no_entries = "There are no entries in the file.",
                     .heading = "                      Anal. code       # of entries",
                     .code_indent = 27,
                     .entries = "              ###",
                     .empty_line_before_question = false,
                     .question = "                           Use this file (Y/N)?"},
      .print_statement = 8250,
  };
  return info;
}

}  // namespace tessera::regression

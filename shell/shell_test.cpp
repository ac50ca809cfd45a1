// The shell with a small program of its own: the print-screen reminder, the
// restart through work files, and the error handler's not-found case for a
// file the program opens itself.
#include "shell/shell.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/datafile.h"
#include "core/format.h"
#include "shell/keyboard.h"
#include "core/failure.h"
#include "platform/files.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;
using testing::row_of;

// Counts its runs in TEMP4.TMP across restarts, and opens a file named in
// its question when asked to.
struct Counter : Program {
  int runs = 0;
  std::vector<std::string> seen;
  void before_data_file(Shell& shell) override {
    shell.screen.print_line("RUNS SO FAR " + std::to_string(runs));
    if (shell.keyboard.yes_no()) {
      std::string path = shell.drives().resolve("A:MISSING.TXT");
      if (!shell.drives().read(path, 100)) fail(error::kFileNotFound, 10);
    }
  }
  void analysis(Shell&, const CurrentAnalysis& a) override { seen.push_back(a.name); }
  void save_work(const WorkFiles& w) override { w.write_line(4, std::to_string(runs + 1)); }
  void load_work(const WorkFiles& w) override { runs = std::stoi(w.read_line(4).value_or("0")); }
};

ProgramInfo restart_info() {
  return ProgramInfo{.name = "KVTESTER",
                     .reminder = {"HAVE YOU LOADED A PRINT SCREEN ROUTINE?", "HIT ESC TO RETURN TO DOS"},
                     .end_of_run = EndOfRun::kRestart,
                     .reask_questions = false,
                     .make_program = [] { return std::make_unique<Counter>(); }};
}

TEST(Shell, ReminderEscEndsTheProgram) {
  Harness h;
  auto r = h.run(restart_info(), "<ESC>");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 1u);
  EXPECT_EQ(row_of(r.screens[0], 1), "HAVE YOU LOADED A PRINT SCREEN ROUTINE?");
  EXPECT_EQ(row_of(r.screens[0], 2), "HIT ESC TO RETURN TO DOS");
}

TEST(Shell, RestartCarriesItemsAndLeavesNoWorkFiles) {
  Harness h;
  h.write("CODES", "1\n\"ABCSIO2 \"\n");
  h.write("ROCKS.DAT", write_analyses({make_record("ABC", "ONE", {1})}));
  h.write("TEMPLATE.TXT", "not a work file");
  h.write("TEMP9.TMP", "nor this");
  // Two runs; the second takes the carried data file with empty answers.
  auto r = h.run(restart_info(), " RNROCKS.DAT<ENTER>B<ENTER>YY" " RN<ENTER><ENTER>YY" " <ESC>");
  EXPECT_EQ(r.status, 0);
  int reminders = 0;
  bool second_run_counted = false;
  for (const auto& s : r.screens) {
    reminders += row_of(s, 1) == "HAVE YOU LOADED A PRINT SCREEN ROUTINE?";
    second_run_counted |= row_of(s, 1) == "RUNS SO FAR 1";
  }
  EXPECT_EQ(reminders, 3);  // at start and after each restart
  EXPECT_TRUE(second_run_counted);
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(h.exists("TEMP" + std::to_string(n) + ".TMP")) << n;
  EXPECT_TRUE(h.exists("TEMPLATE.TXT"));
  EXPECT_TRUE(h.exists("TEMP9.TMP"));
}

TEST(Shell, FileNotFoundOutsideTheShellsOwnFiles) {
  Harness h;
  auto r = h.run(restart_info(), " RY <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string& e = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row_of(e, 5), std::string(31, ' ') + "File not found!");
  EXPECT_EQ(row_of(e, 10), std::string(22, ' ') + "Hit any key to return to main menu!");
}

}  // namespace
}  // namespace tessera

namespace tessera {
namespace {

// Mends the sample code file before its second run.
struct Mender : Program {
  explicit Mender(std::string codes) : codes(std::move(codes)) {}
  std::string codes;
  int runs = 0;
  void before_data_file(Shell&) override {
    if (++runs == 2) testing::spit(codes, "1\n\"ABCSIO2 \"\n");
  }
  void analysis(Shell& shell, const CurrentAnalysis& a) override { shell.printer.print_line(a.name); }
};

TEST(Shell, ShortSampleCodeFileFailsAndIsReadAgainNextRun) {
  Harness h;
  h.write("CODES", "2\n\"ABCSIO2 \"\n");  // says 2 code lines, holds 1
  h.write("ROCKS.DAT", write_analyses({make_record("ABC", "ONE", {1})}));
  ProgramInfo info{.name = "KVTESTER",
                   .reminder = {},
                   .end_of_run = EndOfRun::kReturn,
                   .reask_questions = true,
                   .make_program = [&h] { return std::make_unique<Mender>(h.path("CODES").string()); }};
  auto r = h.run(info, "RROCKS.DAT<ENTER>A<ENTER> R<ENTER><ENTER>YY<ESC>");
  EXPECT_EQ(r.status, 0);
  bool failed = false;
  for (const auto& s : r.screens) failed |= row_of(s, 5) == std::string(27, ' ') + "Error   62";
  EXPECT_TRUE(failed);
  EXPECT_EQ(r.printer, "ONE         \r\n");
}

}  // namespace
}  // namespace tessera

// ---------------------------------------------------------------------------
// The shell's own road through a run, on a program that asks one number when
// a new data file is chosen and prints one page per analysis: the menu, the
// hand-off area, the code table, the scroller, the batch, the DIR listing and
// the failures of the shell's own files.

namespace tessera {
namespace {

using testing::count_of;
using testing::Harness;
using testing::row_of;

struct Lister : Program {
  void on_new_data_file(Shell& shell) override {
    shell.screen.cls();
    read_number(shell.keyboard, "ENTER A NUMBER: ", PromptForm::kExact);
  }
  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    shell.printer.set_statement(700);
    shell.printer.print_line("SAMPLE NO.: " + a.name);
    shell.printer.page_eject();
  }
};

const ProgramInfo& lister_info() {
  static const ProgramInfo info{.name = "KVLISTER", .make_program = [] { return std::make_unique<Lister>(); }};
  return info;
}

const char* kCodes = "2\r\n\"MINSIO2 MGO  FEO  \"\r\n\"OXYSIO2 AL2O3CAO  NA2O K2O  CO2  \"\r\n";

class ShellRun : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", kCodes); }
  testing::RunResult run(const std::string& keys) { return h.run(lister_info(), keys); }
  Harness h;
};

TEST_F(ShellRun, FreshMachineMenuAndHandoffArea) {
  auto r = run("<ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string& m = r.screens[0];
  EXPECT_EQ(row_of(m, 1), std::string(31, ' ') + "PROGRAM: KVLISTER");
  EXPECT_EQ(row_of(m, 6), std::string(23, ' ') + "************** MENU **************");
  EXPECT_EQ(row_of(m, 8), std::string(29, ' ') + "S     Sample Code File");
  EXPECT_EQ(row_of(m, 10), std::string(29, ' ') + "R     Run Program");
  EXPECT_EQ(row_of(m, 12), std::string(28, ' ') + "Esc    Exit Program");
  EXPECT_EQ(row_of(m, 14), std::string(23, ' ') + std::string(34, '*'));
  EXPECT_EQ(row_of(m, 16), std::string(23, ' ') + "Current Sample Code File: CODES");
  EXPECT_NE(row_of(m, 25).find("TESSERA"), std::string::npos);
  EXPECT_EQ(row_of(m, 25).find_first_not_of(' '), 24u);
  EXPECT_EQ(h.read("handoff").substr(0, 13), "KVCODES     \r");
  EXPECT_EQ(h.read("handoff").size(), 16u);
}


TEST_F(ShellRun, SampleCodeFileChangeReachesTheNextProgram) {
  // Lower-case "s" with Caps Lock off does nothing; then "S" changes the name.
  auto r = run("<CAPSLOCK>s<CAPSLOCK>SMYCODES<ENTER>B<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(h.read("handoff").substr(0, 12), "KVB:MYCODES\r");
  auto next = run("<ESC>");
  EXPECT_EQ(row_of(next.screens[0], 16), std::string(23, ' ') + "Current Sample Code File: B:MYCODES");
  // Bytes after the carriage return are left as they were.
  h.write("handoff", "KVLONGERNAME12\r!");
  run("SX<ENTER>A<ENTER><ESC>");
  EXPECT_EQ(h.read("handoff"), std::string("KVA:X\rERNAME12\r!"));
  // A name of 14 characters fills the area without a carriage return.
  run("SABCDEFGHIJKL<ENTER>A<ENTER><ESC>");
  EXPECT_EQ(h.read("handoff"), "KVA:ABCDEFGHIJKL");
  EXPECT_EQ(row_of(run("<ESC>").screens[0], 16), std::string(23, ' ') + "Current Sample Code File: A:ABCDEFGHIJKL");
}


TEST_F(ShellRun, ScrollerPicksRecordsInOrderChosenAndTwice) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 5; ++i) recs.push_back(make_record("MIN", "OL " + std::to_string(i), {60.09f, 80.64f, 0}));
  h.write("ROCKS.DAT", write_analyses(recs));
  // Pointer starts on row 12 (record 2 of 5): X; up twice to row 10 (record 5): X; X again.
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YNX<UP><UP>XX<ESC> <ESC>");
  EXPECT_EQ(r.status, 0);
  // First fill: records 1..5 repeating, record 4 on row 24; help line on row 25.
  std::string scroller;
  for (const auto& s : r.screens)
    if (row_of(s, 25).find("Move cursor") != std::string::npos) scroller = s;
  ASSERT_FALSE(scroller.empty());
  EXPECT_EQ(row_of(scroller, 1), "   1          MIN           OL 1");
  EXPECT_EQ(row_of(scroller, 24), "   4          MIN           OL 4");
  EXPECT_EQ(row_of(scroller, 25), " \u2191\u2193    Move cursor       +  Advance 20       X  Select entry      Esc  Done");
  EXPECT_EQ(row_of(scroller, 10).substr(0, 6), "\u2192  5");
  EXPECT_NE(row_of(scroller, 10).find("input"), std::string::npos);
  EXPECT_EQ(count_of(r.printer, '\f'), 3);
  std::size_t a = r.printer.find("OL 2"), b = r.printer.find("OL 5"), c = r.printer.rfind("OL 5");
  EXPECT_TRUE(a < b && b < c);
}


// The scroller screen whose row 1 lists `record` (its first fill or the one
// after "+").
std::string scroller_from(const testing::RunResult& r, int record) {
  const std::string first = format_using("####", {static_cast<double>(record)});
  for (const auto& s : testing::screens_showing(r.screens, "Move cursor"))
    if (row_of(s, 1).substr(0, 4) == first) return s;
  return {};
}

TEST_F(ShellRun, ScrollerAdvancesTwentyOnlyWithMoreThan25) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 30; ++i) recs.push_back(make_record("MIN", "R" + std::to_string(i), {1, 1, 0}));
  h.write("ROCKS.DAT", write_analyses(recs));
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YN+<ESC><ESC>");
  const std::string s = scroller_from(r, 21);  // after "+"
  ASSERT_FALSE(s.empty());
  EXPECT_EQ(row_of(s, 10).substr(0, 4), "  30");
  EXPECT_EQ(row_of(s, 24).substr(0, 4), "  14");
  EXPECT_EQ(row_of(s, 12).substr(0, 6), "\u2192  2");

  // With 25 records "+" does nothing; with 26 it advances.
  for (int n : {25, 26}) {
    h.write("ROCKS.DAT", write_analyses(std::vector<AnalysisRecord>(recs.begin(), recs.begin() + n)));
    auto q = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YN+<ESC><ESC>");
    EXPECT_EQ(scroller_from(q, n == 25 ? 1 : 21).empty(), false) << n;
    EXPECT_EQ(scroller_from(q, 21).empty(), n == 25) << n;
  }
}

TEST_F(ShellRun, TheSelectionHoldsAHundredEntries) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIN", "ONLY", {1, 1, 0})}));
  std::string picks;
  for (int i = 0; i < 101; ++i) picks += "X";
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YN" + picks + "<ESC> <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 100);
}

TEST_F(ShellRun, MissingFilesEndInTheirMessages) {
  // A data file that does not exist is created empty; the run has nothing to do.
  auto r = run("RNEW.DAT<ENTER>A<ENTER>4<ENTER>YY<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(h.exists("NEW.DAT"));
  EXPECT_EQ(h.read("NEW.DAT"), "");
  bool zero = false;
  for (const auto& s : r.screens) zero |= row_of(s, 6).find("There are   0 entries in the file.") != std::string::npos;
  EXPECT_TRUE(zero);
  EXPECT_EQ(r.printer, "");

  // The sample code file is missing.
  std::filesystem::remove(h.path("CODES"));
  r = run("RNEW.DAT<ENTER>A<ENTER>4<ENTER> <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(25, ' ') + "Sample Code File not found!");
  EXPECT_EQ(row_of(e, 10), std::string(22, ' ') + "Hit any key to return to main menu!");
  EXPECT_NE(row_of(r.last(), 1).find("PROGRAM: KVLISTER"), std::string::npos);
}


TEST_F(ShellRun, DamagedFileAndUnknownCodeAreReported) {
  std::string bytes = write_analyses({make_record("MIN", "ONE", {1, 1, 1}), make_record("MIN", "TWO", {1, 1, 1})});
  h.write("CUT.DAT", bytes.substr(0, bytes.size() - 20));
  auto r = run("RCUT.DAT<ENTER>A<ENTER>4<ENTER> <ESC>");
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   62");
  EXPECT_NE(row_of(e, 8).find("A:CUT.DAT, record 2, ends early"), std::string::npos);

  // A record with fewer values than its code names columns is refused when
  // its values are taken; nothing is read past its block.
  h.write("SHORT.DAT", write_analyses({make_record("MIN", "TWO VALUES", {60.09f, 80.64f})}));
  r = run("RSHORT.DAT<ENTER>A<ENTER>4<ENTER>YY <ESC>");
  const std::string s5 = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(s5, 5), std::string(27, ' ') + "Error    5");
  EXPECT_NE(row_of(s5, 8).find("record 1, holds 2 values; code MIN names 3 columns"), std::string::npos);

  h.write("ODD.DAT", write_analyses({make_record("ZZZ", "STRANGER", {1, 2, 3}), make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0})}));
  r = run("RODD.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  bool told = false;
  for (const auto& s : r.screens) told |= s.find("has no code line in the Sample Code File") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(count_of(r.printer, '\f'), 1);
  EXPECT_NE(r.printer.find("FORSTERITE"), std::string::npos);
}


TEST_F(ShellRun, APrinterFailingAfterThreePagesLeavesThemAndStopsTheBatch) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 5; ++i) recs.push_back(make_record("MIN", "OL " + std::to_string(i), {1, 1, 0}));
  h.write("ROCKS.DAT", write_analyses(recs));
  const std::size_t page = std::string("SAMPLE NO.: OL 1        \r\n\f\r\n").size();
  h.next_printer =
      std::make_unique<testing::FullPrinterPort>(3 * page + 4, std::make_unique<HostPrinterPort>(h.path("LPT1.PRN").string()));
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 3);
  EXPECT_EQ(r.printer.substr(3 * page), "SAMP");
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   57");
  EXPECT_EQ(row_of(e, 6), " in line   700!");
  EXPECT_EQ(r.screens_with("Processing analysis: OL 5"), 0);
  EXPECT_NE(row_of(r.last(), 1).find("PROGRAM: KVLISTER"), std::string::npos);

  // A line without a page eject after it fails at the next key wait, before
  // the user is asked anything; a run's last line fails before the main menu
  // waits, and still in the error handler.
  struct Table : Program {
    explicit Table(bool ask) : ask(ask) {}
    void analysis(Shell&, const CurrentAnalysis&) override {}
    void after_batch(Shell& shell) override {
      shell.printer.print_line("TABLE");
      if (!ask) return;
      shell.screen.print_line("PRESS A KEY");
      shell.keyboard.wait_any();
    }
    bool ask;
  };
  for (bool ask : {true, false}) {
    const ProgramInfo info{.name = "KVTABLER", .make_program = [ask] { return std::make_unique<Table>(ask); }};
    h.next_printer = std::make_unique<testing::FullPrinterPort>(0);
    r = h.run(info, "RROCKS.DAT<ENTER>A<ENTER>YY  <ESC>");
    EXPECT_EQ(r.status, 0) << ask;
    EXPECT_EQ(row_of(r.first_showing("Hit any key to return to main menu!"), 5), std::string(27, ' ') + "Error   57");
    EXPECT_EQ(r.screens_with("PRESS A KEY"), 0);
  }
}

// A printer command that fails is a printer failure of the run, reported
// with the statement of the run's first printed byte; one that works gets
// each run's pages as one job.
TEST_F(ShellRun, APrinterCommandThatFailsIsReportedInTheRun) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 3; ++i) recs.push_back(make_record("MIN", "OL " + std::to_string(i), {1, 1, 0}));
  h.write("ROCKS.DAT", write_analyses(recs));
  struct Case {
    std::string command;
    std::string error;
  };
  const Case cases[] = {{"|false", "Error   57"}, {"|no-such-printer-command 2>/dev/null", "Error   25"}};
  for (const Case& c : cases) {
    h.next_printer = std::make_unique<HostPrinterPort>(c.command);
    auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
    EXPECT_EQ(r.status, 0);
    const std::string e = r.first_showing("Hit any key to return to main menu!");
    EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + c.error) << c.command;
    EXPECT_EQ(row_of(e, 6), " in line   700!");
    EXPECT_NE(row_of(e, 8).find("printer " + c.command), std::string::npos) << row_of(e, 8);
  }
  for (int run_number = 1; run_number <= 2; ++run_number) {
    h.next_printer = std::make_unique<HostPrinterPort>("|cat >> " + h.path("printed").string());
    auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.screens_with("Error"), 0);
    EXPECT_EQ(count_of(h.read("printed"), '\f'), 3 * run_number);
  }
}

TEST_F(ShellRun, DirOnADriveOfSeveralCharactersIsABadFileName) {
  auto r = run("RDIR<ENTER>AB<ENTER> <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   64");
  EXPECT_EQ(e.find("CODES"), std::string::npos);  // nothing listed
}

TEST_F(ShellRun, DirListsTheDriveAndAsksAgain) {
  h.write("ROCKS.DAT", write_analyses({}));
  auto r = run("RDIR<ENTER>A<ENTER>");
  EXPECT_EQ(r.status, 3);  // the script ends at the name prompt asked again
  const std::string& s = r.last();
  EXPECT_NE(s.find("CODES"), std::string::npos);
  EXPECT_NE(s.find("ROCKS.DAT"), std::string::npos);
  EXPECT_NE(row_of(s, 23).find("Data file name?"), std::string::npos) << s;
}


TEST_F(ShellRun, AHandOffAreaThatCannotBeWrittenStopsNoProgram) {
  std::filesystem::create_directory(h.path("handoff"));  // neither readable nor writable as the area
  auto r = run("x<ESC>");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(row_of(r.screens[0], 16), std::string(23, ' ') + "Current Sample Code File: CODES");
  EXPECT_EQ(row_of(r.screens[0], 24), "Hand-off area cannot be written: " + h.path("handoff").string());
  EXPECT_EQ(row_of(r.screens[1], 24), "");  // gone after the first key
}

// Takes two analyses and ends the batch; an analysis skipped for its code
// does not count.
struct Pair : Lister {
  int taken = 0;
  void analysis(Shell& shell, const CurrentAnalysis& a) override {
    ++taken;
    Lister::analysis(shell, a);
  }
  bool batch_done() const override { return taken == 2; }
};

TEST_F(ShellRun, AProgramCanEndTheBatchWhenItHasWhatItNeeds) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIN", "ONE", {1, 1, 0}), make_record("ZZZ", "ODD", {1}),
                                       make_record("MIN", "TWO", {1, 1, 0}), make_record("MIN", "THREE", {1, 1, 0})}));
  static const ProgramInfo info{.name = "KVPAIR", .make_program = [] { return std::make_unique<Pair>(); }};
  auto r = h.run(info, "RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  EXPECT_NE(r.printer.find("TWO"), std::string::npos);
  EXPECT_EQ(r.printer.find("THREE"), std::string::npos);
}

}  // namespace
}  // namespace tessera

// ---------------------------------------------------------------------------
// A program with a menu, a run and an error report of its own, a code table
// laid out from the bottom of the screen and a fresh start after each run.

namespace tessera {
namespace {

using testing::Harness;
using testing::row_of;

struct OwnMenu : Program {
  void show_main_menu(Shell& shell) override {
    shell.screen.cls();
    shell.screen.print_line("OWN MENU [" + shell.state().data_file() + "]");
  }
  MenuChoice menu_choice(Shell& shell, Key key) override {
    if (key == Key::ch('F')) fail(error::kDivisionByZero, 7, "a key of the menu failed");
    return Program::menu_choice(shell, key);
  }
  // The file chosen twice: the second time the analyses in memory are used,
  // though the file changed in between.
  void run(Shell& shell) override {
    shell.choose_data_file();
    shell.drives().write(shell.drives().resolve("A:ROCKS.DAT"),
                         write_analyses({make_record("ABC", "ONE", {1}), make_record("ABC", "TWO", {2})}));
    shell.choose_data_file();
    shell.code_table();
  }
  void report_error(Shell& shell, const ProgramError& e) override {
    shell.screen.cls();
    shell.screen.print_line("OWN REPORT " + std::to_string(e.code) + " " + e.detail);
    shell.keyboard.wait_any();
  }
  void analysis(Shell&, const CurrentAnalysis&) override {}
};

ProgramInfo own_menu_info() {
  return ProgramInfo{.name = "KVOWN",
                     .reminder = {"REMINDER"},
                     .end_of_run = EndOfRun::kFreshStart,
                     .make_program = [] { return std::make_unique<OwnMenu>(); },
                     .code_table = {.scroll_lines = 2,
                                    .count_column = 21,
                                    .no_entries = "There are no entries in the file.",
                                    .heading = "      Code   # of entries",
                                    .code_indent = 7,
                                    .entries = "   ###",
                                    .empty_line_before_question = false,
                                    .question = "      Use this file (Y/N)?"}};
}

TEST(ShellHooks, AFailingMenuKeyReachesTheProgramsOwnReport) {
  Harness h;
  auto r = h.run(own_menu_info(), " F <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(row_of(r.first_showing("OWN REPORT"), 1), "OWN REPORT 11 a key of the menu failed");
  EXPECT_EQ(row_of(r.last(), 1), "OWN MENU []");
}

TEST(ShellHooks, CodeTableFromTheBottomAndAFreshStartAfterTheRun) {
  Harness h;
  h.write("CODES", "1\n\"ABCSIO2 \"\n");
  h.write("ROCKS.DAT", write_analyses({make_record("ABC", "ONE", {1})}));
  auto r = h.run(own_menu_info(), " RROCKS.DAT<ENTER>A<ENTER><ENTER><ENTER>Y<ESC>");
  EXPECT_EQ(r.status, 0);
  // The second choice of the same file kept its one analysis in memory; the
  // table stands at the bottom, the question on row 23 (its line end leaves
  // the cursor on row 24).
  const std::string t = r.first_showing("Use this file (Y/N)?");
  EXPECT_EQ(row_of(t, 18), std::string(20, ' ') + "There are   1 entries in the file.");
  EXPECT_EQ(row_of(t, 19), "");
  EXPECT_EQ(row_of(t, 20), "      Code   # of entries");
  EXPECT_EQ(row_of(t, 21), "");
  EXPECT_EQ(row_of(t, 22), "       ABC     1");
  EXPECT_EQ(row_of(t, 23), "      Use this file (Y/N)?");
  // The fresh start shows no reminder and has forgotten the data file.
  EXPECT_EQ(r.screens_with("REMINDER"), 1);
  EXPECT_EQ(row_of(r.last(), 1), "OWN MENU []");

  // An empty file has its own line.
  h.write("EMPTY.DAT", "");
  r = h.run(own_menu_info(), " REMPTY.DAT<ENTER>A<ENTER><ENTER><ENTER>N");
  EXPECT_EQ(row_of(r.first_showing("Use this file"), 19), std::string(20, ' ') + "There are no entries in the file.");
}

}  // namespace
}  // namespace tessera

// The shell with a small program of its own: the print-screen reminder, the
// restart through work files, and the error handler's not-found case for a
// file the program opens itself.
#include "framework/shell.h"

#include <gtest/gtest.h>

#include "framework/datafile.h"
#include "framework/platform/failure.h"
#include "framework/platform/files.h"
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
      std::string path = resolve_path("A:MISSING.TXT");
      if (!read_file(path)) fail(error::kFileNotFound, 10);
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
  int runs = 0;
  void before_data_file(Shell&) override {
    if (++runs == 2) testing::spit("CODES", "1\n\"ABCSIO2 \"\n");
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
                   .make_program = [] { return std::make_unique<Mender>(); }};
  auto r = h.run(info, "RROCKS.DAT<ENTER>A<ENTER> R<ENTER><ENTER>YY<ESC>");
  EXPECT_EQ(r.status, 0);
  bool failed = false;
  for (const auto& s : r.screens) failed |= row_of(s, 5) == std::string(27, ' ') + "Error   62";
  EXPECT_TRUE(failed);
  EXPECT_EQ(r.printer, "ONE         \r\n");
}

}  // namespace
}  // namespace tessera

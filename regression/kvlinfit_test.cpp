// Whole runs of the regression program, headless: the menu, a regression over
// two data files with the listing, the results and the fit plot as the PNG a
// user sees; the three ways of choosing analyses with CHAIN; the program's
// own error report; Ctrl+C on a runaway subroutine; and a run after an error
// or a stop, which has only its own points.  Expected numbers come from the
// float32 evaluations of regression_test.cpp; pixel positions from a float32
// evaluation of the window mapping written apart from this code
// (hand_check.py).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "canvas/test_art.h"
#include "regression/editor.h"
#include "regression/fit_plot.h"
#include "regression/program.h"
#include "stacklang/subfile.h"
#include "tests/harness.h"

namespace tessera::regression {
namespace {

using testing::count_of;
using testing::PictureHarness;
using testing::printer_lines;
using testing::row_of;

// SIO2 and MGO of five USGS reference materials.
AnalysisRecord rock(const char* name, float sio2, float mgo) { return make_record("BAS", name, {sio2, mgo}); }
const AnalysisRecord kBhvo2 = rock("BHVO-2", 49.9f, 7.23f);
const AnalysisRecord kW2 = rock("W-2", 52.68f, 6.37f);
const AnalysisRecord kBcr2 = rock("BCR-2", 54.1f, 3.59f);
const AnalysisRecord kAgv2 = rock("AGV-2", 59.3f, 1.79f);
const AnalysisRecord kGsp2 = rock("GSP-2", 66.6f, 0.96f);

const std::vector<std::string> kHarker = {"d SIO2", "o =X", "d MGO", "o =Y"};

std::string indent(int n, std::string_view text) { return std::string(static_cast<std::size_t>(n), ' ') + std::string(text); }

class Kvlinfit : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", "1\r\n\"BASSIO2 MGO  \"\r\n"); }
  void data(const std::string& name, const std::vector<AnalysisRecord>& records) {
    h.write(name, write_analyses(records));
  }
  void sub(const std::string& name, const std::vector<std::string>& lines) { h.write(name, stacklang::write_sub(lines)); }
  testing::RunResult run(const std::string& keys) { return h.run(program_info(), keys); }
  // The error report screen of a run.
  std::string report(const testing::RunResult& r) { return r.first_showing("Hit any key to return to Main Menu!"); }

  PictureHarness h;
};

TEST_F(Kvlinfit, RegressionOverTwoDataFilesWithListingResultsAndCgaPlot) {
  data("A.DAT", {kBhvo2, kW2, kBcr2});
  data("B.DAT", {kAgv2, kGsp2});
  sub("HARKER.SUB", kHarker);
  auto r = run(" RHARKER<ENTER>A<ENTER>" "A.DAT<ENTER>A<ENTER>" "YYY" "Y" "B.DAT<ENTER>A<ENTER>" "YYY" "N"
               "Y<ENTER>" "35,5<ENTER>" "40,5,40<ENTER>" "40,5,80<ENTER>" "0,2,10<ENTER>" "C<ENTER>" "  <ESC>");
  EXPECT_EQ(r.status, 0);

  const std::string menu = r.screens[1];
  EXPECT_EQ(row_of(menu, 1), indent(32, "PROGRAM: KVLINFIT"));
  EXPECT_EQ(row_of(menu, 6), indent(17, "*******************  MENU  ********************"));
  EXPECT_EQ(row_of(menu, 8), indent(17, "D    Directory            E    Edit Subroutine"));
  EXPECT_EQ(row_of(menu, 10), indent(17, "S    Sample Code File     R    Do Regression"));
  EXPECT_EQ(row_of(menu, 12), indent(17, "              ESC   Exit Program"));
  EXPECT_EQ(row_of(menu, 20), indent(29, "Sample Code File:   CODES"));
  EXPECT_EQ(row_of(menu, 22), indent(29, "Current Subroutine:"));

  // The code table from the bottom of the screen, the questions under it.
  const std::string table = r.first_showing("Plot all data (Y/N)?");
  EXPECT_EQ(row_of(table, 16), indent(20, "There are   3 entries in the file."));
  EXPECT_EQ(row_of(table, 18), indent(22, "Anal. code       # of entries"));
  EXPECT_EQ(row_of(table, 20), indent(27, "BAS                3"));
  EXPECT_EQ(row_of(table, 21), indent(27, "Use this file (Y/N)?"));
  EXPECT_EQ(row_of(table, 22), indent(27, "List values (Y/N)?"));
  EXPECT_EQ(row_of(r.first_showing("Recall more data (Y/N)"), 5), indent(25, "Recall more data (Y/N)"));

  // The listing of both files: N goes on counting in the second.
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 13u) << r.printer;
  EXPECT_EQ(lines[0], "                    RESULTS");
  EXPECT_EQ(lines[2], "Point        X-Axis         Y-Axis        Samples");
  EXPECT_EQ(lines[4], " 1             49.9          7.23         BHVO-2       ");
  EXPECT_EQ(lines[6], " 3             54.1          3.59         BCR-2        ");
  EXPECT_EQ(lines[11], " 4             59.3          1.79         AGV-2        ");
  EXPECT_EQ(lines[12], " 5             66.6          .96          GSP-2        ");

  const std::string results = r.first_showing("DO YOU WANT TO SEE THE FIT GRAPHICALLY?(Y/N):");
  EXPECT_EQ(row_of(results, 1), "N=  5");
  EXPECT_EQ(row_of(results, 2), "MEAN Y=  3.988");
  EXPECT_EQ(row_of(results, 3), "MEAN X=  56.516");
  EXPECT_EQ(row_of(results, 4), "MINIMUM X =  49.9");
  EXPECT_EQ(row_of(results, 7), "MAXIMUM Y =  7.23");
  EXPECT_EQ(row_of(results, 8), "FOR EQUATION Y = MX + B:  B=   25.5449   M=   -0.3814");
  EXPECT_EQ(row_of(results, 9), "CORRELATION COEFFICIENT=%-0.913");
  // Two numbers are asked again, and so is a range without width.
  const std::string asked = r.first_showing("CGA OR EGA? (C/E):");
  EXPECT_EQ(row_of(asked, 12), "ENTER STARTING X,TICK MARK SPACING,FINAL X 35,5");
  EXPECT_EQ(row_of(asked, 13), "?Redo from start");
  EXPECT_EQ(row_of(asked, 15), "STARTING AND FINAL X MUST DIFFER");
  const std::string notice = r.first_showing("HIT ANY KEY TO CONTINUE");
  EXPECT_EQ(row_of(notice, 1), "INPUT DATA AND REGRESION LINE WILL BE DISPLAYED ON MONITOR");
  EXPECT_EQ(row_of(notice, 7), "HIT ANY KEY TO CONTINUE");

  // The CGA plot: frame, ticks inward, points, line, equation on row 25.
  ASSERT_EQ(h.pictures(), 1);
  const Picture p = h.picture(1);
  ASSERT_EQ(p.height, 200);
  for (auto [x, y] : {std::pair{100, 20}, {540, 20}, {540, 180}, {100, 180}, {320, 20}, {100, 100}})
    EXPECT_TRUE(p.at(x, y)) << x << "," << y;
  EXPECT_TRUE(p.at(155, 170));    // the tick at X = 45 reaches 10 pixels up
  EXPECT_FALSE(p.at(155, 168));
  EXPECT_TRUE(p.at(110, 116));    // the tick at Y = 4 reaches 10 pixels in
  EXPECT_FALSE(p.at(112, 116));
  for (auto [x, y] : {std::pair{209, 64}, {239, 78}, {255, 123}, {312, 151}, {393, 165}})
    EXPECT_TRUE(p.at(x, y)) << "point " << x << "," << y;
  for (auto [x, y] : {std::pair{155, 46}, {210, 76}, {265, 107}, {320, 137}, {375, 168}})
    EXPECT_TRUE(p.at(x, y)) << "line " << x << "," << y;
  EXPECT_EQ(row_of(r.screens[r.screens.size() - 2], 25),
            "FOR EQUATION Y = MX + B:   B=   25.5449    M=   -0.3814     R=-0.913");

  // The restart: no reminder, every name forgotten.
  EXPECT_EQ(r.screens_with("HAVE YOU LOADED A CGA OR AN EGA PRINT SCREEN ROUTINE?"), 1);
  EXPECT_EQ(row_of(r.last(), 21), indent(29, "Current Data File:"));
  EXPECT_EQ(row_of(r.last(), 22), indent(29, "Current Subroutine:"));
}

TEST_F(Kvlinfit, TheAdapterAnswerCGivesCgaAnyOtherEga) {
  data("A.DAT", {kBhvo2, kW2, kBcr2, kAgv2, kGsp2});
  sub("HARKER.SUB", kHarker);
  const std::string to_plot = " RHARKER<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>YNYN" "Y<ENTER>40,5,80<ENTER>0,2,10<ENTER>";
  for (const char* answer : {"E", "X", "<CAPSLOCK>c<CAPSLOCK>", ""}) {
    auto r = run(to_plot + answer + "<ENTER>  <ESC>");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(h.picture(h.pictures()).height, 350) << answer;
  }
  run(to_plot + "C<ENTER>  <ESC>");
  EXPECT_EQ(h.picture(h.pictures()).height, 200);
  // On EGA the viewport reaches row 320 and the points are colour 14.
  run(to_plot + "E<ENTER>  <ESC>");
  const Picture p = h.picture(h.pictures());
  EXPECT_TRUE(p.at(540, 320));
  EXPECT_TRUE(p.at(100, 320));
}

TEST_F(Kvlinfit, PickingRunsEachPickAndListsTheRecordsAChainedPointTook) {
  data("A.DAT", {kBhvo2, kW2, kBcr2, kAgv2, kGsp2});
  // X: SiO2 of the first analysis; Y: MgO of the one chained to it.
  sub("PAIR.SUB", {"d SIO2", "o =X", "o CHAIN", "d MGO", "o =Y"});
  // The pointer starts on row 12 (record 2 of 5, W-2): X; up one (BHVO-2):
  // X, which finishes point 1; down three (AGV-2): X; up one (BCR-2): X.
  auto r = run(" RPAIR<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>" "YYNN" "X<UP>X<DOWN><DOWN><DOWN>X<UP>X<ESC>" "N" "<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 6u) << r.printer;
  // Each point names the records it took, the last first.
  EXPECT_EQ(lines[4], " 1             52.68         7.23         BHVO-2       W-2          ");
  EXPECT_EQ(lines[5], " 2             59.3          3.59         BCR-2        AGV-2        ");
  const std::string last_pick = r.screens[r.screens.size() - 4];
  EXPECT_EQ(row_of(last_pick, 12).substr(59), "Input");
  // Two points with different X and Y: the regression of them.
  EXPECT_EQ(row_of(r.first_showing("DO YOU WANT"), 1), "N=  2");
}

TEST_F(Kvlinfit, FileOrderChainsTheNextRecordsAndOneCodeAsksForAKnownCode) {
  data("A.DAT", {kBhvo2, kW2, make_record("ODD", "STRANGER", {1, 2}), kBcr2, kAgv2, kGsp2});
  sub("PAIR.SUB", {"d SIO2", "o =X", "o CHAIN", "d MGO", "o =Y"});
  // All data: BHVO-2 + W-2, STRANGER (no code line: skipped), BCR-2 + AGV-2,
  // GSP-2 alone (a CHAIN on the last record ends the point).
  auto r = run(" RPAIR<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>" "YYY" "N" "<ENTER>");
  std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 7u) << r.printer;
  EXPECT_EQ(lines[4], " 1             49.9          6.37         W-2          BHVO-2       ");
  EXPECT_EQ(lines[5], " 2             54.1          1.79         AGV-2        BCR-2        ");
  // GSP-2 is the last record: its CHAIN ends the point before Y is set.
  EXPECT_EQ(lines[6], " 3             66.6          0            GSP-2        ");
  EXPECT_EQ(row_of(r.first_showing("Recall more data"), 8), "  1 ANALYSES MADE NO POINT: THEIR CODE HAS NO CODE LINE");
  EXPECT_EQ(row_of(r.first_showing("DO YOU WANT"), 1), "N=  3");

  // One code: ODD has no code line and is asked again; BAS runs its records,
  // and a CHAIN joins the next record whatever its code.
  r = run(" RPAIR<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>" "YYNY" "ODD<ENTER>BAS<ENTER>" "N" "<ENTER>");
  const std::string asked = r.first_showing("Analysis Code? BAS");
  EXPECT_NE(asked.find("That code does not exit!"), std::string::npos);
  lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 7u) << r.printer;
  EXPECT_EQ(lines[5], " 2             54.1          1.79         AGV-2        BCR-2        ");
}

TEST_F(Kvlinfit, FailuresEndInTheProgramsOwnReport) {
  data("A.DAT", {kBhvo2, kW2});
  struct Case {
    std::vector<std::string> lines;  // empty: no file
    std::string row5;
    std::string row8;
  };
  const Case cases[] = {
      {{}, "Error   53", "SUBROUTINE FILE A:S.SUB NOT FOUND"},
      {{"c 1", "c 0", "o /", "o =X"}, "Error   11", "division by zero"},
      {{"d SIO2", "o =X", "c 1", "o =Y"}, "Error   11", "ALL Y VALUES ARE EQUAL"},
      // A point per step: the table fills up at 500.
      {{"n LOOP", "o HOLD", "o GTLOO"}, "Error    9", "POINT TABLE FULL - 500 POINTS"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(h.path("S.SUB"));
    if (!c.lines.empty()) sub("S.SUB", c.lines);
    auto r = run(" RS<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>YNY" "N" " <ESC>");
    EXPECT_EQ(r.status, 0);
    const std::string e = report(r);
    EXPECT_EQ(row_of(e, 5), indent(27, c.row5)) << c.row8;
    EXPECT_EQ(row_of(e, 6), "");  // no line number
    EXPECT_NE(row_of(e, 8).find(c.row8), std::string::npos) << row_of(e, 8);
    EXPECT_EQ(row_of(e, 10), indent(21, "Hit any key to return to Main Menu!"));
    EXPECT_EQ(row_of(r.last(), 1), indent(32, "PROGRAM: KVLINFIT"));
  }
}

TEST_F(Kvlinfit, ARunAfterAnErrorOrAStopHasOnlyItsOwnPoints) {
  data("A.DAT", {kBhvo2, kW2, kBcr2});
  sub("HARKER.SUB", kHarker);
  sub("LOOP.SUB", {"d SIO2", "o =X", "n AGAIN", "o GTAGA"});  // never ends by itself
  sub("ONE.SUB", {"d SIO2", "o =X", "c 1", "o =Y"});
  // Ctrl+C while the runaway subroutine runs (typed ahead in a script, it
  // stops the run before its first step): the report, then the menu.
  // Then a run that fails in the regression (all Y equal), then one that
  // regresses: each has its three points, none of the (0,0) points before.
  auto r = run(" RLOOP<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>YNY<CTRL-C> "
               "RONE<ENTER>A<ENTER><ENTER><ENTER>YNYN "
               "RHARKER<ENTER>A<ENTER><ENTER><ENTER>YNYN<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string stopped = r.first_showing("Stopped at step");
  EXPECT_EQ(row_of(stopped, 5), indent(27, "Stopped at step   1"));
  EXPECT_NE(row_of(stopped, 8).find("CTRL+C STOPPED THE SUBROUTINE"), std::string::npos);
  EXPECT_EQ(r.screens_with("ALL Y VALUES ARE EQUAL"), 1);
  const std::string results = r.first_showing("DO YOU WANT");
  EXPECT_EQ(row_of(results, 1), "N=  3");
  EXPECT_EQ(row_of(results, 4), "MINIMUM X =  49.9");
  EXPECT_EQ(row_of(results, 6), "MINIMUM Y =  3.59");
}

// A subroutine that loops for ever, started by the script's last key: it
// stops as at Ctrl+C, and the report's wait ends the program with status 3.
TEST_F(Kvlinfit, AnEndlessSubroutineStopsWhenTheScriptIsExhausted) {
  data("A.DAT", {kBhvo2, kW2});
  sub("LOOP.SUB", {"d SIO2", "o =X", "n AGAIN", "o GTAGA"});
  auto r = run(" RLOOP<ENTER>A<ENTER>A.DAT<ENTER>A<ENTER>YNY");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(row_of(r.last(), 5), indent(27, "Stopped at step   1"));
  EXPECT_NE(row_of(r.last(), 8).find("CTRL+C STOPPED THE SUBROUTINE"), std::string::npos);
}

// The first screen whose rows `r` and `r` + 1 read `text` and `next`.
std::string screen_with_rows(const testing::RunResult& run, int r, const std::string& text, const std::string& next) {
  for (const std::string& s : run.screens)
    if (row_of(s, r) == text && row_of(s, r + 1) == next) return s;
  return {};
}

TEST_F(Kvlinfit, EditorKeysLinesAndTheSavedFile) {
  // A new subroutine: O SIN on step 1; O XYZ refused; O =BDL; C 123.456,
  // then C 5 typed over it; a data name; Ins on step 2 keeps the lines
  // (c is still 0); Del on the empty step 2 takes it out again.
  const std::string typing =
      " EN" "OSIN<ENTER>" "OXYZ<ENTER>" "O=BDL<ENTER>" "C123.456<ENTER><UP>C5<ENTER>" "DMGO<ENTER>"
      "<HOME><DOWN><INS><DEL><CTRL-F1>";
  auto r = run(typing + "<ESC>ROCK<ENTER>A<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps, 1);  // XYZ
  EXPECT_EQ(row_of(r.screens[2], 2), indent(26, "****** STACK  EDITOR ******"));
  EXPECT_EQ(row_of(r.screens[2], 13), indent(26, "ESC   Exit to initial menu"));
  const std::string inserted = screen_with_rows(r, 4, "     2 \u25ba", "     3   o =BDL");  // after Ins
  EXPECT_EQ(row_of(inserted, 1), " SUBROUTINE EDITOR");
  EXPECT_EQ(row_of(inserted, 3), "     1   o SIN");
  EXPECT_EQ(row_of(inserted, 4), "     2 \u25ba");
  EXPECT_EQ(row_of(inserted, 5), "     3   o =BDL");
  EXPECT_EQ(row_of(inserted, 6), "     4   c 523.456");
  EXPECT_EQ(row_of(inserted, 7), "     5   d MGO");
  // The listing and the file: ".SUB" added once, the lines before the first
  // empty one.
  const std::vector<std::string> listed = printer_lines(r.printer);
  ASSERT_EQ(listed.size(), 10u) << r.printer;
  EXPECT_EQ(listed[2], "Kurvamix Subroutine Listing");
  EXPECT_EQ(listed[4], " 1            o SIN     ");
  EXPECT_EQ(listed[7], " 4            d MGO     ");
  EXPECT_EQ(h.read("ROCK.SUB"), " 4        o SIN     o =BDL    c 523.456 d MGO     ");
  EXPECT_EQ(row_of(r.last(), 22), indent(29, "Current Subroutine: A:ROCK.SUB"));

  // ROCK.SUB typed in full loads ROCK.SUB; PgUp from a top step of 10 shows
  // 994 to 999 and 1 to 14; Ins at step 999 beeps.  Leaving: an empty name
  // is asked again, then the file is saved under another name.
  r = run(" EEROCK.SUB<ENTER>A<ENTER>" "<PGDN><UP><UP><UP><UP><UP><UP><PGUP>" "<DOWN><DOWN><DOWN><DOWN><DOWN><INS>"
          "<ESC><ENTER>A<ENTER>COPY<ENTER>A<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string wrapped = r.first_showing("   994");
  EXPECT_EQ(row_of(wrapped, 3), "   994 \u25ba");
  EXPECT_EQ(row_of(wrapped, 9), "     1   o SIN");
  EXPECT_EQ(row_of(wrapped, 22), "    14");
  EXPECT_EQ(r.beeps, 2);  // Ins at 999, the empty name
  EXPECT_EQ(h.read("COPY.SUB"), h.read("ROCK.SUB"));

  // An empty subroutine does not replace a file.
  r = run(" EN<ESC>ROCK<ENTER>A<ENTER> <ESC>");
  EXPECT_NE(r.first_showing("NOT SAVED OVER A:ROCK.SUB").size(), 0u);
  EXPECT_EQ(h.read("ROCK.SUB"), h.read("COPY.SUB"));
}

// Leaving the editor when lines in use follow an empty line asks first: N
// goes back with every line kept, Y saves as written (the lines before the
// gap).  Without a gap leaving goes straight to the save dialog.
TEST_F(Kvlinfit, EditorAsksBeforeASaveLosesTheLinesAfterAnEmptyLine) {
  sub("ROCK.SUB", {"d SIO2", "o =X", "d MGO", "o =Y"});
  const std::string whole = h.read("ROCK.SUB");
  const std::string question = "LINES AFTER EMPTY LINE   2 WILL NOT BE SAVED - SAVE ANYWAY (Y/N)?";
  // Ins on step 2, Esc: the question; x is ignored, N goes back.  Del takes
  // the empty line out again, and Esc goes to the save dialog at once.
  auto r = run(" EEROCK<ENTER>A<ENTER><DOWN><INS><ESC>xN<DEL><ESC>ROCK<ENTER>A<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens_with(question), 2);  // waiting for x, then for N
  const std::string asked = r.first_showing(question);
  EXPECT_EQ(row_of(asked, 24), question);
  EXPECT_EQ(row_of(asked, 4), "     2 \u25ba");
  EXPECT_EQ(row_of(asked, 7), "     5   o =Y");
  // The wait for Del, after N: the editor as it was, row 24 blank again.
  std::size_t n = 0;
  while (n < r.screens.size() && r.screens[n].find(question) == std::string::npos) ++n;
  const std::string back = r.screens[n + 2];
  EXPECT_EQ(row_of(back, 24), "");
  EXPECT_EQ(row_of(back, 1), " SUBROUTINE EDITOR");
  EXPECT_EQ(row_of(back, 7), "     5   o =Y");
  // After Del and Esc, the wait for the name's first character: no question.
  ASSERT_LT(n + 4, r.screens.size());
  const std::string dialog = r.screens[n + 4];
  EXPECT_EQ(row_of(dialog, 25), indent(12, "Subroutine name?"));
  EXPECT_EQ(row_of(dialog, 24), "");
  EXPECT_EQ(row_of(dialog, 4), "     2 \u25ba o =X");
  EXPECT_EQ(h.read("ROCK.SUB"), whole);

  // Y saves the line before the gap.
  r = run(" EEROCK<ENTER>A<ENTER><DOWN><INS><ESC>YROCK<ENTER>A<ENTER><ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screens_with(question), 1);
  EXPECT_EQ(read_subroutine_file(h.drives(), "A:ROCK.SUB"), (std::vector<std::string>{"d SIO2    "}));
}

// A tick spacing of 0, or one too fine to draw, ends: one tick or none, and
// the fitted line from the starting to the final X.  The frame is the box
// alone where no tick is drawn.
TEST(FitPlot, SpacingsThatWouldNeverEnd) {
  setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
  const std::vector<stacklang::Point> pts = {{49.9f, 7.23f}, {52.68f, 6.37f}, {54.1f, 3.59f}};
  Fit fit;
  fit.m = -0.381430507f;
  fit.b = 25.5449238f;
  for (float dx : {0.0f, 1e-5f}) {
    Canvas g;
    g.set_mode(GraphicsMode::kCga);
    draw_fit(g, {{40, dx, 80}, {0, dx, 10}}, pts, fit);
    const Picture& p = g.picture();
    EXPECT_FALSE(p.at(155, 175)) << dx;  // no tick at X = 45
    EXPECT_TRUE(p.at(209, 64)) << dx;    // the first point
    int lit_at_155 = 0;
    for (int y = 44; y <= 48; ++y) lit_at_155 += p.at(155, y) != 0;
    EXPECT_GE(lit_at_155, 1) << dx;      // the line passes X = 45 near Y = 8.38
    EXPECT_TRUE(p.at(375, 168) || p.at(375, 167) || p.at(375, 169)) << dx;
  }
}

// The real binary on the demo drive: the Mg number of the five basalts
// against SiO2 (values from a float32 evaluation of the subroutine's steps).
TEST_F(Kvlinfit, DemoDriveMgNumberAgainstSilica) {
  h.use_sample("CODES");
  h.use_sample("BASALTS.DAT");
  h.use_sample("MGNUMBER.SUB");
  auto r = h.run_binary("kvlinfit", " RMGNUMBER<ENTER>A<ENTER>BASALTS.DAT<ENTER>A<ENTER>YYYN"
                                    "Y<ENTER>45,5,70<ENTER>20,10,60<ENTER>C<ENTER>  <ESC>",
                        "--pictures pics");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 9u) << r.printer;
  EXPECT_EQ(lines[4], " 1             49.9          53.80393     BHVO-2       ");
  EXPECT_EQ(lines[5], " 2             52.68         53.89169     W-2          ");
  EXPECT_EQ(row_of(r.first_showing("DO YOU WANT"), 9), "CORRELATION COEFFICIENT=%-0.833");
  EXPECT_EQ(h.pictures(), 1);
}

TEST_F(Kvlinfit, CtrlCAtTheMenuEndsTheProgram) {
  auto r = h.run_binary("kvlinfit", " <CTRL-C>");
  EXPECT_EQ(r.status, 128 + SIGINT);  // ended by the interrupt signal, as the shell reports it
  EXPECT_EQ(r.screens.size(), 2u);
}

}  // namespace
}  // namespace tessera::regression

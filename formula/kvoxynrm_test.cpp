// Whole runs of the mineral formula program, headless, as a user meets it:
// the menu, the sample code file change and the hand-off area, the data file
// dialogue, the scroller, the printed pages and the common error handler.
#include <gtest/gtest.h>

#include "formula/program.h"
#include "framework/datafile.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;
using testing::row_of;

const char* kCodes = "2\r\n\"MINSIO2 MGO  FEO  \"\r\n\"OXYSIO2 AL2O3CAO  NA2O K2O  CO2  \"\r\n";

std::string data_file(const std::vector<AnalysisRecord>& recs) { return write_analyses(recs); }

int count_of(const std::string& s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

class Kvoxynrm : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", kCodes); }
  testing::RunResult run(const std::string& keys) { return h.run(formula::program_info(), keys); }
  Harness h;
};

TEST_F(Kvoxynrm, FreshMachineMenuAndHandoffArea) {
  auto r = run("<ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string& m = r.screens[0];
  EXPECT_EQ(row_of(m, 1), std::string(31, ' ') + "PROGRAM: KVOXYNRM");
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

TEST_F(Kvoxynrm, SampleCodeFileChangeReachesTheNextProgram) {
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

TEST_F(Kvoxynrm, RunAllPrintsOnePagePerAnalysis) {
  h.write("ROCKS.DAT", data_file({make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0}),
                                  make_record("MIN", "FAYALITE", {30.045f, 0, 71.85f})}));
  auto r = run("RROCKS.DAT<ENTER>B<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  const std::string page = r.printer.substr(0, r.printer.find('\f'));
  EXPECT_EQ(page.rfind("SAMPLE NO.:   FORSTERITE  \r\n\r\nNUMBER OF OXYGENS=  4 \r\n\r\n", 0), 0u);
  EXPECT_NE(page.find("\r\nOXIDES:                  FORMULA ATOMS:\r\n\r\nSIO2    60.090           SI   1.000\r\n"),
            std::string::npos);
  EXPECT_NE(page.find("MGO     80.640           MG   2.000\r\n"), std::string::npos);
  EXPECT_NE(page.find("TOTAL  140.730\r\n\r\nO=F      0.000\r\nO=CL     0.000\r\n\r\nTOTALa 140.730\r\n"),
            std::string::npos);
  EXPECT_NE(r.printer.find("FE2  2.000"), std::string::npos);
  EXPECT_EQ(r.printer.substr(r.printer.size() - 3), "\f\r\n");
  // The screens on the way: the code table and the batch message.
  bool table = false, batch = false;
  for (const auto& s : r.screens) {
    table |= row_of(s, 6) == std::string(23, ' ') + "There are   2 entries in the file." &&
             row_of(s, 8) == std::string(27, ' ') + "Min. code       # of entries" &&
             row_of(s, 10) == std::string(31, ' ') + "MIN              2";
    batch |= row_of(s, 5) == std::string(19, ' ') + "You are batch processing   2 analyses";
  }
  EXPECT_TRUE(table);
  EXPECT_TRUE(batch);
}

TEST_F(Kvoxynrm, SameFileAgainKeepsOxygensAndSkipsReading) {
  h.write("ROCKS.DAT", data_file({make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0})}));
  // Second run: empty name and drive take the current file; no oxygen prompt.
  auto r = run("RROCKS.DAT<ENTER>B<ENTER>4<ENTER>YY" "R<ENTER><ENTER>YY<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  int prompts = 0;
  for (const auto& s : r.screens) prompts += row_of(s, 1).rfind("ENTER NUMBER OF OXYGENS", 0) == 0 && s.find("4") == std::string::npos;
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(count_of(r.printer.substr(r.printer.find('\f')), 'S'), count_of(r.printer.substr(0, r.printer.find('\f') + 1), 'S'));
}

TEST_F(Kvoxynrm, ANegativeNumberOfOxygensBeepsAndIsAskedAgain) {
  h.write("ROCKS.DAT", data_file({make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0})}));
  auto r = run("RROCKS.DAT<ENTER>B<ENTER>-1<ENTER>-.5<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps, 2);
  int asked = 0;
  for (const auto& s : r.screens) asked += row_of(s, 1) == "ENTER NUMBER OF OXYGENS FOR FORMULA ATOM NORMALIZATION:";
  EXPECT_EQ(asked, 3);  // each time on a clear screen, with nothing typed yet
  EXPECT_EQ(count_of(r.printer, '\f'), 1);
  EXPECT_NE(r.printer.find("NUMBER OF OXYGENS=  4 \r\n"), std::string::npos);
  EXPECT_NE(r.printer.find("SI   1.000"), std::string::npos);
}

TEST_F(Kvoxynrm, ScrollerPicksRecordsInOrderChosenAndTwice) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 5; ++i) recs.push_back(make_record("MIN", "OL " + std::to_string(i), {60.09f, 80.64f, 0}));
  h.write("ROCKS.DAT", data_file(recs));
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

TEST_F(Kvoxynrm, ScrollerAdvancesTwentyOnlyWithMoreThan25) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 30; ++i) recs.push_back(make_record("MIN", "R" + std::to_string(i), {1, 1, 0}));
  h.write("ROCKS.DAT", data_file(recs));
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YN+<ESC><ESC>");
  const std::string& s = r.screens[r.screens.size() - 2];  // after "+"
  EXPECT_EQ(row_of(s, 1).substr(0, 4), "  21");
  EXPECT_EQ(row_of(s, 10).substr(0, 4), "  30");
  EXPECT_EQ(row_of(s, 24).substr(0, 4), "  14");
  EXPECT_EQ(row_of(s, 12).substr(0, 6), "\u2192  2");
}

TEST_F(Kvoxynrm, MissingFilesEndInTheirMessages) {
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
  const std::string& e = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row_of(e, 5), std::string(25, ' ') + "Sample Code File not found!");
  EXPECT_EQ(row_of(e, 10), std::string(22, ' ') + "Hit any key to return to main menu!");
  EXPECT_NE(row_of(r.last(), 1).find("PROGRAM: KVOXYNRM"), std::string::npos);
}

TEST_F(Kvoxynrm, DivisionByZeroStopsTheBatchInTheErrorHandler) {
  h.write("ROCKS.DAT", data_file({make_record("MIN", "GOOD", {60.09f, 80.64f, 0}),
                                  make_record("MIN", "EMPTY", {0, 0, 0}),
                                  make_record("MIN", "NEVER", {60.09f, 80.64f, 0})}));
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 1);
  EXPECT_EQ(r.printer.find("NEVER"), std::string::npos);
  const std::string& e = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   11");
  EXPECT_EQ(row_of(e, 6), " in line  2080!");
  EXPECT_EQ(row_of(e, 10), std::string(22, ' ') + "Hit any key to return to main menu!");
  // The data stays loaded: the same file again runs without reading it.
  auto again = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YNX<ESC><ESC>");
  EXPECT_EQ(count_of(again.printer, '\f'), 1);
}

TEST_F(Kvoxynrm, DamagedFileAndUnknownCodeAreReported) {
  std::string bytes = data_file({make_record("MIN", "ONE", {1, 1, 1}), make_record("MIN", "TWO", {1, 1, 1})});
  h.write("CUT.DAT", bytes.substr(0, bytes.size() - 20));
  auto r = run("RCUT.DAT<ENTER>A<ENTER>4<ENTER> <ESC>");
  const std::string& e = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   62");
  EXPECT_NE(row_of(e, 8).find("A:CUT.DAT, record 2, ends early"), std::string::npos);

  // A record with fewer values than its code names columns is refused when
  // its values are taken; nothing is read past its block.
  h.write("SHORT.DAT", data_file({make_record("MIN", "TWO VALUES", {60.09f, 80.64f})}));
  r = run("RSHORT.DAT<ENTER>A<ENTER>4<ENTER>YY <ESC>");
  const std::string& s5 = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row_of(s5, 5), std::string(27, ' ') + "Error    5");
  EXPECT_NE(row_of(s5, 8).find("record 1, holds 2 values; code MIN names 3 columns"), std::string::npos);

  h.write("ODD.DAT", data_file({make_record("ZZZ", "STRANGER", {1, 2, 3}), make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0})}));
  r = run("RODD.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  bool told = false;
  for (const auto& s : r.screens) told |= s.find("has no code line in the Sample Code File") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_EQ(count_of(r.printer, '\f'), 1);
  EXPECT_NE(r.printer.find("FORSTERITE"), std::string::npos);
}

TEST_F(Kvoxynrm, DirListsTheDriveAndAsksAgain) {
  h.write("ROCKS.DAT", data_file({}));
  auto r = run("RDIR<ENTER>A<ENTER>");
  EXPECT_EQ(r.status, 3);  // the script ends at the name prompt asked again
  const std::string& s = r.last();
  EXPECT_NE(s.find("CODES"), std::string::npos);
  EXPECT_NE(s.find("ROCKS.DAT"), std::string::npos);
  EXPECT_NE(row_of(s, 23).find("Data file name?"), std::string::npos) << s;
}

TEST_F(Kvoxynrm, RealBinaryOnTheDemoDrive) {
  h.use_sample("CODES");
  h.use_sample("MINERALS.DAT");
  auto r = h.run_binary("kvoxynrm", "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(count_of(r.printer, '\f'), 13);
  EXPECT_NE(r.printer.find("SAMPLE NO.:   SC OLIVINE"), std::string::npos);
  // A script that runs out ends with status 3 after its last snapshot.
  auto cut = h.run_binary("kvoxynrm", "R");
  EXPECT_EQ(cut.status, 3);
  EXPECT_NE(row_of(cut.last(), 23).find("Data file name?"), std::string::npos);
  auto bad = h.run_binary("kvoxynrm", "", "--bogus");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.stderr_text.find("unknown option --bogus"), std::string::npos);
}

TEST_F(Kvoxynrm, UnusableSnapshotPlacesAreRefusedAtTheStart) {
  h.write("keys.txt", "R");
  h.write("A-FILE", "");
  const std::pair<const char*, const char*> cases[] = {
      {"--screen no-such-dir/screens.txt", "--screen no-such-dir/screens.txt: cannot be written"},
      {"--pictures no-such-dir", "--pictures no-such-dir: No such file or directory"},
      {"--pictures A-FILE", "--pictures A-FILE: not a directory"},
  };
  for (const auto& [option, says] : cases) {
    const std::string cmd = std::string(TESSERA_BIN_DIR) + "/kvoxynrm --keys keys.txt " + option + " 2>stderr.txt";
    const int rc = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << option;
    const std::string err = h.read("stderr.txt");
    EXPECT_NE(err.find(says), std::string::npos) << err;
    EXPECT_EQ(count_of(err, '\n'), 1) << err;
  }
}

}  // namespace
}  // namespace tessera

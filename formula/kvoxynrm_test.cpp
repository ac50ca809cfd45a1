// Whole runs of the mineral formula program, headless, as a user meets it:
// the menu, the sample code file change and the hand-off area, the data file
// dialogue, the scroller, the printed pages and the common error handler.
#include <gtest/gtest.h>

#include "formula/program.h"
#include "core/datafile.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::count_of;
using testing::Harness;
using testing::row_of;

// Each quoted entry is a three-letter code followed by oxide names padded to five characters. The
// values of a MIN record below therefore stand for SIO2, MGO and FEO in that order.
const char* kCodes = "2\r\n\"MINSIO2 MGO  FEO  \"\r\n\"OXYSIO2 AL2O3CAO  NA2O K2O  CO2  \"\r\n";

// GoogleTest builds a new fixture for each test, so each one starts with its own harness and a
// freshly written CODES file.
class Kvoxynrm : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", kCodes); }
  testing::RunResult run(const std::string& keys) { return h.run(formula::program_info(), keys); }
  Harness h;
};

// Fayalite exercises the scaling: 30.045 of SIO2 is half a unit with 1 oxygen and 71.85 of FEO one
// unit with 1 oxygen. Reaching 4 oxygens from 2 doubles the atoms, hence FE2 2.000.
TEST_F(Kvoxynrm, RunAllPrintsOnePagePerAnalysis) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0}),
                                  make_record("MIN", "FAYALITE", {30.045f, 0, 71.85f})}));
  auto r = run("RROCKS.DAT<ENTER>B<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0);
  // Each page ends in a form feed, so counting them counts pages.
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  const std::string page = r.printer.substr(0, r.printer.find('\f'));
  // rfind() from position 0 matches only at the very start, so nothing may precede the heading.
  // The name is expected with its padding blanks.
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
  // The two messages appear on different snapshots, so each flag collects over all of them. The
  // three table rows, however, must stand together on one screen.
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
  h.write("ROCKS.DAT", write_analyses({make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0})}));
  // Second run: empty name and drive take the current file; no oxygen prompt.
  auto r = run("RROCKS.DAT<ENTER>B<ENTER>4<ENTER>YY" "R<ENTER><ENTER>YY<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  int prompts = 0;
  // Typing the answer produces further snapshots of the same prompt. Leaving out those that
  // already show the 4 counts each question once.
  for (const auto& s : r.screens) prompts += row_of(s, 1).rfind("ENTER NUMBER OF OXYGENS", 0) == 0 && s.find("4") == std::string::npos;
  EXPECT_EQ(prompts, 1);
  // Compares the number of S characters before and after the first form feed, as a cheap sign that
  // the second page repeats the first.
  EXPECT_EQ(count_of(r.printer.substr(r.printer.find('\f')), 'S'), count_of(r.printer.substr(0, r.printer.find('\f') + 1), 'S'));
}

// The middle record has no oxides, so its oxygen sum is zero. The page before it stays printed,
// and the record after it is not reached.
TEST_F(Kvoxynrm, DivisionByZeroStopsTheBatchInTheErrorHandler) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIN", "GOOD", {60.09f, 80.64f, 0}),
                                  make_record("MIN", "EMPTY", {0, 0, 0}),
                                  make_record("MIN", "NEVER", {60.09f, 80.64f, 0})}));
  // The extra blank before ESC dismisses the error screen.
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(count_of(r.printer, '\f'), 1);
  EXPECT_EQ(r.printer.find("NEVER"), std::string::npos);
  // The last snapshot is the menu after that key, so the error screen is the one before it.
  const std::string& e = r.screens[r.screens.size() - 2];
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   11");
  EXPECT_EQ(row_of(e, 6), " in line  2080!");
  EXPECT_EQ(row_of(e, 10), std::string(22, ' ') + "Hit any key to return to main menu!");
  // The data stays loaded: the same file again runs without reading it.
  auto again = run("RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YNX<ESC><ESC>");
  EXPECT_EQ(count_of(again.printer, '\f'), 1);
}

TEST_F(Kvoxynrm, RealBinaryOnTheDemoDrive) {
  h.use_sample("CODES");
  h.use_sample("MINERALS.DAT");
  // Lower-case answers are deliberate: the name still has to find MINERALS.DAT.
  auto r = h.run_binary("kvoxynrm", "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(count_of(r.printer, '\f'), 13);
  EXPECT_NE(r.printer.find("SAMPLE NO.:   SC OLIVINE"), std::string::npos);
  // A script that runs out ends with status 3 after its last snapshot.
  auto cut = h.run_binary("kvoxynrm", "R");
  // The headless console saves the screen before it looks for the next key, so the last snapshot
  // shows the prompt left unanswered.
  EXPECT_EQ(cut.status, 3);
  EXPECT_NE(row_of(cut.last(), 23).find("Data file name?"), std::string::npos);
  auto bad = h.run_binary("kvoxynrm", "", "--bogus");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.stderr_text.find("unknown option --bogus"), std::string::npos);
}

TEST_F(Kvoxynrm, ANegativeNumberOfOxygensBeepsAndIsAskedAgain) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIN", "FORSTERITE", {60.09f, 80.64f, 0})}));
  auto r = run("RROCKS.DAT<ENTER>B<ENTER>-1<ENTER>-.5<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps, 2);
  int asked = 0;
  // The whole row is compared, so a snapshot that already shows a typed digit is not counted. Two
  // refusals and one accepted answer make three.
  for (const auto& s : r.screens) asked += row_of(s, 1) == "ENTER NUMBER OF OXYGENS FOR FORMULA ATOM NORMALIZATION:";
  EXPECT_EQ(asked, 3);  // each time on a clear screen, with nothing typed yet
  EXPECT_EQ(count_of(r.printer, '\f'), 1);
  EXPECT_NE(r.printer.find("NUMBER OF OXYGENS=  4 \r\n"), std::string::npos);
  EXPECT_NE(r.printer.find("SI   1.000"), std::string::npos);
}

TEST_F(Kvoxynrm, UnusableSnapshotPlacesAreRefusedAtTheStart) {
  h.write("keys.txt", "R");
  // A plain file, given below where a directory is expected.
  h.write("A-FILE", "");
  const std::pair<const char*, const char*> cases[] = {
      {"--screen no-such-dir/screens.txt", "--screen no-such-dir/screens.txt: cannot be written"},
      {"--pictures no-such-dir", "--pictures no-such-dir: No such file or directory"},
      {"--pictures A-FILE", "--pictures A-FILE: not a directory"},
  };
  for (const auto& [option, says] : cases) {
    EXPECT_EQ(h.command(std::string(TESSERA_BIN_DIR) + "/kvoxynrm --keys keys.txt " + option + " 2>stderr.txt"), 2)
        << option;
    const std::string err = h.read("stderr.txt");
    EXPECT_NE(err.find(says), std::string::npos) << err;
    // One newline means one message: the run has to stop at the first refusal.
    EXPECT_EQ(count_of(err, '\n'), 1) << err;
  }
}

TEST_F(Kvoxynrm, APrinterThatCannotBeOpenedIsReportedWhereThePageWasPrinted) {
  h.use_sample("MINERALS.DAT");
  const std::string printer = h.path("no-such-dir/LPT1.PRN").string();
  // The parent directory does not exist, so opening the printer file fails, while the analysis
  // itself can be computed.
  setenv("TESSERA_PRINTER", printer.c_str(), 1);
  auto r = h.run_binary("kvoxynrm", "RMINERALS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
  // The environment belongs to the whole test process, so the usual printer is put back before
  // anything is checked.
  setenv("TESSERA_PRINTER", h.path("LPT1.PRN").c_str(), 1);
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   25");
  // This number is the print_statement of program_info(), whereas a failing calculation reports
  // 2080.
  EXPECT_EQ(row_of(e, 6), " in line  2100!");
  EXPECT_NE(row_of(e, 8).find("cannot be opened"), std::string::npos) << e;
}

}  // namespace
}  // namespace tessera

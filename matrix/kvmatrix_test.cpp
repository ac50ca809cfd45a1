// Whole runs of the correlation matrix program, headless: its sample code file
// on a fresh machine, the printed matrix, and a run that takes nothing from
// the runs before it.
#include <gtest/gtest.h>

#include "core/datafile.h"
#include "matrix/program.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;
using testing::printer_lines;
using testing::row_of;

const char* kCodes = "3\r\n\"TWOA    B    \"\r\n\"THRA    B    C    \"\r\n\"MAJSIO2 AL2O3FE2O3MGO  CAO  NA2O K2O  TIO2 "
                     "P2O5 MNO  H2O  FEO  \"\r\n";

class Kvmatrix : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", kCodes); }
  testing::RunResult run(const std::string& keys) { return h.run(matrix::program_info(), keys); }
  Harness h;
};

TEST_F(Kvmatrix, FreshMachineReadsACodesAndPrintsTheMatrix) {
  // B falls as A rises, C follows A exactly.
  h.write("LINES.DAT", write_analyses({make_record("THR", "ONE", {1, 3, 2}), make_record("THR", "TWO", {2, 2, 4}),
                                       make_record("THR", "THREE", {3, 1, 6})}));
  auto r = run("RLINES.DAT<ENTER>A<ENTER>YY <ESC>");
  ASSERT_EQ(r.status, 0);
  // The hand-off area was not valid: it now names A:CODES, and so does the menu.
  EXPECT_EQ(h.read("handoff").substr(0, 10), "KVA:CODES\r");
  EXPECT_EQ(row_of(r.screens.front(), 16), std::string(23, ' ') + "Current Sample Code File: A:CODES");

  EXPECT_EQ(printer_lines(r.printer), (std::vector<std::string>{
                                          "\x0f",
                                          "CORRELATION COEFFICIENT MATRIX FOR FILE-A:LINES.DAT   ",
                                          "           A       B       C    ",
                                          "   A       1.000  -1.000   1.000",
                                          "   B      -1.000   1.000  -1.000",
                                          "   C       1.000  -1.000   1.000",
                                      }));
  EXPECT_EQ(r.printer.substr(r.printer.size() - 2), "\r\n");
  EXPECT_NE(r.last().find("PROGRAM: KVMATRIX"), std::string::npos);
}

TEST_F(Kvmatrix, EachRunTakesOnlyItsOwnAnalyses) {
  // A first run leaves large values in column C; the second run mixes codes:
  // two analyses of code TWO (no column C), one whose code has no code line
  // (skipped, not counted), and THR last, which gives the columns A B C.
  // Column C is then 0, 0, 8 over N = 3 analyses.
  h.write("FIRST.DAT", write_analyses({make_record("THR", "OLD 1", {5, 1, 100}), make_record("THR", "OLD 2", {1, 7, 300})}));
  h.write("MIXED.DAT", write_analyses({make_record("TWO", "P", {1, 2}), make_record("XXX", "NO CODE", {9, 9, 9}),
                                       make_record("TWO", "Q", {2, 5}), make_record("THR", "R", {4, 9, 8})}));
  auto r = run("RFIRST.DAT<ENTER>A<ENTER>YY " "RMIXED.DAT<ENTER>A<ENTER>YY  <ESC>");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.screens_with("Sample code \"XXX\" of analysis NO CODE"), 1);
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 6u + 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()),
            (std::vector<std::string>{
                "\x0f",
                "CORRELATION COEFFICIENT MATRIX FOR FILE-A:MIXED.DAT   ",
                "           A       B       C    ",
                "   A       1.000   0.994   0.945",
                "   B       0.994   1.000   0.904",
                "   C       0.945   0.904   1.000",
            }));
}

TEST_F(Kvmatrix, EmptyBatchPrintsTheTitleAlone) {
  h.write("LINES.DAT", write_analyses({make_record("THR", "ONE", {1, 3, 2}), make_record("THR", "TWO", {2, 2, 4})}));
  // A first run, then a run whose scroller is left without a pick.
  auto r = run("RLINES.DAT<ENTER>A<ENTER>YY " "R<ENTER><ENTER>YN<ESC><ESC>");
  ASSERT_EQ(r.status, 0);
  const std::string second = r.printer.substr(r.printer.rfind('\x0f'));
  EXPECT_EQ(second, "\x0f\r\nCORRELATION COEFFICIENT MATRIX FOR FILE-A:LINES.DAT   \r\n");
}

TEST(KvmatrixDemo, RealBinaryOnTheDemoDrive) {
  Harness h;
  h.use_sample("CODES");
  h.use_sample("MAJORS.DAT");
  auto r = h.run_binary("kvmatrix", "Rmajors.dat<ENTER>a<ENTER>YY <ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::vector<std::string> lines = printer_lines(r.printer);
  // 12 columns: the title, one block of a header and 12 rows.
  ASSERT_EQ(lines.size(), 2u + 1u + 12u);
  EXPECT_EQ(lines[1], "CORRELATION COEFFICIENT MATRIX FOR FILE-A:MAJORS.DAT  ");
  EXPECT_TRUE(lines[3].starts_with("   SIO2    1.000")) << lines[3];
  // H2O is not analysed in any of them: a constant column, -10 throughout.
  std::string h2o = "   H2O  ";
  for (int j = 0; j < 12; ++j) h2o += " -10.000";
  EXPECT_EQ(lines[13], h2o);
  EXPECT_TRUE(lines[14].starts_with("   FEO   ")) << lines[14];
  EXPECT_TRUE(lines[14].ends_with("-10.000   1.000")) << lines[14];
}

}  // namespace
}  // namespace tessera

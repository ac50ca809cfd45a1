/*
 * Checks the printed lines of whole matrices: the exact text of a small one, the split of 20
 * columns into two blocks, and the lone title when nothing was collected. The matrices come from
 * raw rows through ValueMatrix and correlate, so a change in either can show up here as well as
 * one in the layout.
 */
#include "matrix/page.h"

#include <gtest/gtest.h>

#include "core/format.h"

namespace tessera::matrix {
namespace {

Correlation of(const std::vector<std::string>& labels, const std::vector<std::vector<float>>& rows) {
  ValueMatrix v;
  for (const auto& r : rows) {
    CurrentAnalysis a;
    a.labels = labels;
    a.values = r;
    v.add(a);
  }
  return correlate(v);
}

TEST(MatrixPrintout, SmallMatrix) {
  // SIO2 follows AL2O3 exactly, CAO is 5 throughout.
  Correlation c = of({"SIO2 ", "AL2O3", "CAO  "}, {{1, 2, 5}, {2, 4, 5}});
  // CAO is constant, so its row and column hold kNoCoefficient, which prints as -10.000 and still
  // leaves one blank in the cell.
  EXPECT_EQ(matrix_lines("A:ROCKS.DAT", c), (std::vector<std::string>{
                                                "CORRELATION COEFFICIENT MATRIX FOR FILE-A:ROCKS.DAT   ",
                                                "           SIO2    AL2O3   CAO  ",
                                                "   SIO2    1.000   1.000 -10.000",
                                                "   AL2O3   1.000   1.000 -10.000",
                                                "   CAO   -10.000 -10.000 -10.000",
                                            }));
}

TEST(MatrixPrintout, BlocksOfFifteenColumns) {
  // 20 columns: a block of columns 0 to 14 with 20 rows, then one of 15 to 19
  // with 20 rows, without blank lines between them.
  std::vector<std::string> labels;
  for (int i = 0; i < 20; ++i) labels.push_back(std::string("L") + static_cast<char>('A' + i) + "   ");
  std::vector<std::vector<float>> rows;
  for (int k = 0; k < 6; ++k) {
    std::vector<float> r;
    for (int i = 0; i < 20; ++i) r.push_back(static_cast<float>(((k + 1) * (i + 2) * (i + 5)) % 17));
    rows.push_back(r);
  }
  Correlation c = of(labels, rows);
  std::vector<std::string> lines = matrix_lines("B:A-LONG-FILE-NAME.DAT", c);
  ASSERT_EQ(lines.size(), 1u + 21u + 21u);
  // The name field holds 14 characters, so the longer file name is cut.
  EXPECT_EQ(lines[0], "CORRELATION COEFFICIENT MATRIX FOR FILE-B:A-LONG-FILE-");

  EXPECT_EQ(lines[1].size(), 8u + 15u * 8u);
  EXPECT_EQ(lines[1].substr(0, 24), "           LA      LB   ");
  EXPECT_TRUE(lines[1].ends_with("   LO   "));
  EXPECT_EQ(lines[22], "           LP      LQ      LR      LS      LT   ");
  for (int i = 0; i < 20; ++i) {
    const std::string label = "   " + labels[i];
    EXPECT_EQ(lines[2 + i].size(), 128u);
    EXPECT_EQ(lines[2 + i].substr(0, 8), label);
    EXPECT_EQ(lines[23 + i].size(), 8u + 5u * 8u);
    EXPECT_EQ(lines[23 + i].substr(0, 8), label);
  }
  // Row i of the second block holds r(i, 15) to r(i, 19).
  const std::string r_1_15 = format_using("####.###", {c.at(1, 15)});
  // Without this difference a second block that started again at column 0 would still pass the
  // next check.
  ASSERT_NE(r_1_15, format_using("####.###", {c.at(1, 0)}));
  EXPECT_EQ(lines[23 + 1].substr(8, 8), r_1_15);
  // Column 19 is the fifth cell of its block: 8 for the label plus 4 x 8 gives offset 40.
  EXPECT_EQ(lines[23 + 1].substr(40, 8), format_using("####.###", {c.at(1, 19)}));
}

TEST(MatrixPrintout, NothingProcessed) {
  EXPECT_EQ(matrix_lines("A:EMPTY.DAT", correlate(ValueMatrix{})),
            (std::vector<std::string>{"CORRELATION COEFFICIENT MATRIX FOR FILE-A:EMPTY.DAT   "}));
}

}  // namespace
}  // namespace tessera::matrix

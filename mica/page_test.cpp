/*
 * Compares the printed mica page with exact text by running compute on an analysis and handing the
 * result to page. The biotite case checks the whole page in order, the lepidolite case only the
 * lines that depend on fluorine and octahedral occupancy. Together they cover both outcomes of the
 * Li-Al ratio, the message and the number.
 */
#include "mica/page.h"
#include "mica/reference_micas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessera::mica {
namespace {

// The size check comes first because ASSERT_EQ leaves this helper on a mismatch, which keeps the
// loop from indexing past the end of `got`. EXPECT_EQ carries on, so one run reports every
// differing line.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

// Compares whole lines, so a difference in blanks alone counts as absent.
bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The figures tie together: AL6 fills the tetrahedral sheet to 8 (5.568 + 2.432), and the
// half-cell formula halves the atoms, K 1.865 giving 0.933. The layer charges, -2.4317 + 0.5662,
// balance the interlayer 1.8655. Octahedral occupancy 2.9791 exceeds 2, hence the message.
TEST(MicaPage, BiotiteWithoutRatio) {
  // Numbers from a hand computation in single precision.
  expect_lines(page(compute(biotite()), "BIOTITE     "), {
      "SAMPLE NO.:   BIOTITE     ",
      "",
      "NUMBER OF OXYGENS=24 ",
      "",
      "    OXIDES:            FORMULA ATOMS:",
      "",
      "                    TETRAHEDRAL CATIONS",
      "SIO2    38.310           SI   5.568",
      "AL2O3   15.980           AL   2.738",
      "                         AL6  2.432",
      "",
      "                    OCTAHEDRAL CATIONS",
      "                         AL4  0.307",
      "TIO2     1.570           TI   0.172",
      "FE2O3    0.000           FE3  0.000",
      "FEO     10.030           FE2  1.219",
      "LI2O     0.000           LI   0.000",
      "MNO      0.000           MN   0.000",
      "MGO     19.670           MG   4.261",
      "SNO2     0.000           SN   0.000",
      "ZNO      0.000           ZN   0.000",
      "P2O5     0.000           P    0.000",
      "ZRO2     0.000           ZR   0.000",
      "CR2O3    0.000           CR   0.000",
      "NIO      0.000           NI   0.000",
      "",
      "                    INTERLAYER CATIONS",
      "CAO      0.000           CA   0.000",
      "NA2O     0.000           NA   0.000",
      "K2O     10.060           K    1.865",
      "BAO      0.000           BA   0.000",
      "SRO      0.000           SR   0.000",
      "RB2O     0.000           RB   0.000",
      "CS2O     0.000           CS   0.000",
      "",
      "H2O      3.850",
      "F        0.000",
      "CL       0.000",
      "",
      "TOTAL   99.470",
      "TOTALa  99.470",
      "",
      "                            HALF-CELL STATISTICS     ",
      "TETRAHEDRAL OCCUPANCY  4.0000   CHARGE ON TETRAHEDRAL LAYER = - 2.4317",
      "OCTAHEDRAL OCCUPANCY   2.9791   CHARGE ON OCTAHEDRAL LAYER  =   0.5662",
      "INTERLAYER OCCUPANCY   0.9327   COMPOSITE LAYER CHARGE =       -1.8655",
      "                                INTERLAYER CATIONIC CHARGE =    1.8655",
      "",
      "IMPOSSIBLE TO COMPUTE LI-AL OCTAHEDRAL REPLACEMENT RATIO--OCTAHEDRAL  SITE CONTAINS MORE THAN 2 (HALF CELL) CATIONS",
      "",
      "                       STRUCTURAL FORMULA (HALF-CELL)",
      "(AL4    ,TI     ,FE3     ,FE2     ,MG     ,MN     ,LI     ,ZN     ,SN    )",
      "   0.153   0.086    0.000    0.610   2.130   0.000   0.000   0.000   0.000",
      "",
      "(SI   ,AL6    )O (OH,F,CL) (K    ,NA    ,CA/2  ,RB    ,CS     ,BA/2  ,SR/2   )",
      "  2.784  1.216  10        2  0.933  0.000  0.000  0.000  0.000    0.000  0.000",
  });
}

TEST(MicaPage, LepidoliteWithRatioAndFluorine) {
  Inputs in{};
  in[SIO2] = 51.0f;
  in[AL2O3] = 25.0f;
  in[LI2O] = 4.5f;
  in[K2O] = 10.5f;
  in[NA2O] = 0.3f;
  in[RB2O] = 1.0f;
  in[F] = 6.5f;
  in[H2O] = 1.0f;
  in[MNO] = 0.4f;
  in[FEO] = 0.2f;
  const std::vector<std::string> lines = page(compute(in), "LEPIDOLITE  ");
  // Same length as the biotite page, since the ratio takes the place of the one-line message.
  EXPECT_EQ(lines.size(), 56u);
  // TOTAL is the plain sum of the inputs; TOTALa is lower by the oxygen equivalent of the
  // fluorine, about 6.5 * 0.421 = 2.737.
  for (const char* line : {"F        6.500", "TOTAL  100.400", "TOTALa  97.663",
                           "LI-OCTAHEDRAL ALUMINUM REPLACEMENT RATIO  =   2.27"})
    EXPECT_TRUE(has_line(lines, line)) << line;
  EXPECT_FALSE(has_line(lines, "IMPOSSIBLE TO COMPUTE LI-AL OCTAHEDRAL REPLACEMENT RATIO--OCTAHEDRAL  SITE CONTAINS MORE "
                               "THAN 2 (HALF CELL) CATIONS"));
}

}  // namespace
}  // namespace tessera::mica

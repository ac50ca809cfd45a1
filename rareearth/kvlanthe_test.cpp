// Whole runs of the rare-earth program, headless, in both builds: the run
// options, the printed tables, the chondrite values carried over the restart,
// the mineral/matrix ratios, the errors, and the diagrams as the PNG pictures
// a user would see.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/datafile.h"
#include "core/mbf.h"
#include "canvas/test_art.h"
#include "rareearth/program.h"
#include "rareearth/ree.h"
#include "tests/harness.h"
#include "tests/vector_check.h"

namespace tessera::rareearth {
namespace {

using testing::Box;
using testing::cell;
using testing::Harness;
using testing::load_png;
using testing::pictures_in;
using testing::printer_lines;
using testing::lit_in;
using testing::row_of;

const char* kCodes = "1\r\n\"REE*LA  *CE  *ND  *SM  *EU  *GD  *TB  *DY  *HO  *ER  *TM  *YB  *LU  \"\r\n";

// La, Ce, Nd, Sm, Eu, Gd, Tb, Dy, Ho, Er, Tm, Yb, Lu.
std::vector<float> ree(std::initializer_list<std::pair<int, float>> given) {
  std::vector<float> v(13, 0.0f);
  for (auto [i, x] : given) v[static_cast<std::size_t>(i)] = x;
  return v;
}
enum { La, Ce, Nd, Sm, Eu, Gd, Tb, Dy, Ho, Er, Tm, Yb, Lu };

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// Thirteen chondrite values of 1: the normalized values are the ppm values.
const std::string kOnes = repeat("1<ENTER>", 13);

bool lit(const Picture& p, int x, int y) { return p.at(x, y) != 0; }

class Kvlanthe : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", kCodes); }
  void data(const std::vector<AnalysisRecord>& recs) { h.write("REE.DAT", write_analyses(recs)); }
  testing::RunResult run(const DisplayProfile& p, const std::string& keys) { return h.run(program_info(p), keys); }
  Picture picture(int n) const { return h.picture(n); }
  int pictures() const { return h.pictures(); }

  testing::PictureHarness h;
};

TEST_F(Kvlanthe, OptionsDialogAndNoOptionsAgainAfterAnotherFile) {
  data({make_record("REE", "ONE", ree({{La, 10}, {Lu, 1}}))});
  // Other keys are ignored; "N" at "Use this file" goes back to the data file
  // entry, and the options stand: the entry screen of option "C" follows.
  auto r = run(kCgaProfile, " RxGNxCREE.DAT<ENTER>A<ENTER>N<ENTER><ENTER>YY");
  EXPECT_EQ(r.status, 3);
  const std::string options = r.first_showing("(C/M)");
  EXPECT_EQ(row_of(options, 1), "DO YOU WANT TO PLOT SELECTED ANALYSES SINGLY OR AS A GROUP (S/G) ?");
  EXPECT_EQ(row_of(options, 2), "DO YOU WANT TO USE THE DEFAULT NORMALIZATION VALUES?(Y/N)");
  EXPECT_EQ(row_of(options, 3), "INPUT NEW CHONDRITE VALUES (C) OR PLOT MINERAL/MATRIX REE VALUES (M)? (C/M)");
  EXPECT_EQ(r.screens_with("SINGLY OR AS A GROUP"), 5);  // waits for x, G, N, x, C
  EXPECT_EQ(row_of(r.last(), 1), "ENTER NEW CHONDRITE VALUES");

  auto e = run(kEgaProfile, " RSN");
  EXPECT_EQ(row_of(e.last(), 3), "INPUT NEW CHONDRITE VALUES (C) OR PLOT MINERAL/MATRIX REE VALUES (M) ?(C/M)");
  EXPECT_EQ(row_of(e.screens[0], 1), "HAVE YOU LOADED AN EGA PRINT SCREEN ROUTINE ??"
                                     "- IF NOT DO SO BEFORE PROCEEDING.");
  EXPECT_EQ(row_of(e.screens[1], 1), std::string(31, ' ') + "PROGRAM: KVLANTHE");
}

TEST_F(Kvlanthe, SingleRunPrintsBothTablesWithTheBuiltInFactors) {
  data({make_record("REE", "BCR-2", {25, 53, 28, 6.7f, 2.0f, 6.8f, 1.07f, kNotAnalysed, 1.33f, kNotAnalysed, 0.54f,
                                     3.5f, 0.51f})});
  auto r = run(kEgaProfile, " RSYREE.DAT<ENTER>A<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 7u) << r.printer;
  EXPECT_EQ(lines[0], "\x0f");
  EXPECT_EQ(lines[1], std::string(41, ' ') + "RARE EARTH ELEMENT ABUNDANCES IN PPM");
  EXPECT_EQ(lines[2],
            "Sample Num      La      Ce      Nd      Sm      Eu      Gd      Tb      Dy      Ho      Er      Tm      "
            "Yb      Lu   SUM REE");
  EXPECT_EQ(lines[3],
            "BCR-2         25.000  53.000  28.000   6.700   2.000   6.800   1.070   0.000   1.330   0.000   0.540   "
            "3.500   0.510 128.450");
  EXPECT_EQ(lines[4], std::string(44, ' ') + "CHONDRITE NORMALIZED VALUES");
  EXPECT_EQ(lines[6],
            "BCR-2         80.25   65.18   46.42   34.07   27.06   26.15   22.83    0.00   18.42    0.00   16.56   "
            "16.68   15.77    5.09 ");
  // The diagram's notice ends condensed print.
  EXPECT_EQ(r.printer.substr(r.printer.size() - 1), "\x12");
  EXPECT_EQ(pictures(), 1);
  EXPECT_FALSE(h.exists("TEMP4.TMP") || h.exists("TEMP5.TMP") || h.exists("TEMP1.TMP"));
}

TEST_F(Kvlanthe, EgaMarkersJoinedAndAbsentElementBridged) {
  data({make_record("REE", "PATTERN", ree({{La, 100}, {Ce, 80}, {Sm, 40}, {Lu, 1}})),
        make_record("REE", "HIGH CE", ree({{La, 100}, {Ce, 20000}, {Sm, 40}, {Lu, 1}}))});
  auto r = run(kEgaProfile, " RSNCREE.DAT<ENTER>A<ENTER>YY " + kOnes + "  <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.printer.find("PATTERN      100.00   80.00    0.00   40.00    0.00"), std::string::npos) << r.printer;
  const int n = pictures();
  ASSERT_GE(n, 2);
  const Picture p = picture(n - 1);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 350);
  // Markers of radius 2 around (100, 132), (130, 138.4) and (250, 158.3), and
  // the value 1 of Lu on y = 264.
  for (auto [x, y] : {std::pair{100, 132}, {130, 138}, {250, 158}, {520, 264}}) {
    EXPECT_TRUE(lit(p, x - 2, y) && lit(p, x + 2, y)) << x << "," << y;
  }
  // Nd has no marker: at its x only the segment from Ce to Sm, on y = 148.3.
  EXPECT_TRUE(lit(p, 190, 148));
  EXPECT_EQ(lit_in(p, Box{186, 100, 194, 145}), 0);
  EXPECT_EQ(lit_in(p, Box{186, 152, 194, 260}), 0);
  // Labels on row 25: LA, CE, SM and LU; two blanks for Nd.
  EXPECT_GT(lit_in(p, cell(25, 13, 14)), 0);
  EXPECT_EQ(lit_in(p, cell(25, 24, 14)) + lit_in(p, cell(25, 25, 14)), 0);
  EXPECT_GT(lit_in(p, cell(25, 66, 14)), 0);

  // Ce at 20000 lies above the screen: no marker, both of its segments cut
  // at the top edge (at x of about 126 and 143).
  const Picture q = picture(n);
  EXPECT_EQ(lit_in(q, Box{127, 0, 135, 4}), 0);
  EXPECT_GT(lit_in(q, Box{124, 0, 128, 0}), 0);
  EXPECT_GT(lit_in(q, Box{141, 0, 146, 0}), 0);
  EXPECT_TRUE(lit(q, 248, 158) && lit(q, 252, 158));
}

// The frame, the ticks and the decade labels of each build.
struct FrameCase {
  const char* build;
  const DisplayProfile* profile;
  int height, decade, cell_height, one_row, radius;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.build; }

class Frames : public Kvlanthe, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(Frames, FrameTicksLabelsAndMarkerOnTheValueOne) {
  const FrameCase c = GetParam();
  data({make_record("REE", "FLAT", ree({{La, 1}, {Ce, 1}, {Lu, 1}}))});
  auto r = run(*c.profile, " RSNCREE.DAT<ENTER>A<ENTER>YY" + kOnes + " <ESC>");
  EXPECT_EQ(r.status, 0);
  const Picture p = picture(pictures());
  ASSERT_EQ(p.height, c.height);
  const int bottom = 5 * c.decade;
  for (int y = 0; y <= bottom; ++y) EXPECT_TRUE(lit(p, 100, y) && lit(p, 520, y)) << y;
  for (int x = 100; x <= 520; ++x) EXPECT_TRUE(lit(p, x, bottom)) << x;
  EXPECT_EQ(lit_in(p, Box{101, 0, 519, 0}), 0);  // no top edge
  // Ticks 6 pixels long at every decade; the label "0.1" covers the end of
  // the lowest left tick.
  for (int d = 0; d <= 5; ++d) {
    const int y = d * c.decade;
    EXPECT_TRUE(lit(p, 97, y) && lit(p, 526, y) && !lit(p, 527, y)) << y;
    if (d < 5) {
      EXPECT_TRUE(lit(p, 94, y) && !lit(p, 93, y)) << y;
    }
  }
  for (int x = 130; x <= 490; x += 30) EXPECT_TRUE(lit(p, x, bottom - 3) && !lit(p, x, bottom - 4)) << x;
  EXPECT_FALSE(lit(p, 519, bottom - 1));
  // Value 1 lies level with the tick of the decade "1"; its label is on the row
  // that holds that tick.
  const int one = 4 * c.decade;
  EXPECT_TRUE(lit(p, 100 - c.radius, one) && lit(p, 130 - c.radius, one) && lit(p, 130 + c.radius, one));
  EXPECT_GT(lit_in(p, cell(c.one_row, 11, c.cell_height)), 0);
  for (auto [row, col] : {std::pair{1, 7}, {5, 8}, {10, 9}, {15, 10}, {24, 10}})
    EXPECT_GT(lit_in(p, cell(row, col, c.cell_height)), 0) << row;
}

const FrameCase kBuilds[] = {{"Ega", &kEgaProfile, 350, 66, 14, 19, 2}, {"Cga", &kCgaProfile, 200, 38, 8, 20, 3}};
std::string build_name(const ::testing::TestParamInfo<FrameCase>& i) { return i.param.build; }

INSTANTIATE_TEST_SUITE_P(BothBuilds, Frames, ::testing::ValuesIn(kBuilds), build_name);

// La is tested like every other element: an absent, below-detection or
// not-analysed La draws no marker, no line from below the frame and no label,
// and the pattern starts at Ce; an analysis with no element present draws
// nothing; the batch goes on to the last analysis.
class FirstElement : public Kvlanthe, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FirstElement, LaAbsentOrAMarkerStartsThePatternAtCe) {
  const FrameCase c = GetParam();
  const std::vector<float> none(13, kBelowDetection);
  data({make_record("REE", "NO LA", ree({{Ce, 10}, {Nd, 10}, {Lu, 1}})),
        make_record("REE", "BDL LA", ree({{La, kBelowDetection}, {Ce, 10}, {Nd, 10}, {Lu, 1}})),
        make_record("REE", "NA LA", ree({{La, kNotAnalysed}, {Ce, 10}, {Nd, 10}, {Lu, 1}})),
        make_record("REE", "NONE", none),
        make_record("REE", "WITH LA", ree({{La, 10}, {Ce, 10}, {Nd, 10}, {Lu, 1}}))});
  auto r = run(*c.profile, " RSYREE.DAT<ENTER>A<ENTER>YY      <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screens_with("Error"), 0);
  ASSERT_EQ(pictures(), 5);
  const int bottom = 5 * c.decade;
  auto y_of = [&](int element) {
    return static_cast<int>(std::lround(log_axis_y(10 * kDefaultFactors[element], c.decade, 4 * c.decade)));
  };
  const int la = y_of(La), ce = y_of(Ce), nd = y_of(Nd);
  for (int n = 1; n <= 4; ++n) {
    const Picture p = picture(n);
    // Nothing at La, no line from below the frame up to Ce, no label LA.
    EXPECT_EQ(lit_in(p, Box{101, 0, 124, bottom - 1}), 0) << c.build << " " << n;
    EXPECT_EQ(lit_in(p, Box{126, ce + c.radius + 2, 134, bottom - 4}), 0) << c.build << " " << n;
    EXPECT_EQ(lit_in(p, cell(25, 13, c.cell_height)) + lit_in(p, cell(25, 14, c.cell_height)), 0) << n;
    if (n == 4) {
      EXPECT_EQ(lit_in(p, Box{101, 0, 519, bottom - 4}), 0) << c.build << ": nothing drawn for NONE";
    } else {
      EXPECT_TRUE(lit(p, 130 - c.radius, ce) && lit(p, 130 + c.radius, ce)) << n;  // the Ce marker
      EXPECT_TRUE(lit(p, 190 - c.radius, nd) && lit(p, 190 + c.radius, nd)) << n;  // and Nd
    }
  }
  const Picture with = picture(5);
  EXPECT_TRUE(lit(with, 100 + c.radius, la)) << c.build;
  EXPECT_GT(lit_in(with, cell(25, 13, c.cell_height)), 0);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, FirstElement, ::testing::ValuesIn(kBuilds), build_name);

TEST_F(Kvlanthe, GroupInRecordOrderOncePerRecordWithTheLabelsOfTheLastProcessed) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 10; ++i)
    recs.push_back(make_record("REE", "ROCK " + std::to_string(i), ree({{La, 10.0f * i}, {Tb, i == 2 ? 0 : 1.0f},
                                                                          {Lu, 1}})));
  data(recs);
  // Pointer on row 12 shows record 2 (rows 1-10 hold 1-10, then 1, 2, ...):
  // pick 7, 2, 5 and 2 again.
  auto r = run(kCgaProfile, " RGYREE.DAT<ENTER>A<ENTER>YN" + repeat("<UP>", 5) + "X" + repeat("<DOWN>", 5) + "X" +
                                repeat("<UP>", 7) + "X" + repeat("<DOWN>", 7) + "X<ESC>  <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = printer_lines(r.printer);
  std::vector<std::string> names;
  for (const std::string& l : lines)
    if (l.rfind("ROCK ", 0) == 0) names.push_back(l.substr(0, 7));
  EXPECT_EQ(names, (std::vector<std::string>{"ROCK 2 ", "ROCK 5 ", "ROCK 7 ", "ROCK 2 ", "ROCK 5 ", "ROCK 7 "}));
  // One diagram; its labels follow record 2, processed last: no TB.
  ASSERT_EQ(pictures(), 1);
  const Picture p = picture(1);
  EXPECT_GT(lit_in(p, cell(25, 13, 8)), 0);
  EXPECT_EQ(lit_in(p, cell(25, 43, 8)) + lit_in(p, cell(25, 44, 8)), 0);
  // Each polyline starts at its own La (20, 50 and 70 ppm).
  for (float la : {20.0f * 3.2101f, 50.0f * 3.2101f, 70.0f * 3.2101f}) {
    const int y = static_cast<int>(std::lround(log_axis_y(la, 38, 152)));
    EXPECT_TRUE(lit(p, 97, y) && lit(p, 103, y)) << la;
  }
}

TEST_F(Kvlanthe, EnteredChondriteValuesSurviveTheRestartUntilADefaultRun) {
  data({make_record("REE", "FIRST", ree({{La, 10}, {Ce, 20}, {Nd, 30}, {Lu, 2}})),
        make_record("REE", "SECOND", ree({{La, 5}, {Ce, 5}, {Nd, 5}, {Lu, 1}}))});
  // Chondrite: La 0.5, Ce 0.25, Nd 0 (no factor), the rest 1, Lu 0.5.
  const std::string chondrite = ".5<ENTER>.25<ENTER>0<ENTER>" + repeat("1<ENTER>", 9) + ".5<ENTER>";
  auto r = run(kCgaProfile,
               " RSNCREE.DAT<ENTER>A<ENTER>YY " + chondrite + "  " +  // run 1: asks once for both analyses
                   " RSNC<ENTER><ENTER>YY   " +                         // run 2: same file, no questions
                   " RSY<ENTER><ENTER>YY   " +                          // run 3: built-in factors
                   " RSNC<ENTER><ENTER>YY " + kOnes + "  <ESC>");      // run 4: asks again
  EXPECT_EQ(r.status, 0);
  // The entry screen, at its first number, in runs 1 and 4 only.
  int entries = 0;
  for (const std::string& s : r.screens)
    entries += row_of(s, 1) == "ENTER NEW CHONDRITE VALUES" && row_of(s, 2).empty() &&
               row_of(s, 3) == "NORMALIZE CHONDRITE VALUES TO APPROPRIATE TERRESTRIAL VALUES BEFORE ENTRY" &&
               row_of(s, 4) == "LA" && row_of(s, 5) == "?";
  EXPECT_EQ(entries, 2);

  std::vector<std::string> rows;
  for (const std::string& l : printer_lines(r.printer))
    if (l.rfind("FIRST ", 0) == 0 && l.find(".00 ") != std::string::npos) rows.push_back(l);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].substr(0, 52), "FIRST         20.00   80.00    0.00    0.00    0.00 ");
  EXPECT_NE(rows[0].find("    4.00    5.00 "), std::string::npos);  // Lu 2 / 0.5 and La/Lu
  EXPECT_EQ(rows[1], rows[0]);                                      // run 2: the same factors
  EXPECT_EQ(rows[2].substr(0, 28), "FIRST         32.10   24.60 ");
  EXPECT_EQ(rows[3].substr(0, 36), "FIRST         10.00   20.00   30.00 ");
  // The zero chondrite value: Nd has no marker and no label in the first run.
  const Picture p = picture(1);
  EXPECT_EQ(lit_in(p, cell(25, 24, 8)) + lit_in(p, cell(25, 25, 8)), 0);
  // At the x of Nd only the segment from Ce (y 79.7) to Lu (y 129.1), at y 87.3.
  EXPECT_TRUE(lit(p, 190, 87) || lit(p, 190, 88));
  EXPECT_EQ(lit_in(p, Box{186, 0, 194, 83}) + lit_in(p, Box{186, 92, 194, 185}), 0);
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(h.exists("TEMP" + std::to_string(n) + ".TMP")) << n;
  // The data file name and drive came through each restart.
  int shown = 0;
  for (const std::string& s : r.screens) shown += row_of(s, 25).find(" Current Data File: A:REE.DAT") != std::string::npos;
  EXPECT_GE(shown, 3);
}

TEST_F(Kvlanthe, MineralMatrixRatiosSingleAndGroup) {
  data({make_record("REE", "CPX", ree({{La, 2}, {Ce, 6}, {Sm, 3}, {Lu, 1}})),
        make_record("REE", "GARNET", ree({{La, 1}, {Ce, 1}, {Lu, 8}}))});
  // Single, F = 0: mineral divided by rock; a rock Ce of 0 gives no ratio.
  const std::string rock = "4<ENTER>0<ENTER>" + repeat("2<ENTER>", 10) + "4<ENTER>";
  auto r = run(kCgaProfile, " RSNMREE.DAT<ENTER>A<ENTER>YN<DOWN>X<ESC><ENTER>" + rock + " <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 9u) << r.printer;
  EXPECT_EQ(lines[1], std::string(33, ' ') + "MINERAL RARE EARTH ELEMENT ABUNDANCES IN PPM");
  EXPECT_EQ(lines[3].substr(0, 36), "CPX            2.000   6.000   0.000");
  EXPECT_EQ(lines[4], std::string(13, ' ') +
                          "MINERAL/MATRIX VALUES---MATRIX VALUE IS ROCK VALUE MINUS REE CONTRIBUTION BY MINERAL");
  EXPECT_EQ(lines[5],
            "Sample Num    La      Ce      Nd      Sm      Eu      Gd      Tb      Dy      Ho      Er      Tm      "
            "Yb      Lu   CN LA/LU");
  EXPECT_EQ(lines[6], "INPUTROCKREE   4.00    0.00 " + repeat("   2.00 ", 10) + "   4.00 ");
  EXPECT_EQ(lines[7], "CPX            0.50    0.00    0.00    1.50 " + repeat("   0.00 ", 8) + "   0.25    2.00 ");
  EXPECT_EQ(lines[8], "INPUT MOLE FRACTION OF THE MINERAL IS   0.0000");
  bool asked = false;
  for (const std::string& s : r.screens)
    asked |= row_of(s, 1) == "ENTER MODAL FRACTION OF MINERAL AS 0.XX?";
  EXPECT_TRUE(asked);

  // Group: the questions once per entry in record order; the second rock's
  // La equals mineral La * F, so its matrix has no La: division by zero.
  r = run(kCgaProfile, " RGNMREE.DAT<ENTER>A<ENTER>YY " + std::string(".5<ENTER>") + repeat("4<ENTER>", 13) +
                           ".5<ENTER>.5<ENTER>" + repeat("4<ENTER>", 12) + " <ESC><ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.printer.find("GARNET         1.000   1.000"), std::string::npos);
  EXPECT_EQ(r.printer.find("MINERAL/MATRIX VALUES"), std::string::npos);
  bool error = false;
  for (const std::string& s : r.screens)
    error |= row_of(s, 5) == std::string(27, ' ') + "Error   11" && row_of(s, 6) == " in line  5260!";
  EXPECT_TRUE(error);
  EXPECT_EQ(pictures(), 1);  // only the single run's diagram
}

TEST_F(Kvlanthe, LaLuOfAMarkerIsNotAnalysedInItsOwnEightPositions) {
  // Group run, built-in factors: Lu below detection, La not analysed, and
  // an analysis with both; the ratio of the last is 10 * 3.2101 / 30.9215.
  data({make_record("REE", "LU BDL", ree({{La, 10}, {Ce, 20}, {Lu, kBelowDetection}})),
        make_record("REE", "LA NA", ree({{La, kNotAnalysed}, {Ce, 20}, {Lu, 1}})),
        make_record("REE", "BOTH", ree({{La, 10}, {Ce, 20}, {Lu, 1}}))});
  auto r = run(kEgaProfile, " RGYREE.DAT<ENTER>A<ENTER>YY  <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 11u) << r.printer;
  EXPECT_EQ(lines[6], std::string(44, ' ') + "CHONDRITE NORMALIZED VALUES");
  const std::string both = lines[10];
  EXPECT_EQ(both.substr(both.size() - 16), "  30.92    1.04 ");
  for (int row : {8, 9}) {
    EXPECT_EQ(lines[row].size(), both.size()) << lines[row];
    EXPECT_EQ(lines[row].substr(12 + 13 * 8), "    NA  ") << lines[row];
  }
  // The normalized values themselves print as ever.
  EXPECT_EQ(lines[8].substr(0, 28), "LU BDL        32.10   24.60 ");
  EXPECT_EQ(lines[9].substr(12 + 12 * 8, 8), "  30.92 ");

  // Mineral/matrix ratios of the analysis with Lu below detection, F = 0
  // and a rock of 2 ppm but 1E-6 ppm Lu: its Lu ratio is no longer below the
  // marker limit, and the analysed Lu still is one.
  r = run(kEgaProfile, " RSNMREE.DAT<ENTER>A<ENTER>YN<DOWN>X<ESC><ENTER>" + repeat("2<ENTER>", 12) +
                           ".000001<ENTER> <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::vector<std::string> ratios = printer_lines(r.printer);
  ASSERT_EQ(ratios.size(), 9u) << r.printer;
  EXPECT_EQ(ratios[7], "LU BDL         5.00   10.00 " + repeat("   0.00 ", 11) + "    NA  ");
}

TEST_F(Kvlanthe, AZeroDivisorEndsInTheErrorHandler) {
  struct Case {
    std::vector<float> values;
    std::string error, line;
    bool normalized_table;
  } cases[] = {
      {ree({{La, 10}, {Ce, 5}}), "Error   11", " in line  5240!", false},   // no Lu for CN LA/LU
  };
  for (const Case& c : cases) {
    data({make_record("REE", "BAD", c.values), make_record("REE", "NEVER", ree({{La, 1}, {Lu, 1}}))});
    auto r = run(kEgaProfile, " RSYREE.DAT<ENTER>A<ENTER>YY  <ESC>");
    EXPECT_EQ(r.status, 0);
    const std::string& e = r.screens[r.screens.size() - 2];
    EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + c.error);
    EXPECT_EQ(row_of(e, 6), c.line);
    EXPECT_NE(r.printer.find("RARE EARTH ELEMENT ABUNDANCES IN PPM\r\nSample Num"), std::string::npos);
    EXPECT_NE(r.printer.find("\r\nBAD         "), std::string::npos);
    EXPECT_EQ(r.printer.find("CHONDRITE NORMALIZED VALUES") != std::string::npos, c.normalized_table);
    EXPECT_EQ(r.printer.find("inf"), std::string::npos);
    EXPECT_EQ(r.printer.find("NEVER"), std::string::npos);
    EXPECT_EQ(row_of(r.last(), 1), std::string(31, ' ') + "PROGRAM: KVLANTHE");  // back at the menu
  }
}

TEST_F(Kvlanthe, BothBinariesOnTheDemoDrive) {
  h.use_sample("CODES");
  h.use_sample("REE.DAT");
  struct Case {
    const char* bin;
    const char* reminder;
    int height;
  } cases[] = {{"kvlanthe", "HAVE YOU LOADED AN EGA PRINT SCREEN ROUTINE", 350},
               {"kvlanthc", "HAVE YOU LOADED A CGA PRINT SCREEN ROUTINE", 200}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(h.path("pics"));
    std::filesystem::create_directory(h.path("pics"));
    // F12 at the diagram makes a hardcopy; the next key ends the picture.
    auto r = h.run_binary(c.bin, " RGYree.dat<ENTER>a<ENTER>YY <F12> <ESC>", "--pictures pics");
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(row_of(r.screens[0], 1).rfind(c.reminder, 0), 0u) << c.bin;
    std::vector<std::string> names;
    for (const std::string& l : printer_lines(r.printer)) names.push_back(l.substr(0, 7));
    EXPECT_EQ(names, (std::vector<std::string>{"\x0f", std::string(7, ' '), "Sample ", "BHVO-2 ", "W-2    ", "BCR-2  ",
                                               "AGV-2  ", "GSP-2  ", std::string(7, ' '), "Sample ", "BHVO-2 ", "W-2    ",
                                               "BCR-2  ", "AGV-2  ", "GSP-2  "}))
        << c.bin;
    EXPECT_EQ(load_png(h.path("pics") / "picture-1.png").height, c.height);
    EXPECT_EQ(load_png(h.path("HARDCOPY-001.PNG")).height, c.height) << c.bin;
    for (const char* name : {"HARDCOPY-001.PNG", "HARDCOPY-001.SVG", "HARDCOPY-001.PDF"})
      std::filesystem::remove(h.path(name));
  }
}

TEST_F(Kvlanthe, DiagramsOfTheDemoDriveAsVectorFiles) {
  h.use_sample("CODES");
  h.use_sample("REE.DAT");
  for (const char* bin : {"kvlanthe", "kvlanthc"}) {
    std::filesystem::remove_all(h.path("pics"));
    std::filesystem::create_directory(h.path("pics"));
    auto r = h.run_binary(bin, " RGYree.dat<ENTER>a<ENTER>YY <F12> <ESC>", "--pictures pics");
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    // The picture shown, as PNG and SVG; the hardcopy as PNG, SVG and PDF.
    const Picture shown = picture(1);
    ASSERT_GT(testing::lit_pixels(shown), 1000) << bin;
    const testing::Difference svg = testing::compare(shown, testing::render_svg(h.path("pics") / "picture-1.svg"));
    EXPECT_EQ(svg.stray, 0) << bin << ": " << svg;
    EXPECT_LT(svg.differing, svg.lit / 10) << bin << ": " << svg;
    EXPECT_EQ(load_png(h.path("HARDCOPY-001.PNG")).pixels, shown.pixels) << bin;
    EXPECT_TRUE(h.read("HARDCOPY-001.SVG") == h.read("pics/picture-1.svg")) << bin << ": the same picture";
    const testing::Difference pdf = testing::compare(shown, testing::render_pdf(h.path("HARDCOPY-001.PDF")));
    EXPECT_EQ(pdf.stray, 0) << bin << ": " << pdf;
    EXPECT_LT(pdf.differing, pdf.lit / 10) << bin << ": " << pdf;
    for (const char* name : {"HARDCOPY-001.PNG", "HARDCOPY-001.SVG", "HARDCOPY-001.PDF"})
      std::filesystem::remove(h.path(name));
  }
}

}  // namespace
}  // namespace tessera::rareearth

// Whole runs of the Di-Ol-Sil projection, headless: the two questions of each
// analysis, the printed blocks, a failure in the middle of a batch, the
// restart, and the rhombic diagram as the PNG picture a user would see.
// Pixel positions of the points come from a separate float32 evaluation of
// the projection and the window mapping (Python, written from the
// description).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "canvas/canvas.h"
#include "canvas/test_art.h"
#include "projection/diagram.h"
#include "projection/program.h"
#include "tests/harness.h"

namespace tessera::projection {
namespace {

using testing::Harness;
using testing::lit_pixels;
using testing::load_png;
using testing::pictures_in;
using testing::printer_lines;
using testing::row_of;

constexpr std::string_view kReminder = "HAVE YOU LOADED A CGA PRINT SCREEN ROUTINE?";

// SIO2 AL2O3 FEO FE2O3 MNO MGO CAO NA2O K2O.
const std::vector<float> kBhvo2{49.9f, 13.5f, 0, 12.3f, 0.1666f, 7.23f, 11.4f, 2.22f, 0.52f};
const std::vector<float> kHornblende{40.37f, 14.90f, 7.95f, 3.30f, 0.09f, 12.80f, 10.30f, 2.60f, 2.05f};
const std::vector<float> kGsp2{66.6f, 14.9f, 0, 4.9f, 0.041f, 0.96f, 2.1f, 2.78f, 5.38f};
// CaO and Al2O3 in equal molecular proportions and nothing else: DI and OL
// are exactly 0 and SIL is below 0, so DI + OL is 0.
const std::vector<float> kAluminate{0, 5, 0, 0, 0, 0, 2.75009847f, 0, 0};

bool lit(const Picture& p, int x, int y) { return p.at(x, y) != 0; }

bool has_line(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lit pixels of the diagram without points.
int frame_pixels() {
  Canvas g;
  g.set_mode(GraphicsMode::kCga);
  draw_diagram(g, {});
  return lit_pixels(g.picture());
}

class Kvprojec : public ::testing::Test {
 protected:
  void SetUp() override {
    h.write("CODES", "1\r\n\"PRJSIO2 AL2O3FEO  FE2O3MNO  MGO  CAO  NA2O K2O  \"\r\n");
    std::filesystem::create_directory(h.path("pics"));
  }
  void data(const std::vector<AnalysisRecord>& recs) { h.write("ROCKS.DAT", write_analyses(recs)); }
  testing::RunResult run(const std::string& keys) { return h.run(program_info(), keys, h.path("pics").string()); }
  Picture picture(int n) const { return load_png(h.path("pics") / ("picture-" + std::to_string(n) + ".png")); }

  Harness h;
};

TEST_F(Kvprojec, EachAnalysisAskedPrintedAndPlottedInTheTriangleOfItsCase) {
  data({make_record("PRJ", "BHVO-2", kBhvo2), make_record("PRJ", "KAK HORNBL", kHornblende),
        make_record("PRJ", "GSP-2", kGsp2)});
  // Run all, any key at the batch message, two empty answers per analysis,
  // any key at the diagram, Esc at the reminder of the restart.
  auto r = run(" RROCKS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER><ENTER><ENTER><ENTER><ENTER> <ESC>");
  EXPECT_EQ(r.status, 0);

  const std::string asked = r.first_showing("ENTER %PLAG");
  EXPECT_EQ(row_of(asked, 1), "SAMPLE:BHVO-2");
  EXPECT_EQ(row_of(asked, 2), "ENTER %OL TO BE ADDED (-100 TO 100%)");
  EXPECT_EQ(row_of(asked, 3), "?");
  EXPECT_EQ(row_of(asked, 4), "ENTER %PLAG TO BE ADDED (-100 TO 100%)");
  EXPECT_EQ(row_of(asked, 5), "?");
  EXPECT_EQ(r.screens_with("SAMPLE:KAK HORNBL"), 2);
  EXPECT_EQ(r.screens_with("You are batch processing   3 analyses"), 1);

  // The blocks in batch order; plain lines, no control codes.
  const std::vector<std::string> lines = printer_lines(r.printer);
  EXPECT_EQ(r.printer.find_first_of("\x0c\x0f\x12"), std::string::npos);
  ASSERT_EQ(lines.size(), 7u + 15u + 5u) << r.printer;
  EXPECT_EQ(lines[0], "SAMPLE #BHVO-2      ");
  EXPECT_EQ(lines[3], "DI (TERN.%) =  38.95713 ");
  EXPECT_EQ(lines[7], "SAMPLE #KAK HORNBL  ");
  EXPECT_EQ(lines[10], "DIRECT COORDINATES (AS PLOTTED BY WALKER AND OTHERS, 1979)");
  EXPECT_EQ(lines[16], "TRANSFORMED (TERNARY) COORDINATES");
  EXPECT_EQ(lines[22], "SAMPLE #GSP-2       ");
  EXPECT_EQ(lines[25], "DI < 0, CHECK ANALYSIS");

  // One diagram after the batch, on CGA: BHVO-2 in the right triangle, the
  // hornblende in the left one, nothing for GSP-2.
  ASSERT_EQ(pictures_in(h.path("pics")), 1);
  const Picture p = picture(1);
  ASSERT_EQ(p.height, 200);
  EXPECT_TRUE(lit(p, 380, 132));
  EXPECT_TRUE(lit(p, 166, 94));
  EXPECT_EQ(lit_pixels(p), frame_pixels() + 2);
  // The run ends in the restart.
  EXPECT_EQ(r.screens_with(kReminder), 2);
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(h.exists("TEMP" + std::to_string(n) + ".TMP")) << n;
}

TEST_F(Kvprojec, TheAddedMineralsAreTheTypedPercentagesOfEachAnalysisAlone) {
  data({make_record("PRJ", "BHVO-2", kBhvo2)});
  // The one analysis picked four times: 10 % olivine, nothing, 100 % and
  // -100 % olivine.
  auto r = run(" RROCKS.DAT<ENTER>A<ENTER>YNXXXX<ESC> "
               "10<ENTER><ENTER>" "<ENTER><ENTER>" "100<ENTER><ENTER>" "-100<ENTER><ENTER>" " <ESC>");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> heads;
  for (const std::string& l : printer_lines(r.printer))
    if (l.rfind("SAMPLE #", 0) == 0 || l.rfind("SUM", 0) == 0 || l.find("CHECK") != std::string::npos)
      heads.push_back(l);
  EXPECT_EQ(heads, (std::vector<std::string>{
                       "SAMPLE #BHVO-2       +  10 % OLIVINE", "SAMPLE #BHVO-2       +  0 % PLAGIOCLASE",
                       "SUM 97.39594 ",
                       // Nothing added: no sample line carries the 10 % of before.
                       "SAMPLE #BHVO-2      ", "SUM 97.23661 ",
                       // The olivine alone; its alumina leaves DI below 0.
                       "SAMPLE #BHVO-2       +  100 % OLIVINE", "SAMPLE #BHVO-2       +  0 % PLAGIOCLASE",
                       "SUM 98.83 ", "DI < 0, CHECK ANALYSIS",
                       // Every oxide doubled and the olivine taken off once.
                       "SAMPLE #BHVO-2       + -100 % OLIVINE", "SAMPLE #BHVO-2       +  0 % PLAGIOCLASE",
                       "SUM 95.6432 ", "OL < 0, CHECK ANALYSIS"}));
  // Points of the first two: with olivine nearer the OL corner.
  const Picture p = picture(pictures_in(h.path("pics")));
  EXPECT_TRUE(lit(p, 348, 143));
  EXPECT_TRUE(lit(p, 380, 132));
  EXPECT_EQ(lit_pixels(p), frame_pixels() + 2);
}

TEST_F(Kvprojec, ASumThatCancelsExactlyEndsTheBatchInTheErrorHandler) {
  data({make_record("PRJ", "BHVO-2", kBhvo2), make_record("PRJ", "ALUMINATE", kAluminate),
        make_record("PRJ", "GSP-2", kGsp2)});
  auto r = run(" RROCKS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER><ENTER><ENTER> <ESC>");
  EXPECT_EQ(r.status, 0);
  const std::string error = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(error, 5), std::string(27, ' ') + "Error   11");
  EXPECT_EQ(row_of(error, 6), " in line   610!");
  EXPECT_NE(row_of(error, 8).find("Division by zero: DI+OL of sample ALUMINATE is 0"), std::string::npos);
  // BHVO-2 is printed; nothing of the failed analysis nor of the rest of the
  // batch, and no diagram.
  EXPECT_NE(r.printer.find("SAMPLE #BHVO-2"), std::string::npos);
  EXPECT_EQ(r.printer.find("ALUMINATE"), std::string::npos);
  EXPECT_EQ(r.printer.find("GSP-2"), std::string::npos);
  EXPECT_EQ(r.printer.find("inf"), std::string::npos);
  EXPECT_EQ(r.printer.find("nan"), std::string::npos);
  EXPECT_EQ(pictures_in(h.path("pics")), 0);
  EXPECT_EQ(row_of(r.last(), 1), std::string(31, ' ') + "PROGRAM: KVPROJEC");  // back at the menu
}

TEST_F(Kvprojec, ARunAfterAFailedOneDrawsOnlyItsOwnPoints) {
  data({make_record("PRJ", "BHVO-2", kBhvo2), make_record("PRJ", "ALUMINATE", kAluminate),
        make_record("PRJ", "KAK HORNBL", kHornblende)});
  // Run 1 plots BHVO-2 and fails at the aluminate; run 2 takes the hornblende
  // alone (row 12 of the scroller shows record 3).
  auto r = run(" RROCKS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER><ENTER><ENTER> R<ENTER><ENTER>YNX<ESC><ENTER><ENTER> <ESC>");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(pictures_in(h.path("pics")), 1);
  const Picture p = picture(1);
  EXPECT_TRUE(lit(p, 166, 94));
  EXPECT_EQ(lit_pixels(p), frame_pixels() + 1);
}

TEST_F(Kvprojec, TheBinaryOnTheDemoDrive) {
  h.use_sample("CODES");
  h.use_sample("BASALTS.DAT");
  // W-2 with 10 % olivine, the others as they are.
  auto r = h.run_binary("kvprojec",
                        " RBASALTS.DAT<ENTER>A<ENTER>YY <ENTER><ENTER>10<ENTER><ENTER>"
                        "<ENTER><ENTER><ENTER><ENTER><ENTER><ENTER> <ESC>",
                        "--pictures pics");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(row_of(r.screens[0], 1), kReminder);
  const std::vector<std::string> lines = printer_lines(r.printer);
  EXPECT_TRUE(has_line(lines, "SAMPLE #W-2          +  10 % OLIVINE"));
  EXPECT_TRUE(has_line(lines, "SUM 98.28371 "));
  EXPECT_TRUE(has_line(lines, "DI < 0, CHECK ANALYSIS"));  // GSP-2
  const Picture p = load_png(h.path("pics") / "picture-1.png");
  ASSERT_EQ(p.height, 200);
  // BHVO-2, W-2 with olivine, BCR-2 and AGV-2.
  for (auto [x, y] : {std::pair{380, 132}, {388, 156}, {428, 155}, {497, 171}}) EXPECT_TRUE(lit(p, x, y)) << x;
  EXPECT_EQ(lit_pixels(p), frame_pixels() + 4);
}

}  // namespace
}  // namespace tessera::projection

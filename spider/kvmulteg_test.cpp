// Whole runs of the multi-element program, headless, in both builds: the run
// option, the printed tables, group order and labels, an absent or
// below-detection Rb, the errors, and the diagrams as the PNG pictures a
// user would see.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "elements/normalize.h"
#include "core/datafile.h"
#include "core/mbf.h"
#include "canvas/test_art.h"
#include "spider/program.h"
#include "spider/spider.h"
#include "tests/harness.h"

namespace tessera::spider {
namespace {

using testing::Box;
using testing::cell;
using testing::Harness;
using testing::lit_in;
using testing::load_png;
using testing::pictures_in;
using testing::printer_lines;
using testing::row_of;

// The 19 columns in diagram order.
const char* kCodes =
    "1\r\n\"TRC*RB  *BA  *TH  K2O  *NB  *TA  *LA  *CE  *SR  *ND  P2O5 *SM  *ZR  *HF  TIO2 *TB  *Y   *TM  *YB  \"\r\n";

enum { Rb, Ba, Th, K2O, Nb, Ta, La, Ce, Sr, Nd, P2O5, Sm, Zr, Hf, TiO2, Tb, Y, Tm, Yb };

std::vector<float> trc(std::initializer_list<std::pair<int, float>> given) {
  std::vector<float> v(kElements, 0.0f);
  for (auto [k, x] : given) v[static_cast<std::size_t>(k)] = x;
  return v;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

bool lit(const Picture& p, int x, int y) { return p.at(x, y) != 0; }

// The pixel row of a normalized value in a build.
int y_of(float normalized, const DisplayProfile& p) {
  return static_cast<int>(std::lround(elements::log_axis_y(normalized, p.decade, p.baseline, 0)));
}

class Kvmulteg : public ::testing::Test {
 protected:
  void SetUp() override { h.write("CODES", kCodes); }
  void data(const std::vector<AnalysisRecord>& recs) { h.write("SPIDER.DAT", write_analyses(recs)); }
  testing::RunResult run(const DisplayProfile& p, const std::string& keys) { return h.run(program_info(p), keys); }
  Picture picture(int n) const { return h.picture(n); }
  int pictures() const { return h.pictures(); }

  testing::PictureHarness h;
};

TEST_F(Kvmulteg, ReminderAndTheRunOptionNotAskedAgainAfterAnotherFile) {
  data({make_record("TRC", "ONE", trc({{Rb, 10}}))});
  struct Case {
    const DisplayProfile* profile;
    const char* title;
    const char* driver_line;
  } cases[] = {{&kEgaProfile, "PROGRAM: KVMULTEG",
                "HAVE YOU LOADED EGAEPSON.COM? IF NOT, DO SO BEFORE RUNNING PROGRAM TO ENABLE"},
               {&kCgaProfile, "PROGRAM: KVMULTCG",
                "HAVE YOU LOADED GRAPHICS.COM ? IF NOT, DO SO BEFORE RUNNING PROGRAM TO ENABLE"}};
  for (const Case& c : cases) {
    // Other keys are ignored; "N" at "Use this file" goes back to the data
    // file entry without the question.
    auto r = run(*c.profile, " RxSSPIDER.DAT<ENTER>A<ENTER>N<ENTER><ENTER>YY");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(row_of(r.screens[0], 1),
              "PROGRAM EXPECTS TIO2, P2O5, AND K2O AS WEIGHT PERCENTS (CONVERTS THEM TO PPM);");
    EXPECT_EQ(row_of(r.screens[0], 2), "EXPECTS ALL OTHER ELEMENTS AS PPM");
    EXPECT_EQ(row_of(r.screens[0], 4), c.driver_line);
    EXPECT_EQ(row_of(r.screens[1], 1), std::string(31, ' ') + c.title);
    EXPECT_EQ(row_of(r.first_showing("(S/G)"), 1),
              "DO YOU WANT TO PLOT SELECTED ANALYSES SINGLY OR AS A GROUP (S/G) ?");
    EXPECT_EQ(r.screens_with("SINGLY OR AS A GROUP"), 2);  // waits for x and S
    EXPECT_EQ(r.screens_with("Use this file (Y/N)?"), 3);  // N, then Y and Y
    EXPECT_EQ(pictures(), 1);
    std::filesystem::remove(h.path("pics") / "picture-1.png");
  }
}

TEST_F(Kvmulteg, SingleRunPrintsBothTablesAndRestartsWithTheDataFile) {
  // K2O 1.00 and TiO2 2.00 weight %; the rows are worked out apart from
  // this code (single-precision products, rounded halves away from zero).
  data({make_record("TRC", "K2O TEST", {48, 683, 6.2f, 1.00f, 12.5f, 0.8f, 25, 53, 346, 28, 0.35f, 6.7f, 188, 4.8f,
                                        2.00f, 1.07f, 37, 0.54f, 3.5f})});
  auto r = run(kEgaProfile, " RSSPIDER.DAT<ENTER>A<ENTER>YY  RS");
  EXPECT_EQ(r.status, 3);
  const std::vector<std::string> lines = printer_lines(r.printer);
  const std::string header =
      "Sample Num    RB    BA    TH    K     NB    TA    LA    CE    SR    ND    P     SM    ZR    HF    TI    TB    "
      "Y     TM    YB";
  ASSERT_EQ(lines.size(), 7u) << r.printer;
  EXPECT_EQ(lines[0], "\x0f");
  EXPECT_EQ(lines[1], std::string(46, ' ') + "ELEMENTAL ABUNDANCES IN PPM");
  EXPECT_EQ(lines[2], header);
  EXPECT_EQ(lines[3],
            "K2O TEST     48.0 683.0   6.2  8302  12.5   0.8  25.0  53.0 346.0  28.0 1527    6.7 188.0   4.8 11990  "
            "1.07  37.0   0.5   3.5 ");
  EXPECT_EQ(lines[4], std::string(46, ' ') + "CHONDRITE NORMALIZED VALUES");
  EXPECT_EQ(lines[5], header);
  EXPECT_EQ(lines[6],
            "K2O TEST    137.3  99.0 147.6  68.9  35.8  40.0  76.2  61.5  29.3  44.5  33.1  33.0  27.4  24.0  19.3  "
            "20.5  18.5  15.9  15.9 ");
  // The diagram's notice ends condensed print.
  EXPECT_EQ(r.printer.substr(r.printer.size() - 1), "\x12");
  EXPECT_EQ(pictures(), 1);
  // After the restart the data file is still the current one.
  EXPECT_NE(row_of(r.last(), 25).find(" Current Data File: A:SPIDER.DAT"), std::string::npos) << r.last();
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(h.exists("TEMP" + std::to_string(n) + ".TMP")) << n;
}

TEST_F(Kvmulteg, GroupInRecordOrderOncePerRecordWithTheLabelsOfTheLastProcessed) {
  std::vector<AnalysisRecord> recs;
  for (int i = 1; i <= 10; ++i)
    recs.push_back(make_record("TRC", "ROCK " + std::to_string(i),
                               trc({{Rb, 10.0f * i}, {Th, i == 3 ? 0 : 2.0f}, {Yb, 2}})));
  data(recs);
  // The pointer starts on row 12, record 2 (rows 1-10 show 1-10, then 1,
  // 2, ...): pick 9, then 3 twice; 3 is processed last.
  auto r = run(kEgaProfile, " RGSPIDER.DAT<ENTER>A<ENTER>YN" + repeat("<DOWN>", 7) + "X" + repeat("<UP>", 6) +
                                "XX<ESC>  <ESC>");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> names;
  for (const std::string& l : printer_lines(r.printer))
    if (l.rfind("ROCK ", 0) == 0) names.push_back(l.substr(0, 7));
  EXPECT_EQ(names, (std::vector<std::string>{"ROCK 3 ", "ROCK 9 ", "ROCK 3 ", "ROCK 9 "}));
  ASSERT_EQ(pictures(), 1);
  const Picture p = picture(1);
  // The labels follow record 3: no TH; RB and YB.
  EXPECT_GT(lit_in(p, cell(25, 12, 14)), 0);
  EXPECT_EQ(lit_in(p, cell(25, 20, 14)) + lit_in(p, cell(25, 21, 14)), 0);
  EXPECT_GT(lit_in(p, cell(25, 70, 14)), 0);
  // Each polyline starts at its own Rb (30 and 90 ppm).
  for (float rb : {30.0f * 2.86f, 90.0f * 2.86f}) {
    const int y = y_of(rb, kEgaProfile);
    EXPECT_TRUE(lit(p, 98, y) && lit(p, 102, y)) << rb;
  }
  // Record 3 has no Th: its line runs from Rb straight to Yb, under the Th
  // marker of record 9.
  const int th9 = y_of(2.0f * 23.8f, kEgaProfile);
  EXPECT_TRUE(lit(p, 148, th9) && lit(p, 152, th9));
  EXPECT_EQ(lit_in(p, Box{146, th9 + 3, 154, y_of(30.0f * 2.86f, kEgaProfile) - 3}), 0);
}

TEST_F(Kvmulteg, AbsentOrBelowDetectionRbStartsThePatternAtBa) {
  // Ba 69 ppm is 10.0 normalized (y 190), Th 4.2 ppm is 100.0 (y 120).
  data({make_record("TRC", "NO RB", trc({{Ba, 69}, {Th, 4.2f}})),
        make_record("TRC", "BDL RB", trc({{Rb, kBelowDetection}, {Ba, 69}, {Th, 4.2f}})),
        make_record("TRC", "WITH RB", trc({{Rb, 35}, {Ba, 69}, {Th, 4.2f}}))});
  auto r = run(kEgaProfile, " RSSPIDER.DAT<ENTER>A<ENTER>YY    <ESC>");
  EXPECT_EQ(r.status, 0);  // no error: the batch goes on to the third analysis
  ASSERT_EQ(pictures(), 3);
  for (int n = 1; n <= 2; ++n) {
    const Picture p = picture(n);
    EXPECT_TRUE(lit(p, 123, 190) && lit(p, 127, 190)) << n;  // the Ba marker
    EXPECT_TRUE(lit(p, 137, 156)) << n;                      // the line from Ba up to Th
    // No Rb marker, no line from below the frame up to Ba, and no label RB.
    EXPECT_EQ(lit_in(p, Box{101, 51, 121, 329}), 0) << n;
    EXPECT_EQ(lit_in(p, Box{118, 195, 132, 326}), 0) << n;  // above the tick at x 125
    EXPECT_EQ(lit_in(p, Box{101, 331, 639, 335}), 0) << n;
    EXPECT_EQ(lit_in(p, cell(25, 12, 14)) + lit_in(p, cell(25, 13, 14)), 0) << n;
    EXPECT_GT(lit_in(p, cell(25, 16, 14)), 0) << n;
  }
  const Picture with = picture(3);
  const int rb = y_of(35.0f * 2.86f, kEgaProfile);
  EXPECT_TRUE(lit(with, 98, rb) && lit(with, 102, rb));
  EXPECT_GT(lit_in(with, cell(25, 12, 14)), 0);
  // Both markers print as 0 in both tables.
  int zero_rb = 0;
  for (const std::string& l : printer_lines(r.printer))
    zero_rb += (l.rfind("NO RB", 0) == 0 || l.rfind("BDL RB", 0) == 0) && l.substr(12, 6) == "  0.0 ";
  EXPECT_EQ(zero_rb, 4);
}

// The frame, the ticks, the decade labels and the value 1 of each build.
struct FrameCase {
  const char* build;
  const DisplayProfile* profile;
  int height, top, decade, cell_height, radius;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.build; }

class SpiderFrames : public Kvmulteg, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SpiderFrames, FrameTicksLabelsAndTheValuesOneAndThousand) {
  const FrameCase c = GetParam();
  // Rb 0.35 ppm is 1.0 normalized, Th 42.02 ppm is 1000.
  data({make_record("TRC", "FLAT", trc({{Rb, 0.35f}, {Th, 42.02f}}))});
  auto r = run(*c.profile, " RSSPIDER.DAT<ENTER>A<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0);
  const Picture p = picture(pictures());
  ASSERT_EQ(p.height, c.height);
  const int bottom = c.top + 4 * c.decade;
  for (int y = c.top; y <= bottom; ++y) EXPECT_TRUE(lit(p, 100, y) && lit(p, 550, y)) << y;
  EXPECT_FALSE(lit(p, 100, c.top - 1) || lit(p, 550, c.top - 1));
  for (int x = 100; x <= 550; ++x) EXPECT_TRUE(lit(p, x, bottom)) << x;
  EXPECT_EQ(lit_in(p, Box{101, c.top, 140, c.top}) + lit_in(p, Box{160, c.top, 549, c.top}), 0);  // no top edge
  // Ticks 6 pixels long at every decade; the label "0.1" covers the end of
  // the lowest left tick.
  for (int d = 0; d <= 4; ++d) {
    const int y = c.top + d * c.decade;
    EXPECT_TRUE(lit(p, 97, y) && lit(p, 556, y) && !lit(p, 557, y)) << y;
    if (d < 4) {
      EXPECT_TRUE(lit(p, 94, y) && !lit(p, 93, y)) << y;
    }
  }
  for (int x = 125; x <= 525; x += 25) EXPECT_TRUE(lit(p, x, bottom - 3) && !lit(p, x, bottom - 4)) << x;
  EXPECT_FALSE(lit(p, 549, bottom - 1));
  // The value 1 lies level with the tick of the decade "1", the value 1000
  // with the frame's top corner; markers of the build's radius.
  const int one = c.top + 3 * c.decade;
  EXPECT_TRUE(lit(p, 100 + c.radius, one) && !lit(p, 101 + c.radius, one));
  EXPECT_TRUE(lit(p, 150 - c.radius, c.top) && lit(p, 150 + c.radius, c.top) && !lit(p, 151 + c.radius, c.top));
  for (auto [row, col] : {std::pair{4, 8}, {9, 9}, {14, 10}, {19, 11}, {24, 10}})
    EXPECT_GT(lit_in(p, cell(row, col, c.cell_height)), 0) << row;
  EXPECT_GT(lit_in(p, cell(25, 12, c.cell_height)), 0);  // RB
  EXPECT_EQ(lit_in(p, cell(25, 16, c.cell_height)), 0);  // no BA
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, SpiderFrames,
                         ::testing::Values(FrameCase{"Ega", &kEgaProfile, 350, 50, 70, 14, 2},
                                           FrameCase{"Cga", &kCgaProfile, 200, 30, 40, 8, 3}),
                         [](const ::testing::TestParamInfo<FrameCase>& i) { return std::string(i.param.build); });

TEST_F(Kvmulteg, OverflowEndsInTheErrorHandlerNamingTheAnalysis) {
  struct Case {
    std::vector<float> values;
    std::string line, detail;
    bool abundance_table;
  } cases[] = {
      {trc({{K2O, 1e35f}}), " in line  6110!", "analysis BIG: K2O in ppm: overflow", false},
      {trc({{Ta, 1e37f}}), " in line  6130!", "analysis BIG: normalized values: overflow", true},
  };
  for (const Case& c : cases) {
    data({make_record("TRC", "BIG", c.values), make_record("TRC", "NEVER", trc({{Rb, 1}}))});
    auto r = run(kCgaProfile, " RSSPIDER.DAT<ENTER>A<ENTER>YY  <ESC>");
    EXPECT_EQ(r.status, 0);
    const std::string& e = r.screens[r.screens.size() - 2];
    EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error    6");
    EXPECT_EQ(row_of(e, 6), c.line);
    EXPECT_NE(row_of(e, 8).find(c.detail), std::string::npos) << e;
    EXPECT_EQ(r.printer.find("\r\nBIG         ") != std::string::npos, c.abundance_table);
    EXPECT_EQ(r.printer.find("CHONDRITE NORMALIZED VALUES"), std::string::npos);
    EXPECT_EQ(r.printer.find("inf"), std::string::npos);
    EXPECT_EQ(r.printer.find("nan"), std::string::npos);
    EXPECT_EQ(r.printer.find("NEVER"), std::string::npos);
    EXPECT_EQ(pictures(), 0);
    EXPECT_EQ(row_of(r.last(), 1), std::string(31, ' ') + "PROGRAM: KVMULTCG");  // back at the menu
  }
}

TEST_F(Kvmulteg, BothBinariesOnTheDemoDrive) {
  h.use_sample("CODES");
  h.use_sample("SPIDER.DAT");
  struct Case {
    const char* bin;
    const char* reminder;
    int height;
  } cases[] = {{"kvmulteg", "HAVE YOU LOADED EGAEPSON.COM?", 350}, {"kvmultcg", "HAVE YOU LOADED GRAPHICS.COM ?", 200}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(h.path("pics"));
    std::filesystem::create_directory(h.path("pics"));
    std::filesystem::remove(h.path("LPT1.PRN"));
    // F12 at the diagram makes a hardcopy; the next key ends the picture.
    auto r = h.run_binary(c.bin, " RGspider.dat<ENTER>a<ENTER>YY <F12> <ESC>", "--pictures pics");
    EXPECT_EQ(r.status, 0) << r.stderr_text;
    EXPECT_EQ(row_of(r.screens[0], 4).rfind(c.reminder, 0), 0u) << c.bin;
    const std::vector<std::string> lines = printer_lines(r.printer);
    std::vector<std::string> names;
    for (const std::string& l : lines) names.push_back(l.substr(0, 7));
    EXPECT_EQ(names, (std::vector<std::string>{"\x0f", std::string(7, ' '), "Sample ", "BHVO-2 ", "W-2    ", "BCR-2  ",
                                               "AGV-2  ", "GSP-2  ", std::string(7, ' '), "Sample ", "BHVO-2 ", "W-2    ",
                                               "BCR-2  ", "AGV-2  ", "GSP-2  "}))
        << c.bin;
    // BCR-2 has no Nb or Ta: 0, not plotted.  Worked out apart from this code.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[5],
              "BCR-2        48.0 683.0   6.2 14860   0.0   0.0  25.0  53.0 346.0  28.0 1527    6.7 188.0   4.8 13549  "
              "1.07  37.0   0.5   3.5 ");
    EXPECT_EQ(lines[12],
              "BCR-2       137.3  99.0 147.6 123.3   0.0   0.0  76.2  61.5  29.3  44.5  33.1  33.0  27.4  24.0  21.8  "
              "20.5  18.5  15.9  15.9 ");
    EXPECT_EQ(load_png(h.path("pics") / "picture-1.png").height, c.height);
    EXPECT_EQ(load_png(h.path("HARDCOPY-001.PNG")).height, c.height) << c.bin;
    for (const char* name : {"HARDCOPY-001.PNG", "HARDCOPY-001.SVG", "HARDCOPY-001.PDF"})
      std::filesystem::remove(h.path(name));
  }
}

}  // namespace
}  // namespace tessera::spider

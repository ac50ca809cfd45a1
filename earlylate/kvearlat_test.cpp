// Whole runs of the early/late comparison, headless: the hint before the
// scroller, which picks become the early and the late analysis, the end of
// the batch after the late one, the restart, and the diagram as the PNG
// picture a user would see.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "earlylate/earlylate.h"
#include "earlylate/program.h"
#include "core/datafile.h"
#include "canvas/test_art.h"
#include "tests/harness.h"

namespace tessera::earlylate {
namespace {

using testing::cell;
using testing::Harness;
using testing::lit_in;
using testing::load_png;
using testing::pictures_in;
using testing::row_of;

constexpr std::string_view kReminder = "HAVE YOU LOADED AN EGA PRINT SCREEN ROUTINE?";
constexpr std::string_view kHint = "EARLY AND LATE ANALYSES ARE SELECTED USING SCROLLER-STRIKE ANY KEY TO CONTINUE";
constexpr std::string_view kSkipped = "has no code line";

enum Record { kEarly = 1, kLate = 2, kSkip = 3 };

// Three records, so the scroller shows record r on row 9 + r around its
// pointer on row 12: the moves from row to row and an "X" for each pick.
std::string picks(std::initializer_list<Record> records) {
  std::string keys;
  int row = 12;
  for (Record r : records) {
    const int target = 9 + r;
    for (; row > target; --row) keys += "<UP>";
    for (; row < target; ++row) keys += "<DOWN>";
    keys += "X";
  }
  return keys;
}

bool lit(const Picture& p, int x, int y) { return p.at(x, y) != 0; }
int centre(int i) { return static_cast<int>(bar_centre(i)); }

enum { Na = 0, Mg = 1, Rb = 15, La = 23 };

class Kvearlat : public ::testing::Test {
 protected:
  void SetUp() override {
    h.write("CODES", "1\r\n\"ELXNA2O MGO  *RB  *LA  \"\r\n");
    // Na 4 against 2, Rb 50 against 100, La alike; Mg only in the late one.
    h.write("ELT.DAT", write_analyses({make_record("ELX", "EARLY", {4, 0, 50, 25}),
                                       make_record("ELX", "LATE", {2, 3, 100, 25}),
                                       make_record("ZZZ", "NO CODE", {9, 9, 9, 9})}));
    std::filesystem::create_directory(h.path("pics"));
  }
  testing::RunResult run(const std::string& keys) {
    return h.run(program_info(), keys, h.path("pics").string());
  }

  Harness h;
};

TEST_F(Kvearlat, PicksBecomeEarlyAndLateSkippedOnesCountAsNeither) {
  enum class Drawn { kNothing, kPair, kItself };
  struct Case {
    const char* what;
    std::string picks;
    int skip_messages;  // each waits for a key
    Drawn drawn;
  } cases[] = {
      {"two: early and late, then the diagram", picks({kEarly, kLate}), 0, Drawn::kPair},
      {"a third is never read", picks({kEarly, kLate, kSkip}), 0, Drawn::kPair},
      {"a skipped first is not the early one", picks({kSkip, kEarly, kLate}), 1, Drawn::kPair},
      {"one: compared with itself after the batch", picks({kEarly}), 0, Drawn::kItself},
      {"a skipped second is not the late one", picks({kEarly, kSkip}), 1, Drawn::kItself},
      {"none: no diagram", "", 0, Drawn::kNothing},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(h.path("pics"));
    std::filesystem::create_directory(h.path("pics"));
    const bool drawn = c.drawn != Drawn::kNothing;
    // The key after "Y" answers the hint; one key for each skip message and
    // one at the diagram; Esc at the reminder after the restart.
    const std::string keys = " RELT.DAT<ENTER>A<ENTER>Y " + c.picks + "<ESC>" + std::string(c.skip_messages, ' ') +
                             (drawn ? " " : "") + "<ESC>";
    auto r = run(keys);
    EXPECT_EQ(r.status, 0) << c.what;

    // "Y" opens the scroller after the hint: no "Run all" question, no batch
    // message.
    const std::string hint = r.first_showing(kHint);
    int hint_row = 0;
    for (int row = 1; row <= 24; ++row)
      if (row_of(hint, row) == kHint) hint_row = row;
    ASSERT_GT(hint_row, 2) << c.what;
    EXPECT_EQ(row_of(hint, hint_row - 1), "") << c.what;
    EXPECT_EQ(row_of(hint, hint_row - 2), std::string(30, ' ') + "Use this file (Y/N)?") << c.what;
    EXPECT_EQ(r.screens_with("Run all the data"), 0) << c.what;
    EXPECT_EQ(r.screens_with("You are batch processing"), 0) << c.what;
    EXPECT_EQ(r.screens_with(kSkipped), c.skip_messages) << c.what;

    // The printer gets the printer-end byte of the plot and nothing else.
    EXPECT_EQ(r.printer, drawn ? "\x12" : "") << c.what;
    // The run ends in the restart: the reminder again, no work files left.
    EXPECT_EQ(r.screens_with(kReminder), 2) << c.what;
    for (int n = 1; n <= 5; ++n) EXPECT_FALSE(h.exists("TEMP" + std::to_string(n) + ".TMP")) << c.what << n;

    ASSERT_EQ(pictures_in(h.path("pics")), drawn ? 1 : 0) << c.what;
    if (!drawn) continue;
    const Picture p = load_png(h.path("pics") / "picture-1.png");
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 350);
    // Circles of the no-change marker reach 2 pixels above the ratio-1 line;
    // a bar's top edge is its own row.
    if (c.drawn == Drawn::kPair) {
      EXPECT_TRUE(lit(p, centre(Na), 127) && !lit(p, centre(Na), 222)) << c.what;  // ratio 2
      EXPECT_TRUE(lit(p, centre(Rb), 273) && !lit(p, centre(Rb), 222)) << c.what;  // ratio 0.5
    } else {
      EXPECT_TRUE(!lit(p, centre(Na), 127) && lit(p, centre(Na), 222)) << c.what;
      EXPECT_TRUE(!lit(p, centre(Rb), 273) && lit(p, centre(Rb), 222)) << c.what;
    }
    EXPECT_TRUE(lit(p, centre(La), 222) && lit(p, centre(La), 226)) << c.what;
    EXPECT_GT(lit_in(p, cell(kTable[Na].label_row, kTable[Na].label_column, 14)), 0) << c.what;
    // Mg is absent from the early analysis: no label, only baseline in its slot.
    EXPECT_EQ(lit_in(p, cell(kTable[Mg].label_row, kTable[Mg].label_column, 14)), 0) << c.what;
    EXPECT_EQ(lit_in(p, testing::Box{40, 31, 52, 223}) + lit_in(p, testing::Box{40, 225, 52, 317}), 0) << c.what;
  }
}

TEST_F(Kvearlat, TheDataFileComesThroughTheRestart) {
  // The second run takes the carried file with empty answers.
  auto r = run(" RELT.DAT<ENTER>A<ENTER>Y " + picks({kEarly}) + "<ESC> " + " R<ENTER><ENTER>Y <ESC><ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screens_with(kReminder), 3);
  EXPECT_EQ(r.screens_with(kHint), 2);
  int carried = 0;
  for (const std::string& s : r.screens)
    carried += row_of(s, 25).find("Current Data File: A:ELT.DAT") != std::string::npos;
  EXPECT_GT(carried, 0);
}

TEST_F(Kvearlat, ARunThatFailedLeavesNoEarlyAnalysisForTheNext) {
  // The second record holds fewer values than its code line names.
  h.write("BAD.DAT", write_analyses({make_record("ELX", "EARLY", {4, 0, 50, 25}), make_record("ELX", "SHORT", {1, 1}),
                                     make_record("ELX", "LATE", {2, 3, 100, 25})}));
  // Run 1 picks EARLY and SHORT and fails at SHORT; run 2 picks LATE alone.
  auto r = run(" RBAD.DAT<ENTER>A<ENTER>Y <UP><UP>X<DOWN>X<ESC> " " R<ENTER><ENTER>Y X<ESC> <ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screens_with("Error    5"), 1);
  ASSERT_EQ(pictures_in(h.path("pics")), 1);
  // LATE compared with itself: the no-change circle at Na, not EARLY's bar
  // rising to the ratio 2.
  const Picture p = load_png(h.path("pics") / "picture-1.png");
  EXPECT_TRUE(lit(p, centre(Na), 222));
  EXPECT_FALSE(lit(p, centre(Na), 127));
}

TEST_F(Kvearlat, TheBinaryOnTheDemoDriveComparesW2WithAgv2) {
  h.use_sample("CODES");
  h.use_sample("EARLYLAT.DAT");
  // Pointer on row 12 shows W-2 (record 2 of 5); AGV-2 is two rows down.
  // F12 at the diagram makes a hardcopy; the next key ends the picture.
  auto r = h.run_binary("kvearlat", " REARLYLAT.DAT<ENTER>A<ENTER>Y X<DOWN><DOWN>X<ESC><F12> <ESC>", "--pictures pics");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(row_of(r.screens[0], 1).rfind(kReminder, 0), 0u);
  EXPECT_EQ(r.printer, "\x12");
  const Picture p = load_png(h.path("pics") / "picture-1.png");
  ASSERT_EQ(p.height, 350);
  EXPECT_EQ(load_png(h.path("HARDCOPY-001.PNG")).pixels, p.pixels);
  // Na2O 2.20 against 4.19: the bar hangs to y = 270.07.
  EXPECT_TRUE(lit(p, centre(Na), 270) && !lit(p, centre(Na), 271));
  // MgO 6.37 against 1.79 rises beyond the frame and is cut at the top.
  EXPECT_TRUE(lit(p, static_cast<int>(bar_left(Mg)), 0) && !lit(p, centre(Mg), 0));
  // Sb (no value for AGV-2) and Gd (none for W-2) have no label.
  for (int i : {20, 28}) EXPECT_EQ(lit_in(p, cell(kTable[i].label_row, kTable[i].label_column, 14)), 0) << i;
}

}  // namespace
}  // namespace tessera::earlylate

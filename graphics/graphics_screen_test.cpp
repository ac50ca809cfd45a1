#include "graphics/graphics_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "platform/files.h"
#include "platform/printer_port.h"
#include "shell/printer.h"
#include "shell/screen.h"
#include "platform/memory_drives.h"
#include "graphics/hardcopy.h"
#include "graphics/plot.h"
#include "canvas/test_art.h"

namespace tessera {
namespace {

// A console that delivers scripted keys and records what it was shown.
class FakeConsole : public Console {
 public:
  explicit FakeConsole(std::deque<Key> keys) : keys_(std::move(keys)) {}
  // Notes the state of the display before taking a key, so `shown` gets an entry even for the wait
  // that finds the queue empty. That wait throws ExitProgram, which stops code asking for more
  // keys than were scripted instead of leaving the test to hang.
  Key wait_key(const Cells& screen, CursorPos) override {
    shown.push_back(picture_ ? "picture" : "text");
    if (!picture_) last_text = screen;
    if (keys_.empty()) throw ExitProgram{3};
    Key k = keys_.front();
    keys_.pop_front();
    return k;
  }
  void show(const Cells&, CursorPos) override {}
  void beep() override {}
  // Copies the picture, so a test can still read it here as it was handed over; null means the
  // display is back to text.
  void set_picture(const Picture* picture) override {
    if (picture)
      picture_ = *picture;
    else
      picture_.reset();
  }

  std::optional<Picture> picture_;
  std::vector<std::string> shown;
  Cells last_text{};

 private:
  std::deque<Key> keys_;
};

class GraphicsScreenTest : public ::testing::Test {
 protected:
  // Hardcopies go to the current directory of drives in memory.
  MemoryDrives drives_;
  bool exists(const std::string& name) { return drives_.contents(name).has_value(); }
};

TEST_F(GraphicsScreenTest, PrintScreenKeysWriteHardcopiesAndTheWaitGoesOn) {
  FakeConsole console({keys::kF12, keys::kPrtSc, Key::ch('q')});
  Screen screen;
  Keyboard keyboard(console, screen);
  GraphicsScreen g(keyboard, drives_);
  drives_.put("hardcopy-007.png", "x");  // an earlier one, in any case
  g.set_mode(GraphicsMode::kCga);
  g.line(0, 0, 639, 199);
  EXPECT_EQ(g.wait_key(), Key::ch('Q'));  // Caps Lock is on
  EXPECT_EQ(console.shown, (std::vector<std::string>{"picture", "picture", "picture"}));
  ASSERT_TRUE(console.picture_);
  EXPECT_EQ(console.picture_->pixels, g.picture().pixels);
  EXPECT_TRUE(exists("HARDCOPY-008.PNG"));
  EXPECT_TRUE(exists("HARDCOPY-009.PNG"));
  EXPECT_EQ(g.last_hardcopy(), "HARDCOPY-009.PNG");
  const std::string png = *drives_.contents("HARDCOPY-008.PNG");
  EXPECT_EQ(png, encode_png(g.picture()));

  g.set_mode(GraphicsMode::kText);
  EXPECT_FALSE(console.picture_);
}

TEST_F(GraphicsScreenTest, NextHardcopyNumber) {
  EXPECT_EQ(next_hardcopy_path(drives_), "HARDCOPY-001.PNG");
  for (const char* name : {"HARDCOPY-002.PNG", "HARDCOPY-X.PNG", "HARDCOPY-010.TXT", "NOTES"})
    drives_.put(name, "x");
  EXPECT_EQ(next_hardcopy_path(drives_), "HARDCOPY-003.PNG");
  drives_.put("HARDCOPY-999.PNG", "x");
  EXPECT_EQ(next_hardcopy_path(drives_), "HARDCOPY-1000.PNG");
}

TEST_F(GraphicsScreenTest, HardcopyIsThreeFilesNumberedPastAnyKeptOne) {
  drives_.put("hardcopy-004.svg", "kept");  // its PNG deleted, the SVG kept
  Canvas c;
  c.set_mode(GraphicsMode::kEga);
  c.line(0, 0, 639, 349);
  EXPECT_EQ(save_hardcopy(drives_, c.picture()), "HARDCOPY-005.PNG");
  EXPECT_EQ(drives_.contents("HARDCOPY-005.SVG")->substr(0, 5), "<?xml");
  EXPECT_EQ(drives_.contents("HARDCOPY-005.PDF")->substr(0, 5), "%PDF-");
  EXPECT_EQ(*drives_.contents("hardcopy-004.svg"), "kept");
}

TEST_F(GraphicsScreenTest, PlotSequence) {
  FakeConsole console({keys::kF12, Key::ch(' ')});
  Screen screen;
  Keyboard keyboard(console, screen);
  MemoryPrinterPort port;
  Printer printer(port);
  keyboard.set_printer(&printer);  // as the shell joins them: the wait sends the 18
  GraphicsScreen g(keyboard, drives_);
  screen.print_line("TABLES");
  PlotNotice notice{{"ADJUST PAPER BEFORE KEYING PrtSc FOR HARDCOPY", ""}, 15};
  const Key key = run_plot(screen, printer, g, notice, GraphicsMode::kEga, [](GraphicsScreen& s) {
    EXPECT_EQ(s.mode(), GraphicsMode::kEga);
    s.move_to(100, 0);
    s.draw_strokes("NL6;D66;");
    s.print_at(25, 13, "LA", false);
  });
  EXPECT_EQ(key, Key::ch(' '));
  EXPECT_EQ(g.mode(), GraphicsMode::kText);
  EXPECT_FALSE(console.picture_);
  EXPECT_EQ(port.bytes, "\x12");
  // The notice scrolled by; the mode switches cleared it and the tables.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(screen.row_text(r), std::string(80, ' ')) << r;
  // The hardcopy taken during the wait shows the drawing.
  const std::string png = *drives_.contents("HARDCOPY-001.PNG");
  EXPECT_EQ(png[24], 1);
}

TEST_F(GraphicsScreenTest, TextStatementsAndLineInputPaintTheGrid) {
  // While a graphics mode is set, the shell's own text statements and
  // line input write into the picture; every wait shows it, F12 included.
  FakeConsole console({keys::kF12, Key::ch('7'), keys::kEnter});
  Screen screen;
  Keyboard keyboard(console, screen);
  GraphicsScreen g(keyboard, drives_);
  g.set_mode(GraphicsMode::kCga);
  screen.locate(24, 1);
  screen.print_line("LA");  // scrolls rows 1..24, picture with them
  EXPECT_EQ(read_number(keyboard, "N"), 7.0f);
  ASSERT_TRUE(console.picture_);
  const Picture& p = *console.picture_;
  auto lit_in_cell = [&](int row, int col) {
    int n = 0;
    for (int y = 8 * (row - 1); y < 8 * row; ++y)
      for (int x = 8 * (col - 1); x < 8 * col; ++x) n += p.at(x, y) != 0;
    return n;
  };
  EXPECT_GT(lit_in_cell(23, 1), 0);  // "LA", moved up from row 24
  EXPECT_EQ(lit_in_cell(23, 3), 0);
  EXPECT_EQ(lit_in_cell(24, 3), 0);  // "N? " then the echoed 7 at column 4
  EXPECT_GT(lit_in_cell(24, 4), 0);
  EXPECT_TRUE(exists("HARDCOPY-001.PNG"));
  g.set_mode(GraphicsMode::kText);
  EXPECT_FALSE(console.picture_);
  EXPECT_EQ(screen.row_text(23), std::string(80, ' '));
}

TEST_F(GraphicsScreenTest, NoticeInTheGraphicsGrid) {
  FakeConsole console({Key::ch(' ')});
  Screen screen;
  Keyboard keyboard(console, screen);
  MemoryPrinterPort port;
  Printer printer(port);
  keyboard.set_printer(&printer);  // as the shell joins them: the wait sends the 18
  GraphicsScreen g(keyboard, drives_);
  screen.print_line("PROMPTS");
  g.set_mode(GraphicsMode::kEga);
  g.print_at(3, 1, "OLD", true);
  std::optional<Picture> drawn_on;
  PlotNotice notice{{"ADJUST PAPER BEFORE KEYING PrtSc FOR HARDCOPY", ""}, 15, true};
  run_plot(screen, printer, g, notice, GraphicsMode::kEga,
           [&](GraphicsScreen& s) { drawn_on = s.picture(); });
  EXPECT_EQ(screen.row_text(1), std::string(80, ' '));  // the grid was cleared with the picture
  ASSERT_TRUE(drawn_on);
  EXPECT_EQ(testing::lit_pixels(*drawn_on), 0) << "the mode switch clears the notice";
  EXPECT_EQ(port.bytes, "\x12");
}

}  // namespace
}  // namespace tessera

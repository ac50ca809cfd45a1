// The graphics screen of a diagram program: the drawing model of canvas.h,
// shown to the user through the console while the program waits for a key.
//
// Contract:
// - While a graphics mode is set, the text screen's character grid is the
//   grid over the picture: whatever the program writes on the text screen
//   (print_at here, or the text statements and line input of the shell)
//   is painted into the raster, and a line end on row 24 scrolls text and
//   picture together.  Switching the mode clears both.
// - Every key wait in a graphics mode (wait_key here, or any wait of the
//   shell's keyboard) hands the current picture to the console, which
//   shows it as sixel graphics or writes it as a PNG file, or headless writes
//   picture-N.png and picture-N.svg.  F12 and PrtSc are the print-screen
//   key: each writes the picture as the next HARDCOPY-NNN.PNG, .SVG and .PDF
//   in the hardcopy directory, the console is told (Console::tell) and the
//   wait goes on.  The picture stays on the console until the next set_mode.
// - In text mode wait_key is a plain key wait and nothing is painted.
#pragma once

#include <string>

#include "shell/keyboard.h"
#include "platform/keys.h"
#include "shell/screen.h"
#include "canvas/canvas.h"
#include "platform/drives.h"

namespace tessera {

class GraphicsScreen : public Canvas, private GridObserver, private WaitHook {
 public:
  // Hardcopies go to `hardcopy_directory` of `drives`.
  GraphicsScreen(Keyboard& keyboard, Drives& drives, std::string hardcopy_directory = ".")
      : keyboard_(keyboard), drives_(drives), hardcopy_directory_(std::move(hardcopy_directory)) {}
  ~GraphicsScreen() override;
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

  void set_mode(GraphicsMode mode) override;
  Key wait_key();

  // The text goes through the text screen, whose grid this screen paints.
  void clear() override;
  void print_at(int row, int column, std::string_view text, bool line_end) override;
  void print(std::string_view text, bool line_end) override;
  TextCursor text_cursor() const override;

  // The file of the last hardcopy written ("" before the first).
  const std::string& last_hardcopy() const { return last_hardcopy_; }

 private:
  void cell_changed(int row, int column, unsigned char ch) override;
  void rows_scrolled() override;
  void cleared() override;
  void before_wait() override;
  bool take_key(Key key) override;
  void attach(bool on);

  Keyboard& keyboard_;
  Drives& drives_;
  std::string hardcopy_directory_;
  std::string last_hardcopy_;
  bool attached_ = false;
};

}  // namespace tessera

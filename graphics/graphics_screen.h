// The graphics screen of a diagram program: the drawing model of canvas.h,
// shown to the user through the console while the program waits for a key.
//
// Contract:
// - set_mode(kText) returns the console to the text screen; a graphics mode
//   starts a fresh picture (see Canvas::set_mode).
// - wait_key, in a graphics mode, hands the current picture to the console
//   (which shows it as sixel graphics or writes it as a PNG file, or headless
//   writes picture-N.png) and waits for one key.  F12 and PrtSc are the
//   print-screen key: each writes the picture as the next HARDCOPY-NNN.PNG in
//   the hardcopy directory and the wait goes on.  Any other key is returned,
//   nothing is echoed, and the picture stays on the console until the next
//   set_mode.  In text mode wait_key is a plain key wait.
#pragma once

#include <string>

#include "framework/keyboard.h"
#include "framework/platform/keys.h"
#include "graphics/canvas.h"

namespace tessera {

class GraphicsScreen : public Canvas {
 public:
  explicit GraphicsScreen(Keyboard& keyboard, std::string hardcopy_directory = ".")
      : keyboard_(keyboard), hardcopy_directory_(std::move(hardcopy_directory)) {}

  void set_mode(GraphicsMode mode) override;
  Key wait_key();

  // The file of the last hardcopy written ("" before the first).
  const std::string& last_hardcopy() const { return last_hardcopy_; }

 private:
  Keyboard& keyboard_;
  std::string hardcopy_directory_;
  std::string last_hardcopy_;
};

}  // namespace tessera

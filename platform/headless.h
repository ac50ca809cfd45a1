// The headless console: keys come from a key script and nothing is drawn on a
// terminal.  Each wait appends the text screen to the --screen file and, while
// a picture is set, writes it as picture-N.png and picture-N.svg into the
// --pictures directory.  What the program wrote is told on standard error.
// When the script has no key left for a wait, the console throws
// ExitProgram{3} after writing that snapshot.  A <CTRL-C> that a wait meets
// ends the program by the interrupt signal, as Ctrl+C in a terminal does; one
// that is the next key when a computation starts catching it is taken by the
// computation instead.  A computation that starts catching Ctrl+C when the
// script has no key left is stopped at once, as at Ctrl+C, so one that loops
// for ever cannot hold the program: the next wait ends it with status 3.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"

namespace tessera {

// The screen as 25 lines of UTF-8 text, trailing blanks cut, each ended by "\n".
std::string screen_text(const Cells& cells);

class HeadlessConsole : public Console {
 public:
  // Throws std::runtime_error with a one-line message when the screen file
  // cannot be written or the pictures directory is not a writable directory.
  HeadlessConsole(std::vector<Key> keys, std::string screen_file = {}, std::string pictures_dir = {});

  Key wait_key(const Cells& screen, CursorPos cursor) override;
  void show(const Cells&, CursorPos) override {}
  void beep() override { ++beeps; }
  void set_picture(const Picture* picture) override;
  void tell(std::string_view line) override;

  int beeps = 0;

 private:
  void catching_changed(bool on) override;

  std::vector<Key> keys_;
  std::size_t next_ = 0;
  std::string screen_file_;
  std::string pictures_dir_;
  int screens_ = 0;
  int pictures_ = 0;
  std::optional<Picture> picture_;
};

}  // namespace tessera

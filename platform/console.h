// The console: what the programs see of the screen and the keyboard.  Two
// implementations stand behind it: the ncursesw terminal and the headless key
// script (--keys).  The shell owns the screen model (the 25 x 80 cells); a
// console only shows it and delivers keys.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/keys.h"
#include "core/picture.h"

namespace tessera {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// One character cell: a code page 437 byte and whether it is in reverse colours.
struct Cell {
  std::uint8_t ch = ' ';
  bool reverse = false;
  bool operator==(const Cell&) const = default;
};

// The text screen as cells, row 0 at the top.
using Cells = std::array<std::array<Cell, kColumns>, kRows>;

// Where the text cursor stands (0-based), so the terminal can show it.
struct CursorPos {
  int row = 0;
  int column = 0;
};

// Thrown by a console when the program must end at once with an exit status
// (the headless key script ran out: status 3).  The program's main catches it;
// the common error handler never does.
struct ExitProgram {
  int status;
};

class Console {
 public:
  virtual ~Console() = default;

  // Shows the screen (or the picture, while one is set) and blocks until a key
  // arrives; an idle program uses no CPU.  Keys come raw: the keyboard layer of
  // the shell applies Caps Lock.  May throw ExitProgram.
  virtual Key wait_key(const Cells& screen, CursorPos cursor) = 0;

  // Shows the screen without waiting (progress lines).  A headless console
  // ignores it.
  virtual void show(const Cells& screen, CursorPos cursor) = 0;

  virtual void beep() = 0;

  // While a picture is set, waits show the picture instead of the text screen
  // (headless: each wait writes it as picture-N.png and picture-N.svg when
  // --pictures is given).
  // The console keeps its own copy; call again after drawing more.  nullptr
  // returns to the text screen, which is drawn anew.
  virtual void set_picture(const Picture* picture) = 0;

  // One line saying what the program wrote ("13 pages printed to LPT1.PRN",
  // "HARDCOPY-003.PNG, .SVG, .PDF written"), told outside the 25 x 80 screen
  // and never in a snapshot or a picture: a terminal shows it in its window
  // title and on the row below the screen where it has one; headless it goes
  // to standard error.
  virtual void tell(std::string_view) {}

  // Ctrl+C during a computation that may never end by itself (a subroutine
  // that loops by its own jumps).  From catch_interrupt(true) until
  // catch_interrupt(false), Ctrl+C does not end the program: it sets the flag
  // that interrupted() returns, which the computation reads as it goes (a
  // signal handler sets it, so reading it costs no call).  Anywhere else
  // Ctrl+C ends the program as the terminal's interrupt signal does.  Each
  // call clears the flag.  Headless, a <CTRL-C> that is the next key of the
  // script when catching starts is taken at once: it was typed while the
  // computation ran.
  void catch_interrupt(bool on) {
    interrupted_.store(false);
    catching_changed(on);
  }
  const std::atomic<bool>& interrupted() const { return interrupted_; }

 protected:
  // What a console does when catching starts or ends; by default nothing
  // (no Ctrl+C ever arrives).
  virtual void catching_changed(bool) {}
  std::atomic<bool> interrupted_{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
};

}  // namespace tessera

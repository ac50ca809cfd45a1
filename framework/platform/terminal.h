// The terminal console: ncursesw draws the 25 x 80 screen model at the top-left
// of the terminal, green on black (reverse: black on green), code page 437
// shown as Unicode.  Keys arrive through keypad mode with a short Esc delay.
// Pictures are shown as sixel graphics when the terminal can (or
// TESSERA_GRAPHICS=sixel); else the picture is written to a PNG file, and the
// terminal shows the text of its character grid with a line naming the file.
// The terminal is restored on every way out, signals included.  While a
// computation catches Ctrl+C (Console::catch_interrupt), the interrupt signal
// only sets its flag; the handler that was in place before comes back after.
#pragma once

#include <signal.h>

#include <optional>
#include <string>

#include "framework/platform/console.h"

namespace tessera {

class TerminalConsole : public Console {
 public:
  // Throws std::runtime_error when there is no usable terminal.
  TerminalConsole();
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  Key wait_key(const Cells& screen, CursorPos cursor) override;
  void show(const Cells& screen, CursorPos cursor) override;
  void beep() override;
  void set_picture(const Picture* picture) override;

 private:
  void catching_changed(bool on) override;
  void draw(const Cells& screen, CursorPos cursor);
  void present_picture(const Cells& screen, CursorPos cursor);
  void probe_graphics();
  bool too_small() const;

  std::optional<Picture> picture_;
  bool picture_shown_ = false;
  bool probed_ = false;
  bool sixel_ = false;
  int pixel_width_ = 0;
  int pixel_height_ = 0;
  bool catching_ = false;
  struct sigaction saved_interrupt_ {};  // the handler before catching
};

// Restores the terminal if a TerminalConsole is active; safe to call twice.
void restore_terminal();

}  // namespace tessera

// The terminal console: ncursesw draws the 25 x 80 screen model at the top-left
// of the terminal, green on black (reverse: black on green), code page 437
// shown as Unicode.  Keys arrive through keypad mode with a short Esc delay.
// Pictures are shown as sixel graphics when the terminal can (or
// TESSERA_GRAPHICS=sixel); else the picture is written to a PNG file, and the
// terminal shows the text of its character grid with a line naming the file.
// What the program wrote is told in the window title and on the row below
// the screen model when the terminal has one.  The terminal is restored on
// every way out, signals included.  While a
// computation catches Ctrl+C (Console::catch_interrupt), the interrupt signal
// only sets its flag; the handler that was in place before comes back after.
#pragma once

#include <signal.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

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
  void tell(std::string_view line) override;

 private:
  void catching_changed(bool on) override;
  void draw(const Cells& screen, CursorPos cursor);
  void present_picture(const Cells& screen, CursorPos cursor);
  void probe_graphics();
  bool too_small() const;
  // The rows below the screen model: the last notice, then `lines`.
  void draw_below(const std::vector<std::string>& lines = {});

  std::string notice_;  // the last line told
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
// SIGINT, SIGTERM, SIGHUP and SIGQUIT restore it too (settings, cursor,
// attributes, the normal screen) and then end the program with the signal.
// A terminal that goes away without a hang-up signal (end of input, or an
// error on every read) ends the program as a hang-up does.
void restore_terminal();

// The terminal's pixel area from its answer to the sixel graphics area query,
// "ESC [ ? 2 ; 0 ; W ; H S"; nullopt for any other answer, a failure status,
// an area of 0 or a number of more than 5 digits.
struct PixelArea {
  int width = 0;
  int height = 0;
};
std::optional<PixelArea> parse_sixel_area_reply(std::string_view reply);
// The largest pixel area, either way, that pictures are scaled to.
inline constexpr int kMaxPixelArea = 8192;

// The lines of a message laid out for a window of `columns` by `rows`: each
// paragraph starts a line, words are wrapped at blanks (a word wider than
// the window is cut), and lines beyond `rows` are left out.
std::vector<std::string> fit_message(const std::vector<std::string>& paragraphs, int columns, int rows);

}  // namespace tessera

// The keyboard and the dialogue primitives every program uses: key waits with
// the emulated Caps Lock, yes/no questions, and line input with a prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "core/numbers.h"
#include "shell/printer.h"
#include "shell/screen.h"

namespace tessera {

// Joins every key wait while it is set: the graphics screen uses it to show
// its picture at each wait and to take the print-screen key for a hardcopy.
class WaitHook {
 public:
  virtual ~WaitHook() = default;
  virtual void before_wait() = 0;
  // True when the key is taken here and the wait goes on.
  virtual bool take_key(Key key) = 0;
};

class Keyboard {
 public:
  Keyboard(Console& console, Screen& screen) : console_(console), screen_(screen) {}

  // Sends what the printer holds back, shows the screen (or the picture) and
  // blocks for one key: nothing printed is left waiting while the user is.
  // While Caps Lock is on, letters arrive as capitals; the Caps Lock key
  // itself only toggles it.
  Key wait();
  void wait_any() { (void)wait(); }
  // Reads keys until exactly "Y" or "N"; true for "Y".
  bool yes_no();
  // Reads keys until one of `choices` (plain characters) arrives.
  char choose(std::string_view choices);

  void set_caps_lock(bool on) { caps_ = on; }
  // nullptr: no hook.
  void set_wait_hook(WaitHook* hook) { hook_ = hook; }
  // The printer flushed before every wait; nullptr: none.
  void set_printer(Printer* printer) { printer_ = printer; }
  bool caps_lock() const { return caps_; }

  Console& console() { return console_; }
  Screen& screen() { return screen_; }

 private:
  Console& console_;
  Screen& screen_;
  bool caps_ = true;
  WaitHook* hook_ = nullptr;
  Printer* printer_ = nullptr;
};

enum class PromptForm { kNormal, kExact };  // normal adds "? " to the prompt

// Line input: shows the prompt (plus "? " in the normal form), echoes the typed
// line with Backspace editing, ends on Enter.  With `stay_on_line` the cursor
// stays on the row after Enter; otherwise it goes to column 1 of the next row.
// Returns the line without leading and trailing blanks.
std::string read_line(Keyboard& kb, std::string_view prompt, PromptForm form = PromptForm::kNormal,
                      bool stay_on_line = false);

// A number answer: an empty line gives 0; a line that is not a number is asked
// again ("?Redo from start").
float read_number(Keyboard& kb, std::string_view prompt, PromptForm form = PromptForm::kNormal,
                  bool stay_on_line = false);


}  // namespace tessera

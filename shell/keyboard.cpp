/*
 * Waits for keys and builds the choices, line input and number input on that one wait, so the
 * printer flush, the hook and Caps Lock act the same in all of them. Number input repeats line
 * input until the answer parses.
 */
#include "shell/keyboard.h"
#include "core/text.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace tessera {

Key Keyboard::wait() {
  if (printer_) printer_->flush();
  if (hook_) hook_->before_wait();
  for (;;) {
    Key k = console_.wait_key(screen_.cells(), screen_.cursor());
    // The hook sees the key before Caps Lock acts on it. A key it takes restarts the loop without
    // a second before_wait.
    if (hook_ && hook_->take_key(k)) continue;
    if (k == keys::kCapsLock) {
      caps_ = !caps_;
      continue;
    }
    // Only a to z are raised ('a', 97, becomes 65); capitals stay capitals.
    if (caps_ && !k.is_extended() && k.code >= 'a' && k.code <= 'z') k = Key::ch(static_cast<unsigned char>(k.code - 32));
    return k;
  }
}

bool Keyboard::yes_no() { return choose("YN") == 'Y'; }

// The match is exact in case, so a typed y answers "Y" only while Caps Lock is on.
char Keyboard::choose(std::string_view choices) {
  for (;;) {
    Key k = wait();
    if (k.is_extended()) continue;
    for (char c : choices)
      if (k.code == static_cast<unsigned char>(c)) return c;
  }
}

std::string read_line(Keyboard& kb, std::string_view prompt, PromptForm form, bool stay_on_line) {
  Screen& s = kb.screen();
  s.print(prompt);
  if (form == PromptForm::kNormal) s.print("? ");
  std::string line;
  for (;;) {
    Key k = kb.wait();
    if (k == keys::kEnter) break;
    if (k == keys::kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      // Step back over the character, wrapping to the previous row when needed.
      int row = s.row(), col = s.column();
      // After the last column is filled the cursor may stand past it; the step back must then land
      // on kColumns.
      if (col > kColumns) col = kColumns + 1;
      if (col > 1) {
        --col;
      } else if (row > 1) {
        --row;
        col = kColumns;
      }
      s.locate(row, col);
      s.put_char(' ');
      // Writing the blank moved the cursor, so it is set back again.
      s.locate(row, col);
      continue;
    }
    if (k.is_extended() || k.code < 32 || line.size() >= 254) continue;
    line += static_cast<char>(k.code);
    s.put_char(static_cast<unsigned char>(k.code));
  }
  if (!stay_on_line) s.line_end();
  return trimmed(line);
}

float read_number(Keyboard& kb, std::string_view prompt, PromptForm form, bool stay_on_line) {
  for (;;) {
    // The line is held open until the answer is known to be a number; only a rejected one must end
    // the row here.
    std::string answer = read_line(kb, prompt, form, true);
    if (std::optional<float> v = parse_number(answer)) {
      if (!stay_on_line) kb.screen().line_end();
      return *v;
    }
    kb.screen().line_end();
    kb.screen().print_line("?Redo from start");
  }
}

}  // namespace tessera

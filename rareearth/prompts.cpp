/*
 * Each call looks at the current graphics mode and goes either to the text screen or to the
 * character grid. On the grid, read_number repeats the prompt until parse_number accepts the line
 * that read_grid_line collected and echoed.
 */
#include "rareearth/prompts.h"

#include <string>

namespace tessera::rareearth {

void Prompts::cls() {
  if (on_grid())
    graphics_.clear();
  else
    keyboard_.screen().cls();
}

void Prompts::print_line(std::string_view text) {
  if (on_grid())
    graphics_.print(text, true);
  else
    keyboard_.screen().print_line(text);
}

float Prompts::read_number(std::string_view prompt) {
  if (!on_grid()) return tessera::read_number(keyboard_, prompt);
  for (;;) {
    graphics_.print(prompt, false);
    graphics_.print("? ", false);
    if (std::optional<float> v = parse_number(read_grid_line())) {
      graphics_.print("", true);
      return *v;
    }
    graphics_.print("", true);
    graphics_.print("?Redo from start", true);
  }
}

// The typed line, echoed into the character grid; the picture is shown at
// every key wait.
std::string Prompts::read_grid_line() {
  std::string line;
  for (;;) {
    const Key k = graphics_.wait_key();
    if (k == keys::kEnter) return line;
    if (k == keys::kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      TextCursor c = graphics_.text_cursor();
      if (c.column > 1) {
        // A cursor past the right edge counts as column 81, so the blank falls on column 80.
        c.column = std::min(c.column, 81) - 1;
      } else if (c.row > 1) {
        --c.row;
        c.column = 80;
      }
      graphics_.print_at(c.row, c.column, " ", false);
      // The empty print puts the cursor back on the erased cell.
      graphics_.print_at(c.row, c.column, "", false);
      continue;
    }
    // At 254 characters further text is ignored, while Enter and Backspace, tested above, still
    // work.
    if (k.is_extended() || k.code < 32 || line.size() >= 254) continue;
    line += static_cast<char>(k.code);
    graphics_.print(line.substr(line.size() - 1), false);
  }
}

}  // namespace tessera::rareearth

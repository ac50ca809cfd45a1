// Where the questions of the output block appear: on the text screen, or in
// the character grid of the graphics screen when a graphics mode is set (the
// EGA build asks its chondrite and rock values there).  The same statements
// serve both: clear, lines of text, and number input in the normal form.
#pragma once

#include <string_view>

#include "framework/keyboard.h"
#include "graphics/graphics_screen.h"

namespace tessera::rareearth {

class Prompts {
 public:
  Prompts(Keyboard& keyboard, GraphicsScreen& graphics) : keyboard_(keyboard), graphics_(graphics) {}

  void cls();
  void print_line(std::string_view text = {});
  // A number answer: "? " after the prompt, Backspace editing, Enter; an
  // empty line gives 0 and a line that is not a number is asked again.
  float read_number(std::string_view prompt);

 private:
  bool on_grid() const { return graphics_.mode() != GraphicsMode::kText; }
  std::string read_grid_line();

  Keyboard& keyboard_;
  GraphicsScreen& graphics_;
};

}  // namespace tessera::rareearth

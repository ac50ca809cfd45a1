// The sequence around every plot of a diagram program:
//   1. the screen is cleared and the program's hardcopy notice written, as
//      many times as the program repeats it (it scrolls by; the switch of
//      step 3 clears it);
//   2. printer end: the byte 18, returning the printer to normal pitch after
//      the condensed tables;
//   3. CGA graphics, and then EGA graphics for an EGA picture;
//   4. the program draws;
//   5. the picture stays until a key is pressed (the print-screen key makes a
//      hardcopy meanwhile, see graphics_screen.h);
//   6. text mode.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "shell/printer.h"
#include "shell/screen.h"
#include "graphics/graphics_screen.h"

namespace tessera {

struct PlotNotice {
  // Written one after another, each followed by a line end; {"ADJUST ...", ""}
  // is the notice followed by an empty line.
  std::vector<std::string> lines;
  int repeat = 1;
  // Written into the character grid of the graphics screen that is already set
  // (and cleared first) instead of on the text screen, which then stays as it is.
  bool on_graphics_grid = false;
  // Step 2; a program that printed no condensed tables leaves the printer be.
  bool printer_end = true;
};

// The caption of a program's pictures in the paper style (vector.h): the
// program, the data file and, where given, what the values drawn are, such
// as "KVLANTHE, A:REE.DAT, chondrite-normalized (default values)".
std::string picture_caption(std::string_view program, std::string_view data_file, std::string_view values = {});

// Runs steps 1 to 6 with `draw` as step 4 and returns the key of step 5.  On
// the text screen, step 1 first returns the display to text mode.
Key run_plot(Screen& screen, Printer& printer, GraphicsScreen& graphics, const PlotNotice& notice,
             GraphicsMode mode, const std::function<void(GraphicsScreen&)>& draw);

}  // namespace tessera

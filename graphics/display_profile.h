// A display profile: everything in which the EGA build and the CGA build of a
// diagram program differ.  The program code is the same for both; each main()
// hands it one profile.
#pragma once

#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace tessera {

struct DisplayProfile {
  std::string name;                   // program name of the title line
  std::vector<std::string> reminder;  // print-screen reminder at start-up
  // The screen the output block switches to; its questions appear there.
  GraphicsMode output_screen;
  GraphicsMode plot_mode;  // the mode of the diagram
  int decade;              // pixels per decade of the logarithmic axis
  int baseline;            // y of the value 1 (4 decades below the top)
  std::string left_edge;   // tick-and-step strings of the frame
  std::string right_edge;
  std::string bottom_edge;
  float marker_radius;  // horizontal, pixels
  int one_label_row;    // text row of the decade label "1"
  std::string source_prompt;  // the program's own question of the run options
};

}  // namespace tessera

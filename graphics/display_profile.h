// A display profile: everything in which the EGA build and the CGA build of a
// diagram program differ.  The program code is the same for both; each main()
// hands it one profile.
#pragma once

#include <string>
#include <vector>

#include "canvas/canvas.h"

namespace tessera {

// A text of the character grid over the picture.  Labels on the lowest rows
// are written without a line end, which would scroll the picture up.
struct GridLabel {
  std::string text;
  int row = 1;
  int column = 1;
  bool line_end = true;
};

struct DisplayProfile {
  std::string name;                   // program name of the title line
  std::vector<std::string> reminder;  // print-screen reminder at start-up
  // The screen the output block switches to; its questions appear there.
  GraphicsMode output_screen;
  GraphicsMode plot_mode;  // the mode of the diagram
  int frame_top = 0;       // y of the frame's top-left corner (x is 100)
  int decade;              // pixels per decade of the logarithmic axis
  int baseline;            // y of the value 1
  std::string left_edge;   // tick-and-step strings of the frame
  std::string right_edge;
  std::string bottom_edge;
  float marker_radius;  // horizontal, pixels
  // The values of the decades beside the left edge, at their text cells.
  std::vector<GridLabel> decade_labels;
  std::string source_prompt = {};  // the program's own question of the run options
};

}  // namespace tessera

// The fit plot of the regression program on the graphics layer: the frame of
// the window the user typed, tick marks 10 pixels long inward from the left
// and bottom edges, every point alike, the fitted line through the X tick
// positions and the equation on row 25.
//
// Tick marks and the line use the positions of regression::ticks.  A spacing
// of 0 marks only the starting value, and the fitted line then runs straight
// from the starting to the final X; a spacing so fine that more than
// kMaxTicks marks would be needed marks nothing on that axis, the line again
// running from the starting to the final X; a spacing that leads away from
// the final value marks nothing and, on the X axis, draws no line.
#pragma once

#include <span>

#include "canvas/canvas.h"
#include "regression/regression.h"

namespace tessera::regression {

struct PlotRange {
  float start = 0, spacing = 0, final = 0;
};

struct PlotAxes {
  PlotRange x, y;
};

// The colour of the plot: 1 on CGA, 14 on EGA.
int plot_colour(GraphicsMode mode);

// Draws on `g`, already in CGA or EGA mode: viewport (100,20)-(540,180) on
// CGA, (100,20)-(540,320) on EGA; the window from (X0,Y0) to (X1,Y1), which
// must have width and height.
void draw_fit(Canvas& g, const PlotAxes& axes, std::span<const stacklang::Point> points, const Fit& fit);

}  // namespace tessera::regression

// The rhombic Di-Ol-Sil diagram: the Di-Ol-Sil triangle on the right and the
// Di-Ol-(-Sil) triangle on the left, the diagonal OL-DI between them, a tick
// under EN, the points of the run and the corner labels.  Drawn on a canvas
// already set to CGA graphics and cleared; the window of the diagram units
// is set here.
#pragma once

#include <vector>

#include "canvas/canvas.h"
#include "projection/projection.h"

namespace tessera::projection {

// The window of the diagram: (-10, -10) to (185, 135), y growing upward.
inline constexpr Point kWindowLow{-10, -10};
inline constexpr Point kWindowHigh{185, 135};

void draw_diagram(Canvas& g, const std::vector<Point>& points);

}  // namespace tessera::projection

// The multi-element diagram: normalized values on a logarithmic axis from
// 0.1 to 1000 against the 19 elements, one polyline per analysis, drawn on a
// canvas already set to the profile's graphics mode.
#pragma once

#include <vector>

#include "canvas/canvas.h"
#include "spider/profile.h"
#include "spider/spider.h"

namespace tessera::spider {

// Draws the frame, the element labels (an element's label where
// `label_values` holds more than the absent limit, two blanks elsewhere), the
// decade labels and one polyline per entry of `series`.  Every element,
// Rb included, is drawn only where it is present; each polyline starts at its
// first element present and bridges the absent ones.
void draw_diagram(Canvas& g, const DisplayProfile& p, const std::vector<SpiderValues>& series,
                  const SpiderValues& label_values);

}  // namespace tessera::spider

// The rare-earth-element diagram: normalized values on a logarithmic axis from
// 0.1 to 10000 against the elements spaced by atomic number, one polyline per
// analysis, drawn on a canvas already set to the profile's graphics mode.
#pragma once

#include <vector>

#include "canvas/canvas.h"
#include "rareearth/profile.h"
#include "rareearth/ree.h"

namespace tessera::rareearth {

// The x pixel of element i.
inline float element_x(int i) { return 100.0f + 30.0f * static_cast<float>(kTable[i].position); }

// Draws the frame, the element labels (an element's label where
// `label_values` holds more than the absent limit, two blanks elsewhere), the
// decade labels and one polyline per entry of `series`.  La is tested like
// every other element: each polyline starts at the first element present (an
// absent or below-detection La is not drawn), an absent element is bridged,
// and an analysis with none present draws nothing.
void draw_diagram(Canvas& g, const DisplayProfile& p, const std::vector<ReeValues>& series,
                  const ReeValues& label_values);

}  // namespace tessera::rareearth

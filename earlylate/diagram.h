// The early/late ratio diagram: a frame without a top edge from the ratio 0
// to 3, the ratio-1 line across it, the element labels on rows 24 and 25 and
// one open bar per present element rising from the ratio-1 line (early
// richer) or hanging from it (late richer).  Drawn on a canvas already set to
// EGA graphics.
#pragma once

#include "earlylate/earlylate.h"
#include "canvas/canvas.h"

namespace tessera::earlylate {

void draw_diagram(Canvas& g, const Bars& bars);

}  // namespace tessera::earlylate

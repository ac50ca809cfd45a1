#include "earlylate/diagram.h"

namespace tessera::earlylate {

void draw_diagram(Canvas& g, const Bars& bars) {
  // Left edge with ticks into the frame at the ratios 3 and 2, the ratio-1
  // line across the whole frame, the tick at 0; the bottom edge with a tick
  // at every bar centre; the right edge with ticks back up to the ratio 3.
  g.move_to(14, 30);
  for (int i = 0; i < 2; ++i) g.draw_strokes("NR6;D97;");
  g.draw_strokes("NR608;D97;");
  g.draw_strokes("NR6");
  for (int i = 0; i < 38; ++i) g.draw_strokes("NU3;R16;");
  for (int i = 0; i < 3; ++i) g.draw_strokes("NL6;U97;");
  g.draw_strokes("NL6");

  // Without line ends: a line end on row 24 would move the picture up.
  for (int i = 0; i < kElements; ++i)
    g.print_at(kTable[i].label_row, kTable[i].label_column, bars[i].present ? kTable[i].symbol : "  ", false);
  g.print_at(3, 1, "3", true);
  g.print_at(9, 1, "2", true);
  g.print_at(16, 1, "1", true);
  g.print_at(23, 1, "0", true);

  // One polyline along the ratio-1 line, with a bar in the slot of every
  // present element; an absent element's slot is only baseline.
  g.move_to(14, kRatioOneY);
  for (int i = 0; i < kElements; ++i) {
    const Bar& b = bars[i];
    if (b.present) {
      if (i == 0) g.line_to(bar_left(i), kRatioOneY);
      g.line_to(bar_left(i), b.top);
      // The circle leaves the current point at its centre, so the bar's top
      // becomes a stroke from the centre to the right edge.
      if (b.no_change) g.circle(bar_centre(i), kRatioOneY, kMarkerRadius);
      g.line_to(bar_right(i), b.top);
      g.line_to(bar_right(i), kRatioOneY);
    }
    g.line_to(slot_end(i), kRatioOneY);
  }
}

}  // namespace tessera::earlylate

#include "rareearth/diagram.h"

#include "framework/mbf.h"

namespace tessera::rareearth {

void draw_diagram(Canvas& g, const DisplayProfile& p, const std::vector<ReeValues>& series,
                  const ReeValues& label_values) {
  // The frame, without a top edge: ticks to the left at every decade, up at
  // every element position, to the right at every decade.
  g.move_to(100, 0);
  for (int i = 0; i < 5; ++i) g.draw_strokes(p.left_edge);
  g.draw_strokes("NL6");
  for (int i = 0; i < 14; ++i) g.draw_strokes(p.bottom_edge);
  for (int i = 0; i < 5; ++i) g.draw_strokes(p.right_edge);
  g.draw_strokes("NR6");

  for (int i = 0; i < kElements; ++i)
    g.print_at(25, kTable[i].label_column, elements::is_abundance(label_values[i]) ? kTable[i].symbol : "  ", false);

  g.print_at(1, 7, "10000", true);
  g.print_at(5, 8, "1000", true);
  g.print_at(10, 9, "100", true);
  g.print_at(15, 10, "10", true);
  g.print_at(p.one_label_row, 11, "1", true);
  g.print_at(24, 10, "0.1", false);

  for (const ReeValues& v : series) {
    const float la = log_axis_y(v[0], p.decade, p.baseline);
    g.plot_point(element_x(0), la);
    g.circle(element_x(0), la, p.marker_radius);
    for (int i = 1; i < kElements; ++i) {
      if (!elements::is_abundance(v[i])) continue;
      const float y = log_axis_y(v[i], p.decade, p.baseline);
      g.line_to(element_x(i), y);
      g.circle(element_x(i), y, p.marker_radius);
    }
  }
}

}  // namespace tessera::rareearth

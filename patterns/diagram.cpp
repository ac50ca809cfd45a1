/*
 * Draws the parts of a pattern diagram on a Canvas. The frame is one continuous path of stroke
 * commands, so each edge starts where the last one ended.
 */
#include "patterns/diagram.h"

namespace tessera::patterns {

void draw_frame(Canvas& g, const DisplayProfile& p, const PatternAxes& axes) {
  g.move_to(100, static_cast<float>(p.frame_top));
  for (int i = 0; i < axes.decades; ++i) g.draw_strokes(p.left_edge);
  // The loop ticks before each step down, so the bottom corner still needs its tick: three decades
  // make four ticks.
  g.draw_strokes("NL6");
  for (int i = 0; i < axes.bottom_steps; ++i) g.draw_strokes(p.bottom_edge);
  for (int i = 0; i < axes.decades; ++i) g.draw_strokes(p.right_edge);
  g.draw_strokes("NR6");
}

// `values` needs an entry for each element of the axes; the index is not checked.
void draw_element_labels(Canvas& g, const PatternAxes& axes, std::span<const float> values) {
  for (std::size_t i = 0; i < axes.elements.size(); ++i)
    g.print_at(25, axes.elements[i].label_column, elements::is_abundance(values[i]) ? axes.elements[i].symbol : "  ",
               false);
}

void draw_decade_labels(Canvas& g, const DisplayProfile& p) {
  for (const GridLabel& l : p.decade_labels) g.print_at(l.row, l.column, l.text, l.line_end);
}

void draw_polyline(Canvas& g, const DisplayProfile& p, const PatternAxes& axes, std::span<const float> values) {
  bool started = false;
  for (std::size_t i = 0; i < axes.elements.size(); ++i) {
    if (!elements::is_abundance(values[i])) continue;
    const float x = axes.elements[i].x;
    // With decade 40 and baseline 140, a value of 10 lies at y = 100.
    const float y = elements::log_axis_y(values[i], p.decade, p.baseline, axes.log_line);
    if (started)
      g.line_to(x, y);
    else
      g.plot_point(x, y);
    // The current point is the marker's centre afterwards, where the next line_to begins.
    g.circle(x, y, p.marker_radius);
    started = true;
  }
}

}  // namespace tessera::patterns

// The diagram of normalized element patterns: the values of each analysis on
// a logarithmic axis against the elements in diagram order, one polyline per
// analysis, inside a frame without a top edge.  The rare-earth and the
// multi-element diagrams are both drawn by this code; what differs between
// their EGA and CGA builds is in the display profile, what differs between
// the programs is in PatternAxes.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "elements/normalize.h"
#include "canvas/canvas.h"
#include "graphics/display_profile.h"

namespace tessera::patterns {

// One element of the diagram: its label on row 25 and its x pixel.
struct PatternElement {
  std::string_view symbol;
  int label_column;
  float x;
};

struct PatternAxes {
  std::span<const PatternElement> elements;  // in diagram order, from x = 100
  int decades;                               // intervals of the left and right edges
  int bottom_steps;                          // tick-and-step commands of the bottom edge
  int log_line;                              // statement location of a failing logarithm
};

// move_to the top-left corner (100, frame top); the left edge down with a
// tick to the left at every decade; the bottom edge with a tick up at every
// step; the right edge up with a tick to the right at every decade.
void draw_frame(Canvas& g, const DisplayProfile& p, const PatternAxes& axes);

// Row 25: each element's label where its value is an abundance (above the
// absent limit), two blanks elsewhere, each without a line end.
void draw_element_labels(Canvas& g, const PatternAxes& axes, std::span<const float> values);

void draw_decade_labels(Canvas& g, const DisplayProfile& p);

// The polyline of one analysis: at each element present a marker of the
// profile's radius, joined to the previous one, so the polyline starts at the
// first element present and an absent element is bridged.  Nothing is drawn
// for an analysis without any element present.
void draw_polyline(Canvas& g, const DisplayProfile& p, const PatternAxes& axes, std::span<const float> values);

// The whole diagram: frame, element labels from `label_values`, decade
// labels and one polyline per entry of `series`.
template <std::size_t N>
void draw_patterns(Canvas& g, const DisplayProfile& p, const PatternAxes& axes,
                   const std::vector<elements::Values<N>>& series, const elements::Values<N>& label_values) {
  draw_frame(g, p, axes);
  draw_element_labels(g, axes, label_values);
  draw_decade_labels(g, p);
  for (const elements::Values<N>& v : series) draw_polyline(g, p, axes, v);
}

}  // namespace tessera::patterns

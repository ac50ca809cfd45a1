/*
 * Draws the frame, ticks, points, fitted line and equation in one pass on a canvas whose mode is
 * already set. The mode picks viewport and colour, both viewport and window must stand before a
 * coordinate is mapped, and the X ticks are kept for the line.
 */
#include "regression/fit_plot.h"

#include <cmath>

namespace tessera::regression {

int plot_colour(GraphicsMode mode) { return mode == GraphicsMode::kCga ? 1 : 14; }

void draw_fit(Canvas& g, const PlotAxes& axes, std::span<const stacklang::Point> points, const Fit& fit) {
  const int colour = plot_colour(g.mode());
  if (g.mode() == GraphicsMode::kCga)
    g.set_viewport(100, 20, 540, 180);
  else
    g.set_viewport(100, 20, 540, 320);
  const PlotRange& ax = axes.x;
  const PlotRange& ay = axes.y;
  g.set_window(ax.start, ay.start, ax.final, ay.final);
  g.line(ax.start, ay.start, ax.final, ay.final, colour, true);

  // Pixel rows and columns round as whole numbers do, halves to even.
  const float p = std::nearbyint(g.map_coordinate(ay.start, Mapping::kYToPixel)) - 10;
  // Rows count downward, so 10 less is 10 pixels up into the frame; the row goes back to a window
  // Y because line_to takes window coordinates. On CGA with Y from 0 to 10, the bottom edge is row
  // 180, p is 170 and yt is 0.625.
  const float yt = g.map_coordinate(p, Mapping::kPixelToY);
  const Ticks tx = ticks(ax.start, ax.spacing, ax.final);
  for (int i = 0; i < tx.count; ++i) {
    g.plot_point(tx.at(i), ay.start, colour);
    g.line_to(tx.at(i), yt, colour);
  }
  const float q = std::nearbyint(g.map_coordinate(ax.start, Mapping::kXToPixel)) + 10;
  const float xt = g.map_coordinate(q, Mapping::kPixelToX);
  const Ticks ty = ticks(ay.start, ay.spacing, ay.final);
  for (int i = 0; i < ty.count; ++i) {
    g.plot_point(ax.start, ty.at(i), colour);
    g.line_to(xt, ty.at(i), colour);
  }

  for (const stacklang::Point& pt : points) g.plot_point(pt.x, pt.y, colour);

  auto y_of = [&](float x) { return fit.m * x + fit.b; };
  if (tx.spacing == 0 || tx.too_dense) {
    g.plot_point(ax.start, y_of(ax.start), colour);
    g.line_to(ax.final, y_of(ax.final), colour);
  } else {
    for (int i = 0; i < tx.count; ++i) {
      const float x = tx.at(i);
      if (i == 0)
        g.plot_point(x, y_of(x), colour);
      else
        g.line_to(x, y_of(x), colour);
    }
  }
  g.print_at(25, 1, plot_equation_row(fit), false);
}

}  // namespace tessera::regression

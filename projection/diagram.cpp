#include "projection/diagram.h"

namespace tessera::projection {

void draw_diagram(Canvas& g, const std::vector<Point>& points) {
  g.set_window(kWindowLow.x, kWindowLow.y, kWindowHigh.x, kWindowHigh.y);
  g.line(kNegativeSilVertex.x, kNegativeSilVertex.y, kOlVertex.x, kOlVertex.y);
  g.line_to(kSilVertex.x, kSilVertex.y);
  g.line_to(kDiVertex.x, kDiVertex.y);
  g.line_to(kNegativeSilVertex.x, kNegativeSilVertex.y);
  g.plot_point(kDiVertex.x, kDiVertex.y);
  g.line_to(kOlVertex.x, kOlVertex.y);
  g.plot_point(kEnTick.x, kEnTick.y);
  g.line_to(kEnTick.x, -2);

  for (const Point& p : points) g.plot_point(p.x, p.y);

  // After the points, without line ends (a line end on row 24 would move the
  // picture up): "EN" covers the tick under it and a point on it.
  g.print_at(6, 1, "-SIL", false);
  g.print_at(24, 25, "OL", false);
  g.print_at(24, 51, "EN", false);
  g.print_at(22, 77, "SIL", false);
  g.print_at(4, 52, "DI", false);
}

}  // namespace tessera::projection

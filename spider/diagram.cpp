#include "spider/diagram.h"

#include "patterns/diagram.h"

namespace tessera::spider {

namespace {

const std::array<patterns::PatternElement, kElements> kDiagramElements = [] {
  std::array<patterns::PatternElement, kElements> e{};
  for (int k = 0; k < kElements; ++k) e[k] = {kTable[k].symbol, kTable[k].label_column, element_x(k)};
  return e;
}();

// Four decades from 1000 down to 0.1 and eighteen steps from Rb to Yb.  An
// absent Rb has no logarithm and a marker Rb lies far below the frame, so Rb
// is tested like every other element.
const patterns::PatternAxes kAxes{kDiagramElements, 4, 18, kLogAxisLine};

}  // namespace

void draw_diagram(Canvas& g, const DisplayProfile& p, const std::vector<SpiderValues>& series,
                  const SpiderValues& label_values) {
  patterns::draw_patterns(g, p, kAxes, series, label_values);
}

}  // namespace tessera::spider

#include "rareearth/diagram.h"

#include "patterns/diagram.h"

namespace tessera::rareearth {

namespace {

const std::array<patterns::PatternElement, kElements> kDiagramElements = [] {
  std::array<patterns::PatternElement, kElements> e{};
  for (int i = 0; i < kElements; ++i) e[i] = {kTable[i].symbol, kTable[i].label_column, element_x(i)};
  return e;
}();

// Five decades from 10000 down to 0.1 and the fourteen position steps from La
// to Lu.
const patterns::PatternAxes kAxes{kDiagramElements, 5, 14, kLogAxisLine};

}  // namespace

void draw_diagram(Canvas& g, const DisplayProfile& p, const std::vector<ReeValues>& series,
                  const ReeValues& label_values) {
  patterns::draw_patterns(g, p, kAxes, series, label_values);
}

}  // namespace tessera::rareearth

/*
 * Places a value on a log10 axis as a y coordinate.
 */
#include "elements/normalize.h"

#include <cmath>

namespace tessera::elements {

float log_axis_y(float value, int decade, int baseline, int line) {
  const float decades = checked::log(value, line) / std::log(10.0f);
  // Larger values get smaller y: value 100, decade 50, baseline 300 gives 200.
  return decades * static_cast<float>(-decade) + static_cast<float>(baseline);
}

}  // namespace tessera::elements

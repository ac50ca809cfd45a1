/*
 * Checks whole_number against a table of values, limits and expected results.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace tessera {
namespace {

TEST(WholeNumber, RoundsHalvesToEvenAndRefusesWhatTheRangeCannotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int low, high;
    // Written {} in the table, this is nullopt: the value must be refused.
    std::optional<int> expected;
  };
  // The limits INT_MIN and INT_MAX show that widening the range by one is done in double and
  // cannot overflow; 2147483647.6 passes that wider test and is refused only after rounding.
  const Case cases[] = {
      {2.5, 0, 100, 2},           {3.5, 0, 100, 4},          {1.6, 0, 100, 2},
      {-0.4, 0, 100, 0},          {100.4, 0, 100, 100},      {100.5, 0, 100, 100},
      {100.6, 0, 100, {}},        {-0.6, 0, 100, {}},        {1e10, 0, 100, {}},
      {3e9, INT_MIN, INT_MAX, {}}, {-3e9, INT_MIN, INT_MAX, {}}, {2147483647.0, INT_MIN, INT_MAX, INT_MAX},
      {2147483647.6, INT_MIN, INT_MAX, {}}, {-2147483648.0, INT_MIN, INT_MAX, INT_MIN},
      {1e300, INT_MIN, INT_MAX, {}}, {inf, INT_MIN, INT_MAX, {}}, {-inf, INT_MIN, INT_MAX, {}},
      {std::nan(""), INT_MIN, INT_MAX, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(whole_number(c.value, c.low, c.high), c.expected) << c.value;
}

}  // namespace
}  // namespace tessera

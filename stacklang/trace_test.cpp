/*
 * Compares trace_line with exact strings, blanks included, for ordinary, blank, negative and
 * oversized steps.
 */
#include "stacklang/trace.h"

#include <gtest/gtest.h>

namespace tessera::stacklang {
namespace {

TEST(Trace, LinesThroughTheTemplates) {
  struct Case {
    TraceStep step;
    const char* text;
  };
  // The last case overflows its fields: 1000 has four digits for three places, so % precedes it
  // and the line grows.
  const Case cases[] = {
      {{5, "c 2       ", 1, 2.0f}, "   5    c 2            1        2.0000000  "},
      {{0, "          ", 3, -0.5f}, "   0                   3       -0.5000000  "},
      {{12, "o SIN     ", 1, 5.2603082e-05f}, "  12    o SIN          1        0.0000526  "},
      {{1000, "          ", 1000, 1e8f}, " %1000                 %1000  %100000000.0000000  "},
  };
  for (const Case& c : cases) EXPECT_EQ(trace_line(c.step), c.text) << c.step.counter;
}

}  // namespace
}  // namespace tessera::stacklang

/*
 * Checks the stroke parser from both sides: texts with the exact strokes they must give, and texts
 * that must raise an illegal function call.
 */
#include "canvas/strokes.h"

#include <gtest/gtest.h>

#include "core/failure.h"

namespace tessera {
namespace {

TEST(StrokeString, ParsesCommandsOfTheDiagramFrames) {
  struct Case {
    const char* text;
    std::vector<Stroke> strokes;
  } cases[] = {
      {"NR608;D97;", {{1, 0, 608, true}, {0, 1, 97, false}}},
      {"NU3;R16;", {{0, -1, 3, true}, {1, 0, 16, false}}},
      {"NL6", {{-1, 0, 6, true}}},
      {"NL6;D66;", {{-1, 0, 6, true}, {0, 1, 66, false}}},
      {"NR6;U66;", {{1, 0, 6, true}, {0, -1, 66, false}}},
      {" u2 ;; l0", {{0, -1, 2, false}, {-1, 0, 0, false}}},
      {"", {}},
  };
  // The row " u2 ;; l0" covers trimming, lower case, a skipped empty command and a zero count,
  // which still yields a stroke.
  for (const Case& c : cases) EXPECT_EQ(StrokeString::parse(c.text).strokes, c.strokes) << c.text;
}

TEST(StrokeString, MalformedCommandIsAnIllegalFunctionCall) {
  // "NR6;D" fails only at its second command; "R123456" is one digit too long.
  for (const char* text : {"X5", "N", "R", "R-3", "RR3", "NR6;D", "R1.5", "R123456"}) {
    try {
      StrokeString::parse(text);
      ADD_FAILURE() << text << " parsed";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, error::kIllegalFunctionCall) << text;
    }
  }
}

}  // namespace
}  // namespace tessera

/*
 * Checks number reading, translation and operation decoding separately, each against literal
 * expected results. The number and decoding tests loop over tables of cases and print the
 * offending text on failure. The translation tests compare whole cell and table contents, then go
 * one entry past each table limit. No state is shared between the tests.
 */
#include "stacklang/subroutine.h"

#include <gtest/gtest.h>

namespace tessera::stacklang {
namespace {

TEST(ReadNumber, TheLanguagesNumberForm) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  // The cases run from plain forms through texts with no number to the two ends of the float
  // range. nullopt is expected only for overflow; underflow and missing numbers both give 0.
  const Case cases[] = {
      {"2       ", 2.0f},
      {"  -3.5  ", -3.5f},
      {"+.25", 0.25f},
      {"5.", 5.0f},
      {"1E2", 100.0f},
      {"1.5D-1", 0.15f},
      {"2e1X", 20.0f},
      {"12AB", 12.0f},
      {"9E", 9.0f},      // an exponent letter without digits ends the number
      {"1 2", 1.0f},     // a blank ends it too
      {"ABC", 0.0f},
      {"", 0.0f},
      {"-", 0.0f},
      {".", 0.0f},
      {"0.017453", 0.017453f},
      {"1E-50", 0.0f},   // below the smallest single
      {"0.0000000000000000000000000000000000000000000000000001", 0.0f},
      {"3.4E38", 3.4e38f},
      {"1E39", std::nullopt},
      {"-9E99", std::nullopt},
      {"1E300", std::nullopt},
      {"1E99999999999", std::nullopt},
      {"1E-99999999999", 0.0f},
  };
  // The comparison is exact, so each text must round to the same float as its literal, and an
  // expected nullopt must match an empty result.
  for (const Case& c : cases) EXPECT_EQ(read_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(Translate, CellsAndTables) {
  // Mixes the four known types with an unknown one and an empty line, both of which must get cell
  // 0 without shifting the numbering of the others.
  Translation t = translate({"d SIO2", "c 2.5", "o +", "n LOOP", "x junk", "", "d MGO", "c -1", "n END"});
  EXPECT_EQ(t.cells, (std::vector<int>{1001, 2001, 1, 3001, 0, 0, 1002, 2002, 3002}));
  EXPECT_EQ(t.data_names, (std::vector<std::string>{"SIO2 ", "MGO  "}));
  EXPECT_EQ(t.constants, (std::vector<float>{2.5f, -1.0f}));
  ASSERT_EQ(t.labels.size(), 2u);
  EXPECT_EQ(t.labels[0].name, "LOOP    ");
  // The label keeps its step number, 4, and not its place in the label table, which is 1.
  EXPECT_EQ(t.labels[0].step, 4);
  EXPECT_EQ(t.labels[1].step, 9);
  EXPECT_EQ(t.lines[5], "          ");
  EXPECT_EQ(t.lines[2], "o +       ");
  EXPECT_TRUE(t.runnable());
}

TEST(Translate, LimitsAreReportedWithTheirLine) {
  std::vector<std::string> lines(50, "d SIO2");
  lines.push_back("c 1E39");
  lines.push_back("d MGO");
  Translation t = translate(lines);
  ASSERT_EQ(t.issues.size(), 2u);
  EXPECT_EQ(t.issues[0].line, 51);
  EXPECT_EQ(t.issues[0].code, 6);
  EXPECT_EQ(t.issues[1].line, 52);
  EXPECT_EQ(t.issues[1].code, 9);
  EXPECT_FALSE(t.runnable());
  EXPECT_EQ(t.size(), 52);  // still every line, for the editor

  // Constants and labels have their own limits.
  Translation many_constants = translate(std::vector<std::string>(1000, "c 1"));
  // The limit is 999 constants, so only the 1000th raises an issue.
  ASSERT_EQ(many_constants.issues.size(), 1u);
  EXPECT_EQ(many_constants.issues[0].line, 1000);
  Translation many_labels = translate(std::vector<std::string>(1001, "n L"));
  ASSERT_EQ(many_labels.issues.size(), 1u);
  EXPECT_EQ(many_labels.issues[0].line, 1001);
}

TEST(DecodeOperation, SearchOrderAndForms) {
  // The first two names share their first three characters, so "GTABC" must take the earlier.
  // "GTAB" must skip both, because its third character is a blank, and find step 11.
  const std::vector<Label> labels = {{"ABCDEF  ", 7}, {"ABCXYZ  ", 9}, {"AB      ", 11}};
  struct Case {
    const char* word;
    Op op;
    int index = 0;
    int last = 0;
    float number = 0;
  };
  // Members left out default to 0 and are still checked, so a form must leave the fields it does
  // not use at 0. Several cases sit next to each other to pin the search order, such as "=ZIP" and
  // "=ZIPS".
  const Case cases[] = {
      {"=X", Op::kSetX},
      {"=BDL", Op::kIsBelowDetection},
      {"=ZIP", Op::kIsZip},
      {"=ZIPS", Op::kIsEqual, 0, 0, 0},  // not the word: an "=" test of 0
      {"=A", Op::kIsEqual, 0, 0, 0},
      {"=2.5", Op::kIsEqual, 0, 0, 2.5f},
      {">-1", Op::kIsGreater, 0, 0, -1},
      {"<1E3", Op::kIsLess, 0, 0, 1000},
      {"=9E99", Op::kFault, 6},
      {"*", Op::kMultiply},
      {"RM01+", Op::kRecallAdd, 1},
      {"RM50", Op::kRecall, 50},
      {"RM51", Op::kRecall, -1},
      {"RM-1", Op::kRecall, -1},
      {"RM.5", Op::kRecall, -1},
      {"RMAB", Op::kRecall, 0},
      {"SM07/", Op::kStoreDivide, 7},
      {"SM7/", Op::kStore, 7},  // the operator is position 5
      {"SM12X", Op::kStore, 12},
      {"LOG10", Op::kLog10},
      {"LOGX", Op::kNothing},
      {"LBRK", Op::kLineMode, 0},
      {"LOFF", Op::kLineMode, -1},
      {"COLR7", Op::kColour, 7},
      {"COLR", Op::kColour, 0},
      {"COLRX", Op::kColour, 0},
      {"SQU", Op::kMarker, 1},
      {"DOT", Op::kMarker, 0},
      {"DOTS", Op::kCopyValues, 0},  // "OT" reads 0: copies nothing
      {"D0105", Op::kCopyValues, 1, 5},
      {"D0299", Op::kCopyValues, 2, 50},
      {"D0503", Op::kCopyValues, 0},
      {"D6060", Op::kCopyValues, 0},
      {"CHAIN", Op::kChain},
      {"NM100", Op::kNormalize, 0, 0, 100},
      {"NM", Op::kNormalize, 0, 0, 0},
      {"GT005", Op::kGoToStep, 4},
      {"GT0", Op::kGoToStep, 0},
      {"GT1", Op::kGoToStep, 0},
      {"GT099", Op::kGoToStep, 98},  // past the end: the counter the jump leaves
      {"GT999", Op::kGoToStep, 998},
      {"GT9E9", Op::kGoToStep, 999},  // too large for three places
      {"GTABC", Op::kGoToLabel, 7},
      {"GTAB", Op::kGoToLabel, 11},
      {"GTXYZ", Op::kGoToLabel, 0},
      {"TRON", Op::kTraceOn},
      {"TROFF", Op::kTraceOff},
      {"XYZ", Op::kNothing},
      {"", Op::kNothing},
  };
  for (const Case& c : cases) {
    // The words are passed without padding, so this also covers the padding inside
    // decode_operation.
    Operation o = decode_operation(c.word, labels);
    // Cast to int so that a failure prints the operation as a number.
    EXPECT_EQ(static_cast<int>(o.op), static_cast<int>(c.op)) << c.word;
    EXPECT_EQ(o.index, c.index) << c.word;
    EXPECT_EQ(o.last, c.last) << c.word;
    EXPECT_EQ(o.number, c.number) << c.word;
  }
}

}  // namespace
}  // namespace tessera::stacklang

#include "core/codes.h"

#include <gtest/gtest.h>

#include "core/failure.h"

namespace tessera {
namespace {

TEST(SampleCodeFile, QuotedAndUnquotedFields) {
  std::string text =
      "3\r\n"
      "\"ABCSIO2 AL2O3\"\r\n"
      "  DEFFEO  MGO   ,\"GHI*LA  \"\n"
      "\"JKLCAO  \"\n";
  std::vector<std::string> lines = parse_code_file(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ABCSIO2 AL2O3");
  EXPECT_EQ(lines[1], "DEFFEO  MGO");  // unquoted: trailing blanks lost
  EXPECT_EQ(lines[2], "GHI*LA  ");
}

TEST(SampleCodeFile, CountLimitsAndShortFiles) {
  EXPECT_TRUE(parse_code_file("").empty());
  std::string many = "52\n";
  for (int i = 0; i < 52; ++i) many += "\"C" + std::to_string(10 + i) + "SIO2 \"\n";
  std::vector<std::string> lines = parse_code_file(many);
  EXPECT_EQ(lines.size(), 50u);  // lines 51 and 52 are read and dropped
  EXPECT_EQ(lines.back().substr(0, 3), "C59");
  EXPECT_THROW(parse_code_file("3\n\"ABCSIO2 \"\n"), ProgramError);
  EXPECT_EQ(parse_code_file("1.6\nAAA\nBBB\n").size(), 2u);  // the count is rounded
  EXPECT_TRUE(parse_code_file("-5\nAAA\n").empty());
  // A byte-order mark before the count is skipped, not read as a count of 0.
  EXPECT_EQ(parse_code_file("\xEF\xBB\xBF" "2\nAAA\nBBB\n"), (std::vector<std::string>{"AAA", "BBB"}));
}

TEST(SampleCodeFile, ACountNoIntegerHoldsIsRefusedInWords) {
  for (const char* count : {"1e300", "3000000000", "-3e9"}) {
    try {
      parse_code_file(std::string(count) + "\nAAA\n");
      ADD_FAILURE() << count;
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, error::kOverflow) << count;
      EXPECT_EQ(e.detail, "the Sample Code File gives " + std::string(count) +
                              " as its number of code lines: out of range");
    }
  }
  try {
    parse_code_file("3\nAAA\n");
    ADD_FAILURE();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, error::kInputPastEnd);
    EXPECT_EQ(e.detail, "the Sample Code File lists 3 code lines but holds 1");
  }
}

TEST(SampleCodeFile, LookupByFirstThreeCharacters) {
  std::vector<std::string> lines = {"ABCSIO2 AL2O3FE", "AB SIO2 ", "ABCMGO  "};
  auto labels = lookup_code(lines, "ABC");
  ASSERT_TRUE(labels);
  EXPECT_EQ(*labels, (std::vector<std::string>{"SIO2 ", "AL2O3"}));  // 2-character tail ignored
  EXPECT_EQ(*lookup_code(lines, "AB"), (std::vector<std::string>{"SIO2 "}));  // padded to "AB "
  EXPECT_FALSE(lookup_code(lines, "XYZ"));
}

// Adding a code line changes the count and adds the line after the counted
// ones; notes, uncounted lines, the count's place and the line ends stay.
TEST(SampleCodeFile, AddingALineKeepsEveryOtherByte) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"1\r\n\"MINSIO2 \"\r\n", "2\r\n\"MINSIO2 \"\r\n\"NEWK2O  \"\r\n"},
      {"1\n\"MINSIO2 \"\nnote: by hand\n\"OLDMGO  \"\n",
       "2\n\"MINSIO2 \"\n\"NEWK2O  \"\nnote: by hand\n\"OLDMGO  \"\n"},
      {"  1 \nMINSIO2", "  2 \nMINSIO2\n\"NEWK2O  \""},  // no line end at the end: none added after
      {"1\r\"MINSIO2 \",\"XTRA\"\r", "2\r\"MINSIO2 \",\r\"NEWK2O  \",\"XTRA\"\r"},
      {"2\nA, ,B\n", "3\nA, ,\n\"NEWK2O  \",B\n"},  // an empty entry stays one
      {"0\r\n\x1a", "1\r\n\"NEWK2O  \"\r\n\x1a"},
      {"\xEF\xBB\xBF" "9\n", nullptr},  // a count the file does not hold
      {"", "1\r\n\"NEWK2O  \"\r\n"},
      {"\xEF\xBB\xBF" "1\nA\n", "\xEF\xBB\xBF" "2\nA\n\"NEWK2O  \"\n"},
  };
  for (const auto& c : cases) {
    if (c.after == nullptr) {
      EXPECT_THROW(code_file_with_added(c.before, {"NEWK2O  "}), ProgramError) << c.before;
      continue;
    }
    EXPECT_EQ(code_file_with_added(c.before, {"NEWK2O  "}), c.after) << c.before;
  }
  EXPECT_EQ(code_file_with_added("1\nA\n", {"B", "C"}), "3\nA\n\"B\"\n\"C\"\n");
  EXPECT_THROW(code_file_with_added("1\nA\n", {"B\"Q"}), ProgramError);
  EXPECT_EQ(code_line_fault("AB\"SIO2 "), "holds a quote");
  EXPECT_EQ(code_line_fault("ABCSI\nO2"), "holds a line end");
  EXPECT_FALSE(code_line_fault("ABC*LA  , X"));
}

}  // namespace
}  // namespace tessera

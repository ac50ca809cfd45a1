/*
 * Checks the parsing of an ASCII list from its smallest steps up: lines, tokens and sample IDs
 * first, then the header and whole samples, which are given their lines already split. Most tests
 * loop over a table of inputs and results and print the input on failure. Refusals are checked by
 * catching ListError and comparing its code and its 1-based line.
 */
#include "import/ascii_list.h"

#include <gtest/gtest.h>

#include "core/mbf.h"

namespace tessera::import {
namespace {

TEST(SplitLines, CrLfOrLfAndALastLineWithOrWithoutItsEnd) {
  using V = std::vector<std::string>;
  // An empty line between two others is kept, because it counts for line numbers and can be an ID
  // line; an empty text gives no line at all.
  const std::pair<const char*, V> cases[] = {
      {"3 4\r\nA\r\n", {"3 4", "A"}},
      {"3 4\nA", {"3 4", "A"}},
      {"3 4\r\n\r\nA\n", {"3 4", "", "A"}},
      {"", {}},
      {"\xEF\xBB\xBF" "3 4\r\nA", {"3 4", "A"}},  // a byte-order mark is skipped
      {"\xEF\xBB" "3 4", {"\xEF\xBB" "3 4"}},    // part of one is not
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(split_lines(text), lines) << text;
}

TEST(Tokens, LeadingNumberAndConversion) {
  const float B = kBelowDetection;
  // An exponent without digits is dropped, so 1E gives 1, and a comma ends the number, so 1,5
  // gives 1. A final L wins over a leading number: 5L is the marker, not 5.
  const std::pair<const char*, float> cases[] = {
      {"12.50", 12.5f}, {"-0.3", -0.3f},  {".5", 0.5f},  {"+3", 3.0f},   {"1E3", 1000.0f}, {"1D2", 100.0f},
      {"1E", 1.0f},     {"2.5E-2", 0.025f}, {"7.2 9.1", 7.2f}, {"1,5", 1.0f}, {"12abc", 12.0f},
      // Below detection: a token ending in "L", and any token whose value is 0.
      {"BDL", B}, {"NIL", B}, {"5L", B}, {"0", B}, {"0.0", B}, {"-0", B}, {"NA", B}, {"ND", B}, {"<0.01", B},
      {"BDL  ", B},
  };
  for (const auto& [token, value] : cases) {
    std::optional<float> v = convert_token(token);
    ASSERT_TRUE(v) << token;
    EXPECT_EQ(*v, value) << token;
  }
  // The largest single is about 3.4E38 and the stored format ends near 1.7E38, so 2E38 falls
  // between the two limits.
  EXPECT_FALSE(convert_token("1E39"));  // beyond a single
  EXPECT_FALSE(convert_token("2E38"));  // a single, but beyond a stored value
}

TEST(SampleId, UpToACommaOrBetweenQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"  BHVO-2  ", "BHVO-2"}, {"W-2, USGS", "W-2"}, {"\"W-2, USGS\" x", "W-2, USGS"}, {"\t ID\t", "ID"},
      {"", ""},
  };
  for (const auto& [line, id] : cases) EXPECT_EQ(sample_id(line), id) << line;
}

TEST(SplitTokens, BlanksAndTabsAndTheLastTokenToTheLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split_tokens("  1  2\t3 \t4 5", 4), (V{"1", "2", "3", "4 5"}));
  EXPECT_EQ(split_tokens("1 2 3  ", 3), (V{"1", "2", "3"}));
  EXPECT_EQ(split_tokens("1 2", 3), (V{"1", "2"}));
  EXPECT_EQ(split_tokens("1 2 ", 3), (V{"1", "2"}));
  // A comma separates nothing, so the whole line is one token and read_samples then finds too few
  // values.
  EXPECT_EQ(split_tokens("1,2,3", 3), (V{"1,2,3"}));
}

TEST(ReadHeader, CountsAndRefusals) {
  Header h = read_header({"3 4"});
  EXPECT_EQ(h.samples, 3);
  EXPECT_EQ(h.values, 4);
  h = read_header({"\t2   13  "});
  EXPECT_EQ(h.samples, 2);
  EXPECT_EQ(h.values, 13);
  EXPECT_EQ(read_header({"100 50"}).samples, 100);

  // Code 62 is a list without a first line, 5 a line without two usable counts, 9 a count over its
  // limit. 100.6 is refused although cutting off its fraction would give 100, and 3000000000
  // exceeds a 32-bit int, so the limit must be checked before the conversion.
  const std::pair<std::vector<std::string>, int> refused[] = {
      {{}, 62},  {{""}, 5}, {{"three four"}, 5}, {{"3"}, 5}, {{"-1 4"}, 5}, {{"101 4"}, 9}, {{"3 51"}, 9},
      {{"1e10 3"}, 9}, {{"3000000000 3"}, 9}, {{"1 1e10"}, 9}, {{"100.6 3"}, 9},
  };
  for (const auto& [lines, code] : refused) {
    try {
      read_header(lines);
      ADD_FAILURE() << (lines.empty() ? "(empty)" : lines[0]);
    } catch (const ListError& e) {
      EXPECT_EQ(e.code, code) << (lines.empty() ? "(empty)" : lines[0]);
      EXPECT_EQ(e.line, 1);
    }
  }
  try {
    read_header({"3000000000 3"});
  } catch (const ListError& e) {
    EXPECT_EQ(e.what, "3000000000 samples announced; a data file holds at most 100");
  }
}

TEST(ReadSamples, AnEmptyIdLineIsASampleWithoutANameAndCountsLines) {
  std::vector<std::string> lines = {"3 3", "", "1 2 3", "\"B, 2\"", "4 BDL 6", "  ", "7 8 9"};
  std::vector<Sample> s = read_samples(lines, read_header(lines));
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].id, "");
  EXPECT_EQ(s[0].values, (std::vector<float>{1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(s[1].id, "B, 2");
  EXPECT_EQ(s[1].values, (std::vector<float>{4.0f, kBelowDetection, 6.0f}));
  EXPECT_EQ(s[1].data_line, 5);
  EXPECT_EQ(s[2].id, "");
  EXPECT_EQ(s[2].values, (std::vector<float>{7.0f, 8.0f, 9.0f}));
}

TEST(ReadSamples, FaultsNameTheirLine) {
  struct Case {
    std::vector<std::string> lines;
    int code;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {{"2 3", "A", "1 2 3", "B", "4 5"}, 5, 5, "sample B has 2 values where 3 are announced"},
      {{"1 3", "A", "1,2,3"}, 5, 3, "not commas"},
      {{"2 3", "A", "1 2 3"}, 62, 3, "the file ends after 1 sample of the 2 announced"},
      {{"1 3", "A"}, 62, 2, "ID line of sample 1"},
      {{"1 2", "A", "1 1E39"}, 6, 3, "1E39"},
  };
  for (const Case& c : cases) {
    try {
      read_samples(c.lines, read_header(c.lines));
      ADD_FAILURE() << c.says;
    } catch (const ListError& e) {
      EXPECT_EQ(e.code, c.code) << c.says;
      EXPECT_EQ(e.line, c.line) << c.says;
      EXPECT_NE(e.what.find(c.says), std::string::npos) << e.what;
    }
  }
}

}  // namespace
}  // namespace tessera::import

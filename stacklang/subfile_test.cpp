/*
 * Checks the subroutine file format from both sides: images written from lines are compared byte
 * by byte, and sound, miscounted, cut or control-laden images are read back. Two tests share one
 * three-line image, as the expected result of a save and as the file cut at each length. Damaged
 * input is expected to yield lines plus flags, not a failure.
 */
#include "stacklang/subfile.h"

#include <gtest/gtest.h>

namespace tessera::stacklang {
namespace {

const std::string kThree = " 3        d SIO2    o =X      d MGO     ";

TEST(SubFile, SaveStopsAtTheFirstEmptyLine) {
  std::vector<std::string> lines = {"d SIO2", "o =X", "d MGO", "", "o =Y"};
  std::string image = write_sub(lines);
  EXPECT_EQ(image, kThree);
  EXPECT_EQ(image.substr(0, 10), " 3        ");
  EXPECT_EQ(read_sub(image).lines, (std::vector<std::string>{"d SIO2    ", "o =X      ", "d MGO     "}));
  EXPECT_EQ(write_sub({}), " 0        ");

  // Records an earlier, longer subroutine left stay behind the new count.
  std::string longer = write_sub({"c 1", "c 2", "c 3", "c 4", "o +"});
  // Five lines make an image of 60 bytes; the one-line save replaces the first 20, so the records
  // from c 2 on remain but are not read back, the count being 1.
  std::string over = write_sub({"c 9"}, longer);
  EXPECT_EQ(over, " 1        c 9       c 2       c 3       c 4       o +       ");
  EXPECT_EQ(read_sub(over).lines, std::vector<std::string>{"c 9       "});
  EXPECT_EQ(write_sub(lines, " 1        c 9"), kThree) << "a shorter old file leaves nothing";

  // Lines are cut or padded to 10; at most 999 are saved.
  EXPECT_EQ(write_sub({"c 123456789012"}), " 1        c 12345678");
  std::vector<std::string> many(1200, "c 1");
  EXPECT_EQ(lines_to_save(many), 999);
  EXPECT_EQ(read_sub(write_sub(many)).lines.size(), 999u);
}

TEST(SubFile, CountsTheReaderMends) {
  struct Case {
    std::string count;  // record 1
    std::size_t lines;
    bool negative, above, fewer;
  };
  const Case cases[] = {
      {" 2", 2, false, false, false},
      {"2.9", 2, false, false, false},
      {"+1", 1, false, false, false},
      {" 0", 0, false, false, false},
      {"ABC", 0, false, false, false},
      {"", 0, false, false, false},
      {"-1", 0, true, false, false},
      {"-1E300", 0, true, false, false},
      {"-0.5", 0, false, false, false},
      {" 5", 3, false, false, true},
      {"1000", 3, false, true, true},
      {"1E300", 3, false, true, true},
      {"1E9999999", 3, false, true, true},
  };
  for (const Case& c : cases) {
    std::string image = c.count;
    image.resize(10, ' ');
    image += "c 1       c 2       c 3       ";
    SubFileRead r = read_sub(image);
    EXPECT_EQ(r.lines.size(), c.lines) << c.count;
    EXPECT_EQ(r.count_negative, c.negative) << c.count;
    EXPECT_EQ(r.count_above_limit, c.above) << c.count;
    EXPECT_EQ(r.fewer_records, c.fewer) << c.count;
    EXPECT_EQ(r.mended(), c.negative || c.above || c.fewer) << c.count;
  }

  // 999 lines stated over 1200 present: 999 are read.
  std::string big = "1200";
  big.resize(10, ' ');
  for (int i = 0; i < 1200; ++i) big += "o +       ";
  SubFileRead r = read_sub(big);
  EXPECT_EQ(r.lines.size(), 999u);
  EXPECT_TRUE(r.count_above_limit);
  EXPECT_FALSE(r.fewer_records);
}

TEST(SubFile, EveryTruncationOfAFile) {
  EXPECT_TRUE(read_sub("").lines.empty());
  EXPECT_FALSE(read_sub("").mended());
  for (std::size_t len = 1; len <= kThree.size(); ++len) {
    SubFileRead r = read_sub(std::string_view(kThree).substr(0, len));
    // The first 10 bytes are the count record, and the test on len keeps the unsigned subtraction
    // from wrapping. At 14 bytes whole is 0 and partial is true, so one line is expected.
    std::size_t whole = len >= 10 ? (len - 10) / 10 : 0;
    bool partial = len > 10 && (len - 10) % 10 != 0;
    ASSERT_EQ(r.lines.size(), whole + (partial ? 1 : 0)) << len;
    EXPECT_EQ(r.partial_record, partial) << len;
    // From 31 bytes on the third line has at least one byte, which is enough for it to count as
    // present.
    EXPECT_EQ(r.fewer_records, len >= 2 && len <= 30) << len;  // " 3" from 2 bytes on
    for (const std::string& l : r.lines) EXPECT_EQ(l.size(), 10u) << len;
    if (partial) {
      std::size_t at = 10 * r.lines.size();
      EXPECT_EQ(r.lines.back(), kThree.substr(at, len - at) + std::string(10 - len % 10, ' ')) << len;
    }
  }
}

TEST(SubFile, ControlBytesReadAsBlanks) {
  std::string image = " 2        d SIO2";
  // The explicit length is needed because the text starts with a zero byte, at which a plain
  // literal would end. These four and two of the next line make the 6 blanked bytes; 0xDB and 0x7F
  // are not below 32.
  image += std::string("\0\r\n\x1A", 4);
  image += "o =X\x0C\x07\xDB\x7F";
  image += "  ";
  SubFileRead r = read_sub(image);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], "d SIO2    ");
  EXPECT_EQ(r.lines[1], "o =X  \xDB\x7F  ");  // code page 437 graphics stay
  EXPECT_EQ(r.blanked_bytes, 6);
  EXPECT_TRUE(r.mended());
}

TEST(SubFile, FileName) {
  EXPECT_EQ(sub_file_name("B:RATIO"), "B:RATIO.SUB");
  EXPECT_EQ(sub_file_name("B:RATIO.SUB"), "B:RATIO.SUB");
  EXPECT_EQ(sub_file_name("ratio.sub"), "ratio.sub");
  EXPECT_EQ(sub_file_name("SUB"), "SUB.SUB");
  EXPECT_EQ(sub_file_name(""), ".SUB");
}

}  // namespace
}  // namespace tessera::stacklang

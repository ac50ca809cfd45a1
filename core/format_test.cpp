#include "core/format.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

struct TemplateCase {
  const char* tmpl;
  Item item;
  const char* expected;
};

TEST(Templates, FieldsRoundAndAlign) {
  const TemplateCase cases[] = {
      {"##.###", 3.14159f, " 3.142"},
      {"##.###", 0.5f, " 0.500"},
      {"###.##", -12.3456f, "-12.35"},
      {"##.#", 123.4f, "%123.4"},
      {"###", 7.0f, "  7"},
      {"##.###", 100.0f, "%100.000"},
      {"\\   \\", std::string("ABCDEFG"), "ABCDE"},
      {"\\ \\", std::string(""), "   "},
      {"\\\\", std::string("XYZ"), "XY"},
      {"!", std::string("QRS"), "Q"},
      {"&", std::string("WHOLE TEXT"), "WHOLE TEXT"},
      {".##", 0.5f, ".50"},
      {"#.##", -0.5f, "-.50"},
      {"#.##", -0.004f, "0.00"},
      // Halves of the exact binary value go away from zero: 0.125 and 2.5
      // are exact, 0.145f is below its decimal half.
      {"#.##", 0.125f, "0.13"},
      {"#.##", -0.125f, "-.13"},
      {"##", 2.5f, " 3"},
      {"#.##", 0.145f, "0.14"},
      {"SIO2    ##.###", 60.09f, "SIO2    60.090"},
      {"Error ####", 11.0f, "Error   11"},
      {"There are ### entries in the file.", 5.0f, "There are   5 entries in the file."},
  };
  for (const auto& c : cases) EXPECT_EQ(format_using(c.tmpl, {c.item}), c.expected) << c.tmpl;
}

TEST(Templates, CarriesTiesAndLongNumbersAsTheExactValueGives) {
  // Expected texts from the exact decimal value of each float, rounded half
  // up in magnitude by an independent decimal computation.
  const TemplateCase cases[] = {
      {"#", 9.5f, "%10"},           // a tie carries into a new digit
      {"##", 99.5f, "%100"},
      {"##", -9.5f, "%-10"},
      {"#", -0.5f, "%-1"},
      {"#", 0.5f, "1"},
      {"#.###", 1.0625f, "1.063"},  // ties to even would give 1.062
      {".###", 0.9375f, ".938"},
      {"#.##", 2.675f, "2.67"},     // 2.67499995...: below the half
      {"##.#", -99.96875f, "%-100.0"},
      {"#.##", -1e-30f, "0.00"},
      {"####", 1e20f, "%100000002004087734272"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_using(c.tmpl, {c.item}), c.expected) << c.tmpl;
  // Wide numbers and many decimals (doubles, as a count may be) round alike.
  const TemplateCase wide[] = {
      {"##########", 8589934592.5, "8589934593"},
      {".##########", 0.00048828125, ".0004882813"},  // 2^-11: ties to even would give ...2812
      {"###########", 9999999999.5, "10000000000"},
      {"###########", -9999999999.5, "%-10000000000"},
  };
  for (const auto& c : wide) EXPECT_EQ(format_using(c.tmpl, {c.item}), c.expected) << c.tmpl;
  // Decimals past the 1074 that any double needs are zeros.
  EXPECT_EQ(format_number_field(0.5, 0, 1100), ".5" + std::string(1099, '0'));
}

TEST(Templates, ItemsFillFieldsLeftToRightAndTemplateRepeats) {
  EXPECT_EQ(format_using("##.# ##.#", {1.0f, 2.0f}), " 1.0  2.0");
  EXPECT_EQ(format_using("## ", {1.0f, 2.0f, 3.0f}), " 1  2  3 ");
  EXPECT_EQ(format_using("\\ \\ ##", {std::string("AB"), 4.0f}), "AB   4");
}

TEST(PlainNumber, ShortestFormWithBlanks) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, " 0 "},      {4.0f, " 4 "},         {-4.0f, "-4 "},           {0.5f, " .5 "},
      {12.5f, " 12.5 "},  {1e-30f, " 1E-30 "},   {1.5e8f, " 1.5E+08 "},    {1234567.0f, " 1234567 "},
      {1e7f, " 1E+07 "},  {0.0000123f, " .0000123 "}, {1.234567e-7f, " 1.234567E-07 "},
      {3.1415927f, " 3.141593 "}, {-0.25f, "-.25 "}, {9.999999e-31f, " 9.999999E-31 "},
  };
  for (const auto& [v, s] : cases) EXPECT_EQ(plain_number(v), s) << v;
  EXPECT_EQ(plain_integer(42), " 42 ");
  EXPECT_EQ(plain_integer(-3), "-3 ");
}

TEST(CentredColumn, HalvesGoToEven) {
  EXPECT_EQ(centred_column(11), 34);  // 34.5
  EXPECT_EQ(centred_column(13), 34);  // 33.5
  EXPECT_EQ(centred_column(10), 35);
  EXPECT_EQ(centred_column(0, 59), 30);  // 29.5
}

}  // namespace
}  // namespace tessera

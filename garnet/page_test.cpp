/*
 * Compares garnet pages with expected text character by character, so a changed blank or width
 * fails just as a wrong number does. The tests run compute on a fixed analysis and hand its result
 * to page, which checks calculation and layout together. Two tests cover full pages, with the iron
 * computed and with it as analysed; the third covers the message that the iron refinement can put
 * in front.
 */
#include "garnet/page.h"

#include <gtest/gtest.h>

namespace tessera::garnet {
namespace {

// The pages of two Smithsonian garnets, numbers from a hand computation in
// single precision.
constexpr Oxides kPyrope = {41.46f, 23.73f, 0.47f, 0, 0, 10.68f, 0.28f, 18.51f, 5.17f};
// Has analysed Fe2O3, unlike the pyrope, so it yields andradite when the iron is taken as analysed
// and raises the refinement message when the iron is computed.
constexpr Oxides kGrossular = {39.47f, 22.27f, 0.39f, 0, 2.77f, 13.76f, 0.59f, 6.55f, 14.39f};

// A size mismatch returns from this helper before the loop could index past the shorter list, but
// does not stop the calling test.
void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

// Computing the iron lowers FeO from 10.680 to 10.434 and raises Fe2O3 from 0 to 0.273, so the
// total grows by 0.027. Silica limits the almandine here: grossular leaves 0.1348 Si, and 0.1348 /
// 3 = 0.0449 uses it up while 0.0105 FeO remains.
TEST(GarnetPage, IronComputed) {
  expect_lines(page(compute(kPyrope, true), "PYROPE      "), {
      "SAMPLE NO.: PYROPE      ",
      "NUMBER OF OXYGENS=12 ",
      "",
      "INITIAL OXIDES:  COMPUTED OXIDES:   FORMULA ATOMS:",
      "",
      "SIO2    41.460                       SI   2.962",
      "AL2O3   23.730                       AL   1.998",
      "TIO2     0.470                       TI   0.025",
      "CR2O3    0.000                       CR   0.000",
      "FE2O3    0.000        0.273          FE3  0.015",
      "FEO     10.680       10.434          FE2  0.623",
      "MNO      0.280                       MN   0.017",
      "MGO     18.510                       MG   1.971",
      "CAO      5.170                       CA   0.396",
      "TOTAL  100.300      100.327               8.007",
      "",
      "",
      "",
      "         ",
      "                   GARNET END-MEMBER CALCULATION",
      "OXIDE  WT %   MOL WT   Uvar    Andr   Pyrope  Spes    Gros    Alm     SUM",
      "",
      "SIO2   41.46  0.6900  0.6900  0.6848  0.2258  0.2218  0.1348  0.0000  ",
      "TIO2    0.47  0.0059  0.0059  0.0059  0.0059  0.0059  0.0059  0.0059  ",
      "AL2O3  23.73  0.4655  0.4655  0.4655  0.1594  0.1568  0.0988  0.0089  ",
      "CR2O3   0.00  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  ",
      "FEO    10.43  0.1452  0.1452  0.1452  0.1452  0.1452  0.1452  0.0105  ",
      "FE2O3   0.27  0.0034  0.0034  0.0000  0.0000  0.0000  0.0000  0.0000  ",
      "MNO     0.28  0.0039  0.0039  0.0039  0.0039  0.0000  0.0000  0.0000  ",
      "MGO    18.51  0.4591  0.4591  0.4591  0.0000  0.0000  0.0000  0.0000  ",
      "CAO     5.17  0.0922  0.0922  0.0871  0.0871  0.0871  0.0000  0.0000  ",
      "",
      " Z    100.33  1.8652  0.0000  0.0017  0.1530  0.0013  0.0290  0.0449    0.2300",
      "",
      "END MEMBER PERCENTS:  0.00    0.74   66.54    0.57   12.62   19.53   100.00",
  });
}

// FeO runs out first here: 0.1915 / 3 = 0.0638 almandine, with 0.0380 Si left over. Andradite
// takes half the Fe2O3 figure, 0.0347 / 2 = 0.0173, and three times that comes off CaO, from
// 0.2566 to 0.2046.
TEST(GarnetPage, IronAsAnalysed) {
  expect_lines(page(compute(kGrossular, false), "GROSSULAR   "), {
      "SAMPLE NO.: GROSSULAR   ",
      "NUMBER OF OXYGENS=12 ",
      "",
      "INITIAL OXIDES:   FORMULA ATOMS:",
      "",
      "SIO2    39.470                       SI   2.975",
      "AL2O3   22.270                       AL   1.979",
      "TIO2     0.390                       TI   0.022",
      "CR2O3    0.000                       CR   0.000",
      "FE2O3    2.770                       FE3  0.157",
      "FEO     13.760                       FE2  0.867",
      "MNO      0.590                       MN   0.038",
      "MGO      6.550                       MG   0.736",
      "CAO     14.390                       CA   1.162",
      "TOTAL  100.190      100.190               7.935",
      "",
      "",
      "",
      "         ",
      "                   GARNET END-MEMBER CALCULATION",
      "OXIDE  WT %   MOL WT   Uvar    Andr   Pyrope  Spes    Gros    Alm     SUM",
      "",
      "SIO2   39.47  0.6568  0.6568  0.6048  0.4424  0.4340  0.2295  0.0380  ",
      "TIO2    0.39  0.0049  0.0049  0.0049  0.0049  0.0049  0.0049  0.0049  ",
      "AL2O3  22.27  0.4368  0.4368  0.4368  0.3285  0.3230  0.1866  0.0589  ",
      "CR2O3   0.00  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  0.0000  ",
      "FEO    13.76  0.1915  0.1915  0.1915  0.1915  0.1915  0.1915  0.0000  ",
      "FE2O3   2.77  0.0347  0.0347  0.0000  0.0000  0.0000  0.0000  0.0000  ",
      "MNO     0.59  0.0083  0.0083  0.0083  0.0083  0.0000  0.0000  0.0000  ",
      "MGO     6.55  0.1625  0.1625  0.1625  0.0000  0.0000  0.0000  0.0000  ",
      "CAO    14.39  0.2566  0.2566  0.2046  0.2046  0.2046  0.0000  0.0000  ",
      "",
      " Z    100.19  1.7521  0.0000  0.0173  0.0542  0.0028  0.0682  0.0638    0.2063",
      "",
      "END MEMBER PERCENTS:  0.00    8.41   26.25    1.34   33.05   30.94   100.00",
  });
}

TEST(GarnetPage, RefinementMessageComesFirst) {
  // Printed while the iron is computed, before the page itself.
  const std::vector<std::string> lines = page(compute(kGrossular, true), "GROSSULAR   ");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "COMPUTED FE2O3 IS LESS THAN .009");
  EXPECT_EQ(lines[1], "SAMPLE NO.: GROSSULAR   ");
  // The message moves the page down by one, so Fe2O3 stands at index 10 instead of 9. The analysed
  // 2.770 stays beside the computed 0.000, and the cation follows the computed value.
  EXPECT_EQ(lines[10], "FE2O3    2.770        0.000          FE3  0.000");
}

}  // namespace
}  // namespace tessera::garnet

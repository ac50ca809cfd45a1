// The printed thermometry report and its page layout.
#include "feldspar/report.h"

#include <gtest/gtest.h>

namespace tessera::feldspar {
namespace {

// The initialiser lists give oxide weight percents in the order the report prints them, SI, AL,
// FE, CA, NA, K, BA, with the plagioclase first. Swapping the two formulae would exchange the
// report's columns.
const Pair kG4{formula({65.04f, 21.32f, 0, 2.42f, 8.51f, 2.7f, 0}),
               formula({66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0})};

TEST(Report, WholeReportOfOnePair) {
  // Elkins & Grove run G4 at 1 kbar; the digits from the hand computation.
  const std::vector<std::string> expected = {
      "*******************************************************************************",
      "SAMPLE G4          ",
      "PLAGIOCLASE FSP.                POTASSIUM FSP.",
      "EL    OX.WT.%   FORM.           EL    OX.WT.%   FORM.",
      "----------------------          ----------------------",
      "SI     65.04    2.885           SI     66.07    2.975",
      "AL     21.32    1.115           AL     19.31    1.025",
      "FE      0.00    0.000           FE      0.00    0.000",
      "CA      2.42    0.115           CA      0.52    0.025",
      "NA      8.51    0.732           NA      5.53    0.483",
      "K       2.70    0.153           K       8.57    0.492",
      "BA      0.00    0.000           BA      0.00    0.000",
      "----------------------          ----------------------",
      "       99.99    5.000                 100.00    5.000",
      "X=SUM ALK       1.000                           1.000",
      "Z=SI+AL+FE=     4.000                           4.000",
      "%AN            11.51                             2.51",
      "%AB            73.21                            48.27",
      "%OR            15.28                            49.22",
      "%CS             0.00                             0.00",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
      "TEMPERATURES CALCULATED FOR PRESSURE= 1 KBAR",
      "PRICE(1985) EQ. 28 GENERAL MODEL : TEMP.= 862.4",
      "HASELTON ET AL(1983) EQ. 5       : TEMP.= 971.6",
      "WHITNEY AND STORMER   SANIDINE   : TEMP.= 786.8",
      "FUHRMAN AND LINDSLEY (1988) MEAN : TEMP.= 794.5  SUM OF DIFFERENCES=  6.1",
      "FINAL FUHRMAN AND LINSLEY MOLE FRACTIONS:    AN      AB      OR",
      "                             PLAGIOCLASE   0.105   0.742   0.153",
      "                      POTASSIUM FELDSPAR   0.025   0.483   0.492",
      "*******************************************************************************",
  };
  // The report takes the pressure as typed, in kbar, while thermometry() needs bar, hence the
  // conversion for the second use only. The name is padded to 12 characters, and the expected
  // SAMPLE line keeps the trailing blanks.
  EXPECT_EQ(report_lines("G4          ", kG4, 1, thermometry(kG4, pressure_in_bar(1))), expected);
}

// The line of the report that starts with `start`; empty when there is none.
std::string line_of(const std::vector<std::string>& lines, std::string_view start) {
  // rfind with position 0 can match only at the front of a line, so FUHRMAN does not pick up the
  // line starting with FINAL FUHRMAN. The first match wins.
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return l;
  return "";
}

TEST(Report, PressureField) {
  // Default temperatures will do, as only the pressure line is read.
  const Temperatures t;
  EXPECT_EQ(line_of(report_lines("X", kG4, 0, t), "TEMPERATURES"), "TEMPERATURES CALCULATED FOR PRESSURE= 0 KBAR");
  // The pressure field is two characters wide: 0 prints with a leading blank, while 100 does not
  // fit and prints in full behind a % sign.
  EXPECT_EQ(line_of(report_lines("X", kG4, 100, t), "TEMPERATURES"), "TEMPERATURES CALCULATED FOR PRESSURE=%100 KBAR");
}

TEST(Report, PoorFitWarningOnlyAboveTheLimit) {
  const std::string warning = "FAILED TO CONVERGE WITHIN TOLERANCE-TREAT RESULT WITH SUSPICION";
  // The limit itself still passes: poor_fit() asks for a sum above 80, so 80.0 gives no warning
  // and 80.01 does.
  for (auto [sum, warned] : {std::pair{6.1f, false}, {80.0f, false}, {80.01f, true}, {1067.1f, true}}) {
    Temperatures t;
    // With found left false the report would print the no-composition text instead of the mean and
    // the sum.
    t.ternary.found = true;
    t.ternary.sum = sum;
    const std::vector<std::string> lines = report_lines("X", kG4, 1, t);
    // line_of() gives an empty string when no line starts with FAILED, so the comparison is then
    // false, as the cases without a warning expect.
    EXPECT_EQ(line_of(lines, "FAILED") == warning, warned) << sum;
    EXPECT_EQ(lines.back(), std::string(79, '*'));
  }
  Temperatures large;
  large.ternary.found = true;
  large.ternary.sum = 1067.1f;
  // The sum's field holds five characters, enough for 6.1 with two leading blanks; 1067.1 needs
  // six and so gets the % mark.
  EXPECT_NE(line_of(report_lines("X", kG4, 1, large), "FUHRMAN").find("SUM OF DIFFERENCES=%1067.1"), std::string::npos);
}

TEST(Report, NoCompositionFound) {
  // G4 at 1000 kbar: no point of the search below 10000.
  const Temperatures t = thermometry(kG4, pressure_in_bar(1000));
  // The checks below hold only for an empty search record, so the test stops here if a pair was
  // found.
  ASSERT_FALSE(t.ternary.found);
  const std::vector<std::string> lines = report_lines("G4", kG4, 1000, t);
  EXPECT_EQ(line_of(lines, "FUHRMAN"),
            "FUHRMAN AND LINDSLEY (1988) MEAN : NO COMPOSITION FOUND WITH A SUM OF DIFFERENCES BELOW 10000");
  // The mole fraction lines stay in the report and show the zeros of the untouched SearchResult.
  EXPECT_EQ(line_of(lines, "                             PLAGIOCLASE"),
            "                             PLAGIOCLASE   0.000   0.000   0.000");
  EXPECT_EQ(line_of(lines, "                      POTASSIUM"),
            "                      POTASSIUM FELDSPAR   0.000   0.000   0.000");
  // The sum is still its starting value of 10000, which is above 80, so the warning appears here
  // too.
  EXPECT_EQ(line_of(lines, "FAILED"), "FAILED TO CONVERGE WITHIN TOLERANCE-TREAT RESULT WITH SUSPICION");
  // Price's formula does not use the search result and still yields a value; 15914.3 takes seven
  // characters in a field of six.
  EXPECT_EQ(line_of(lines, "PRICE"), "PRICE(1985) EQ. 28 GENERAL MODEL : TEMP.=%15914.3");
  EXPECT_EQ(line_of(lines, "TEMPERATURES"), "TEMPERATURES CALCULATED FOR PRESSURE=%1000 KBAR");
}

TEST(Report, TwoReportsToAPage) {
  // Three analyses: the first two share a page ended by a form feed, the
  // third starts a new page and is followed by two empty lines.
  PageCounter page;
  std::vector<bool> form_feeds;
  for (int i = 0; i < 3; ++i) {
    page.start_analysis();
    form_feeds.push_back(page.end_report());
  }
  // The count goes to 1, then 2, is cleared by the third start and ends at 1, so only the second
  // report closes a page.
  EXPECT_EQ(form_feeds, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(page.reports(), 1);
  // The counter is back at 0 only when the next analysis starts.
  page.start_analysis();
  // The third report left the count at 1, which start_analysis() does not clear, so this report is
  // the second on its page.
  EXPECT_TRUE(page.end_report());
  EXPECT_EQ(page.reports(), 2);
  page.start_analysis();
  EXPECT_EQ(page.reports(), 0);
}

TEST(Report, FailureDetailNamesTheAnalysis) {
  // The name arrives padded to 12 characters; its trailing blanks must go so that the colon
  // follows KL1 directly.
  EXPECT_EQ(failure_detail("KL1         ", "Fuhrman-Lindsley: K-feldspar without CaO (log of 0 or less)"),
            "SAMPLE KL1: Fuhrman-Lindsley: K-feldspar without CaO (log of 0 or less)");
}

}  // namespace
}  // namespace tessera::feldspar

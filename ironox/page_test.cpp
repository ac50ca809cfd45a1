#include "ironox/page.h"

#include <gtest/gtest.h>

#include "core/mbf.h"

namespace tessera::ironox {
namespace {

TEST(IronTable, Headers) {
  std::vector<std::string> ti = table_header(Settings{});
  ASSERT_EQ(ti.size(), 3u);
  EXPECT_TRUE(ti[0].ends_with("COMPUTED USING TIO2 + 1.5 CRITERION           K     TI")) << ti[0];
  EXPECT_TRUE(ti[2].ends_with("----    -----  -----")) << ti[2];

  // The ratio heading shows R with "#.##".
  std::vector<std::string> r = table_header(Settings{.rule = Rule::kRatio, .ratio = 0.855f});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].ends_with("COMPUTED USING MOLECULAR FEO/FEOT=0.86          K     TI")) << r[0];
  EXPECT_EQ(r[0].size(), 128u);
  EXPECT_EQ(r[1], ti[1]);
  EXPECT_TRUE(r[2].ends_with("----     -----  -----")) << r[2];
  for (const auto& lines : {ti, r})
    for (const std::string& line : lines) EXPECT_LE(line.size(), 132u) << line;
}

TEST(IronTable, Lines) {
  // The Ti-rule case: T 5, A 2, C 2.7774, analysed total 5.7774, FeO 2.2496,
  // Fe2O3 2.5, total 5.7496, no K2O, TiO2 1.
  Majors m;
  m.tio2 = 1;
  m.fe2o3 = 5;
  m.feo = 2;
  EXPECT_EQ(table_line("TI CASE     ", compute(m, Settings{}, "TI CASE")),
            "TI CASE     "
            "         5.00"
            "             2.00"
            "         2.78"
            "      5.78"
            "            2.25"
            "            2.50"
            "            5.75"
            "         0"
            "   5995");

  // A flagged FeO puts its flag text in the analysed FeO field (and counts
  // as 0); the other columns stay where they are.
  m.feo = kBelowDetection;
  std::string flagged = table_line("TI CASE     ", compute(m, Settings{}, "TI CASE"));
  EXPECT_EQ(flagged,
            "TI CASE     "
            "         5.00"
            "              BDL"
            "         5.00"
            "      6.00"
            "            2.25"
            "            2.50"
            "            5.75"
            "         0"
            "   5995");
  EXPECT_EQ(flagged.size(), 130u);

  // Values too large for their fields take the overflow form.
  m.feo = 0;
  m.k2o = 12.5f;
  m.sio2 = 1900;
  std::string wide = table_line("WIDE        ", compute(m, Settings{}, "WIDE"));
  EXPECT_NE(wide.find("%1918.50           "), std::string::npos) << wide;
  EXPECT_NE(wide.find("%1918.25     %103770   5995"), std::string::npos) << wide;
}

TEST(IronTable, StoreParameters) {
  StoreParameters iron = store_parameters(Settings{});
  EXPECT_EQ(iron.code, "WRM");
  EXPECT_EQ(iron.prompt, "NEW MAJORS  file");
  EXPECT_EQ(iron.row25_prefix, " Default majors file with MODIFIED IRON VALUES: ");
  EXPECT_EQ(iron.centring_width, 34);
  StoreParameters recalc = store_parameters(Settings{.recalculate_only = true});
  EXPECT_EQ(recalc.row25_prefix, " Default majors file NORMALIZED 100% ANHYDROUS: ");
  EXPECT_EQ(recalc.row25_suffix, " ");
}

}  // namespace
}  // namespace tessera::ironox

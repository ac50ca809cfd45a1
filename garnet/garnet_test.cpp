// Garnet formula, iron refinement and end members.  The expected numbers
// come from an independent single-precision hand computation (hand_check.py:
// every operation rounded to float32, in the written order).
#include "garnet/garnet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/codes.h"
#include "core/datafile.h"
#include "core/failure.h"
#include "tests/harness.h"

namespace tessera::garnet {
namespace {

// Weight percents in formula order: SIO2 AL2O3 TIO2 CR2O3 FE2O3 FEO MNO MGO CAO.
// Smithsonian microbeam standards (NMNH preferred compositions).
constexpr Oxides kPyrope = {41.46f, 23.73f, 0.47f, 0, 0, 10.68f, 0.28f, 18.51f, 5.17f};     // NMNH 143968
constexpr Oxides kGrossular = {39.47f, 22.27f, 0.39f, 0, 2.77f, 13.76f, 0.59f, 6.55f, 14.39f};  // NMNH 87375
// Ideal andradite, Ca3Fe2Si3O12, with all its iron analysed as FeO.
constexpr Oxides kAndraditeFeO = {35.47f, 0, 0, 0, 0, 28.27f, 0, 0, 33.10f};
// A grossular-andradite with its iron analysed as Fe2O3 only, less than the
// trivalent site has room for.
constexpr Oxides kGranditeFe2O3 = {37.0f, 14.0f, 0, 0, 6.0f, 0, 0, 0.5f, 34.0f};
// Mg3Al2Si3O12 with an Al that fills the trivalent site exactly: room is 0.
constexpr Oxides kRoomZero = {44.21f, 25.12f, 0, 0, 0, 0, 0, 29.75f, 0};

float total_iron(const Oxides& o) { return o[FEO] + 0.8998f * o[FE2O3]; }

using testing::error_of;

TEST(GarnetFormula, PyropeOnTwelveOxygens) {
  // Hand computation in single precision, every operation rounded to float
  // in the written order.
  const Formula f = formula(kPyrope);
  const std::array<float, kOxides> expected = {2.96344471f, 1.99964464f, 0.0252650883f, 0, 0,
                                               0.63843143f, 0.0169526096f, 1.97176719f, 0.395960867f};
  for (int i = 0; i < kOxides; ++i) EXPECT_EQ(f.cations[i], expected[i]) << kTable[i].label;
  float sum = 0;
  for (float c : expected) sum = sum + c;
  EXPECT_EQ(f.sum, sum);
  EXPECT_EQ(octahedral_al(f), 1.99964464f - (3.0f - 2.96344471f));
}

TEST(GarnetFormula, OxidesAreBoundByLabel) {
  CurrentAnalysis a;
  a.labels = {"CAO  ", "SIO2 ", "NIO  ", "FEO  ", "SIO2 "};
  a.values = {14.0f, 1.0f, 9.0f, 11.5f, 39.5f};
  const Oxides o = oxides_of(a);
  const Oxides expected = {39.5f, 0, 0, 0, 0, 11.5f, 0, 0, 14.0f};  // the later SIO2 column wins
  EXPECT_EQ(o, expected);
}

TEST(GarnetIron, Outcomes) {
  struct Case {
    const char* what;
    Oxides analysed;
    Iron outcome;
    float fe2o3, feo;  // computed
  };
  const Case cases[] = {
      // Hand computation with AlVI taken from the formula of each pass; an
      // AlVI kept from the first estimate ends at Fe2O3 0.216691166.
      {"pyrope", kPyrope, Iron::kBalanced, 0.273291588f, 10.4340925f},
      // Its analysed Fe2O3 is part of the iron shared: the reset gives all
      // of it to FeO.
      {"grossular with FeO and Fe2O3", kGrossular, Iron::kFe2O3Low, 0, 16.2524452f},
      {"andradite with FeO only", kAndraditeFeO, Iron::kFeOLow, 28.27f * 1.111358f, 0},
      // No FeO: the reset gives back the analysed Fe2O3.
      {"grandite with Fe2O3 only", kGranditeFe2O3, Iron::kFeOLow, 6.0f, 0},
      {"room exactly 0", kRoomZero, Iron::kSiteExcess, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IronResult r = refine_iron(c.analysed);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_EQ(r.oxides[FE2O3], c.fe2o3);
    EXPECT_EQ(r.oxides[FEO], c.feo);
    // Total iron in equals total iron out (0.8998 x 1.111358 is not exactly 1).
    const float in = total_iron(c.analysed), out = total_iron(r.oxides);
    EXPECT_LE(std::fabs(out - in), 1e-5f * in);
    // The formula printed is the formula of the values printed, resets too.
    const Formula f = formula(r.oxides);
    EXPECT_EQ(r.formula.cations, f.cations);
    EXPECT_EQ(r.formula.sum, f.sum);
    // Only the iron changes.
    for (Oxide o : {SIO2, AL2O3, TIO2, CR2O3, MNO, MGO, CAO}) EXPECT_EQ(r.oxides[o], c.analysed[o]);
  }
}

TEST(GarnetIron, EveryAnalysisStartsAfresh) {
  // The step and the kept sign belong to one analysis: a long refinement
  // before changes nothing in the next one.
  const IronResult alone = refine_iron(kPyrope);
  refine_iron(kAndraditeFeO);
  const IronResult after = refine_iron(kPyrope);
  EXPECT_EQ(after.passes, alone.passes);
  EXPECT_EQ(after.oxides, alone.oxides);
}

TEST(GarnetIron, PassBoundStopsAsNotConverged) {
  const IronResult full = refine_iron(kPyrope);
  ASSERT_GT(full.passes, 5);
  const IronResult r = refine_iron(kPyrope, 5);
  EXPECT_EQ(r.outcome, Iron::kNotConverged);
  EXPECT_EQ(r.passes, 5);
  EXPECT_EQ(r.formula.cations, formula(r.oxides).cations);
  EXPECT_EQ(message(r.outcome), "FE2O3 REFINEMENT STOPPED - NOT CONVERGED");
}

TEST(GarnetIron, PrinterMessages) {
  EXPECT_EQ(message(Iron::kSiteExcess), "R3+ SITE CONTAINS AN EXCESS - CALCULATION OF FE2O3 NOT POSSIBLE");
  EXPECT_EQ(message(Iron::kFe2O3Low), "COMPUTED FE2O3 IS LESS THAN .009");
  EXPECT_EQ(message(Iron::kFeOLow), "COMPUTED FEO IS LESS THAN .009");
  EXPECT_EQ(message(Iron::kBalanced), "");
  EXPECT_EQ(message(Iron::kNotComputed), "");
}

TEST(GarnetResult, IronAsAnalysedWhenNotComputed) {
  const Result r = compute(kGrossular, false);
  EXPECT_EQ(r.iron, Iron::kNotComputed);
  EXPECT_FALSE(r.iron_computed());
  EXPECT_EQ(r.current, r.analysed);
  EXPECT_EQ(r.analysed_total, r.current_total);
  EXPECT_EQ(r.formula.cations, formula(kGrossular).cations);

  const Result y = compute(kGrossular, true);
  EXPECT_TRUE(y.iron_computed());
  EXPECT_EQ(y.analysed, kGrossular);
  EXPECT_EQ(y.current[FE2O3], 0.0f);
  // SiO2 + TiO2 + Al2O3 + Cr2O3 + FeO + Fe2O3 + MnO + MgO + CaO
  const Oxides& c = y.current;
  EXPECT_EQ(y.current_total, c[SIO2] + c[TIO2] + c[AL2O3] + c[CR2O3] + c[FEO] + c[FE2O3] + c[MNO] + c[MGO] + c[CAO]);
  EXPECT_NE(y.current_total, y.analysed_total);
}

TEST(GarnetEndMembers, PyropeTable) {
  // Hand computation of the work table of the pyrope's computed oxides.
  const Result r = compute(kPyrope, true);
  const WorkTable& t = r.table;
  EXPECT_EQ(t[row::FEO][column::WEIGHT], 10.4340925f);
  EXPECT_EQ(t[row::SIO2][column::CATIONS], 41.46f * 0.016641704f);
  EXPECT_EQ(t[row::AL2O3][column::CATIONS], 23.73f * 0.019615537f);
  EXPECT_EQ(t[row::TOTAL][column::WEIGHT], r.current_total);
  // Uvarovite takes nothing without Cr2O3: its column is the one before.
  EXPECT_EQ(t[row::TOTAL][column::UVAROVITE], 0.0f);
  for (int k = row::SIO2; k <= row::CAO; ++k) EXPECT_EQ(t[k][column::UVAROVITE], t[k][column::CATIONS]);
  // Pyrope is limited by Mg: it takes all of it.
  EXPECT_EQ(t[row::TOTAL][column::PYROPE], t[row::MGO][column::ANDRADITE] / 3.0f);
  EXPECT_EQ(t[row::MGO][column::PYROPE], t[row::MGO][column::ANDRADITE] - 3.0f * t[row::TOTAL][column::PYROPE]);
  const float amounts[] = {0, 0.00171128113f, 0.153025791f, 0.00131566578f, 0.0290186275f, 0.0449169874f};
  const float percents[] = {0, 0.744072974f, 66.5363235f, 0.572057605f, 12.6174335f, 19.5301151f};
  for (int c = column::UVAROVITE; c <= column::ALMANDINE; ++c) {
    EXPECT_EQ(t[row::TOTAL][c], amounts[c - column::UVAROVITE]) << c;
    EXPECT_EQ(t[row::PERCENT][c], percents[c - column::UVAROVITE]) << c;
  }
  EXPECT_EQ(t[row::TOTAL][column::SUM], 0.229988351f);
}

TEST(GarnetEndMembers, EqualSmallestLimits) {
  // CaO / 3 equals Cr2O3 x 0.5 exactly and both are below Si / 3: the
  // uvarovite amount is that common value.
  Oxides o{};
  o[SIO2] = 40;
  o[CAO] = 5.0f;
  o[CR2O3] = 4.51795053f;
  const WorkTable t = end_members(o);
  const float ca = 5.0f * 0.017831668f / 3.0f;
  ASSERT_EQ(ca, (4.51795053f * 0.0131561635f) * 0.5f);
  EXPECT_EQ(t[row::TOTAL][column::UVAROVITE], ca);

  // CaO and Cr2O3 both 0, after a garnet whose uvarovite was not: 0.
  Oxides g = kGrossular;
  g[CR2O3] = 2.0f;
  ASSERT_GT(end_members(g)[row::TOTAL][column::UVAROVITE], 0.0f);
  Oxides p = kPyrope;
  p[CAO] = 0;
  const WorkTable none = end_members(p);
  EXPECT_EQ(none[row::TOTAL][column::UVAROVITE], 0.0f);
  EXPECT_EQ(none[row::TOTAL][column::ANDRADITE], 0.0f);
  EXPECT_EQ(none[row::TOTAL][column::GROSSULAR], 0.0f);
}

TEST(GarnetEndMembers, PercentagesSumTo100) {
  // The andradite analysed as FeO holds no end member until its iron is shared.
  const std::pair<Oxides, bool> cases[] = {{kPyrope, false},       {kPyrope, true},
                                           {kGrossular, false},    {kGrossular, true},
                                           {kGranditeFe2O3, false}, {kGranditeFe2O3, true},
                                           {kAndraditeFeO, true}};
  for (auto [o, iron] : cases) {
    const Result r = compute(o, iron);
    float sum = 0;
    for (int c = column::UVAROVITE; c <= column::ALMANDINE; ++c) sum = sum + r.table[row::PERCENT][c];
    EXPECT_EQ(r.table[row::PERCENT][column::SUM], sum);
    EXPECT_NEAR(sum, 100.0f, 1e-4f);
  }
}

TEST(GarnetResult, StoredValues) {
  const Result r = compute(kGrossular, true);
  const std::vector<float> v = stored_values(r);
  ASSERT_EQ(v.size(), 7u);
  for (int c = column::UVAROVITE; c <= column::ALMANDINE; ++c)
    EXPECT_EQ(v[c - column::UVAROVITE], r.table[row::PERCENT][c]);
  EXPECT_EQ(v[6], 0.0f);
}

TEST(GarnetResult, DivisionsByZeroNameTheAnalysis) {
  struct Case {
    const char* what;
    Oxides oxides;
    bool iron;
    const char* detail;
  };
  const Case cases[] = {
      {"no oxides", {}, false, "PYROPE 1 (record 3): all nine oxides are 0"},
      {"no oxides, iron computed", {}, true, "PYROPE 1 (record 3): all nine oxides are 0"},
      // No Si: the trivalent site has room, but the estimate divides by Si.
      {"no SiO2, iron computed", {0, 0, 0, 0, 30.0f, 0, 0, 0, 33.0f}, true,
       "PYROPE 1 (record 3): SIO2 is 0, so Fe2O3 cannot be estimated"},
      // Without Si no end member is taken.
      {"no SiO2", {0, 0, 0, 0, 30.0f, 0, 0, 0, 33.0f}, false,
       "PYROPE 1 (record 3): the six end-member amounts sum to 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentAnalysis a;
    a.record = 3;
    a.name = "PYROPE 1    ";
    a.labels = {"SIO2 ", "AL2O3", "TIO2 ", "CR2O3", "FE2O3", "FEO  ", "MNO  ", "MGO  ", "CAO  "};
    a.values.assign(c.oxides.begin(), c.oxides.end());
    std::string detail;
    EXPECT_EQ(error_of([&] { compute(a, c.iron); }, &detail), error::kDivisionByZero);
    EXPECT_EQ(detail, c.detail);
  }
}

TEST(GarnetResult, OverflowIsAFailureNotInfinity) {
  const Oxides huge = {3e38f, 0, 0, 0, 0, 0, 0, 0, 3e38f};
  for (bool iron : {false, true}) EXPECT_EQ(error_of([&] { compute(huge, iron); }), error::kOverflow) << iron;
}

std::string demo_file(const char* name) {
  return testing::slurp(std::filesystem::path(TESSERA_SOURCE_DIR) / "samples" / name);
}

TEST(GarnetDemoDrive, GarnetsAndTheirStoredRecords) {
  const std::vector<std::string> codes = parse_code_file(demo_file("CODES"));
  const std::vector<CurrentAnalysis> recs = testing::bound_analyses(demo_file("GARNETS.DAT"), demo_file("CODES"));
  ASSERT_EQ(recs.size(), 2u);
  const Oxides expected[] = {kPyrope, kGrossular};
  for (std::size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(oxides_of(recs[i]), expected[i]) << recs[i].name;
  // Every value of a stored record has its label.
  const std::vector<std::string> gem = lookup_code(codes, "GEM").value();
  EXPECT_EQ(gem, (std::vector<std::string>{"%UVA ", "%AND ", "%PYR ", "%SPE ", "%GRO ", "%ALM ", "ZERO "}));
  EXPECT_EQ(gem.size(), stored_values(compute(kPyrope, true)).size());
}

}  // namespace
}  // namespace tessera::garnet

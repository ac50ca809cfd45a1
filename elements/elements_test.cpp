// What the element programs share, on small tables: factors from reference
// abundances, normalizing, mineral/matrix factors, the logarithmic axis, the
// absent limit, the oxide arithmetic of the mineral formulae and the named
// reference sets.  Expected numbers are single-precision hand computations
// made apart from this code (elements/hand_check.py: every operation rounded
// to float32 in the written order, logarithms by the C library's logf).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/analysis.h"
#include "core/failure.h"
#include "core/lanes.h"
#include "core/mbf.h"
#include "elements/normalize.h"
#include "elements/oxides.h"
#include "elements/rare_earths.h"
#include "elements/reference_sets.h"
#include "tests/harness.h"

namespace tessera::elements {
namespace {

using testing::failure_of;

constexpr int kLine = 1230;  // the statement location handed to the routines

// The failure number `f` raises and its statement location; {0, 0} for none.
std::pair<int, int> failure_at(const std::function<void()>& f) {
  const auto e = failure_of(f);
  return e ? std::pair{e->code, e->line} : std::pair{0, 0};
}

TEST(Reciprocals, EachReferenceAbundanceBecomesItsFactorAndZeroStaysZero) {
  const Values<5> f = reciprocals<5>({0.31f, 0, 0.0322f, -0.5f, 0.237f}, kLine);
  EXPECT_EQ(f, (Values<5>{3.22580647f, 0, 31.0558987f, -2, 4.21940899f}));
  // A reference so small that its reciprocal is no longer a single.
  EXPECT_EQ(failure_at([] { reciprocals<2>({1, 2e-39f}, kLine); }), std::pair(error::kOverflow, kLine));
}

TEST(Normalize, ValueTimesFactorElementByElement) {
  const Values<4> n = normalize(Values<4>{10, 0.35f, 4.5f, 7}, Values<4>{3.2101f, 2.86f, 30.9215f, 0}, kLine);
  EXPECT_EQ(n, (Values<4>{32.1009979f, 1.00099993f, 139.146744f, 0}));
  EXPECT_EQ(failure_at([] { normalize(Values<2>{1, 1e30f}, Values<2>{1, 1e10f}, kLine); }), std::pair(error::kOverflow, kLine));
}

TEST(MineralMatrix, OneMinusFractionOverRockLessMineralTimesFraction) {
  // (1 - F) / (R - M * F) with F = 0.3; a rock value of 0 gives 0 whatever
  // the mineral holds.
  EXPECT_EQ(mineral_matrix_factors<4>({10, 20, 4.5f, 3}, {5, 7, 2, 0}, 0.3f, kLine),
            (Values<4>{0.349999994f, 0.699999988f, 1.07692313f, 0}));
  // F = 0: the reciprocal of the rock value.
  EXPECT_EQ(mineral_matrix_factors<2>({10, 3}, {4, 8}, 0, kLine), (Values<2>{0.25f, 0.125f}));

  struct Case {
    const char* what;
    Values<2> mineral, rock;
    float fraction;
    int error;
    std::string detail;
  } cases[] = {
      // R(i) = M(i) * F: the matrix holds none of the element.
      {"matrix without the element", {10, 10}, {4, 5}, 0.5f, error::kDivisionByZero, "division by zero"},
      {"F = 1 and R = M", {2, 6}, {3, 6}, 1, error::kDivisionByZero, "division by zero"},
      {"matrix value below the smallest normal", {0, 0}, {1, 1e-39f}, 0, error::kOverflow, "overflow"},
      {"mineral value times F too large", {1, 3e38f}, {1, 1}, 2, error::kOverflow, "overflow"},
  };
  for (const Case& c : cases) {
    const auto e = failure_of([&] { mineral_matrix_factors(c.mineral, c.rock, c.fraction, kLine); });
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e->code, c.error) << c.what;
    EXPECT_EQ(e->line, kLine) << c.what;
    EXPECT_EQ(e->detail, c.detail) << c.what;
  }
}

TEST(LogAxis, DecadesBelowTheBaselineAndNoLogarithmOfZero) {
  struct Case {
    float value;
    int decade, baseline;
    float y;
  } cases[] = {
      {1, 66, 264, 264},
      {10, 66, 264, 198},
      {10000, 66, 264, 0},
      {0.1f, 38, 152, 190},
      {100, 38, 152, 76},
      {80, 66, 264, 138.396057f},
      {40, 38, 152, 91.1217194f},
      {0.5f, 66, 264, 283.867981f},
      {3.7f, 38, 152, 130.40834f},
      // The absent limit still has a logarithm: the caller tests for markers.
      {kAbsentLimit, 66, 264, 2112},
  };
  for (const Case& c : cases) EXPECT_EQ(log_axis_y(c.value, c.decade, c.baseline, kLine), c.y) << c.value;
  for (float v : {0.0f, -0.0f, -3.0f})
    EXPECT_EQ(failure_at([&] { log_axis_y(v, 66, 264, kLine); }), std::pair(error::kIllegalFunctionCall, kLine)) << v;
}

TEST(Abundance, AtOrBelowTheAbsentLimitIsAMarker) {
  const struct {
    float value;
    bool abundance;
  } cases[] = {
      {kAbsentLimit, false},
      {std::nextafter(kAbsentLimit, 1.0f), true},
      {kBelowDetection, false},
      {kNotAnalysed, false},
      {0, false},
      {-5, false},
      {1e-27f, true},
      {1, true},
  };
  for (const auto& c : cases) EXPECT_EQ(is_abundance(c.value), c.abundance) << c.value;
}

// A small oxide table in its own order, with the divisor of water.
struct Oxide {
  std::string_view label;
  float oxygen_factor;
  float divisor;
  float atoms_per_oxygen;
};
constexpr std::array<Oxide, 5> kOxides{{
    {"SIO2 ", 0.03328341f, 0, 0.5f},
    {"AL2O3", 0.029429074f, 0, 0.6666667f},
    {"MGO  ", 0.024801588f, 0, 1},
    {"H2O  ", 0, 9.0076f, 2},
    {"CAO  ", 0.017831668f, 0, 1},
}};
constexpr int kFactorLine = 2100, kAtomsLine = 2110;

CurrentAnalysis analysis(std::string name, int record, std::vector<std::string> labels, std::vector<float> values) {
  CurrentAnalysis a;
  a.name = std::move(name);
  a.record = record;
  a.labels = std::move(labels);
  a.values = std::move(values);
  return a;
}

TEST(Oxides, AmountsByExactLabelTheLaterColumnWins) {
  const CurrentAnalysis a = analysis("OLIVINE     ", 3, {"SIO2 ", "MGO  ", "AL2O3", "SIO2 ", "H2O  ", "CaO  ", "CAO "},
                                     {1, 25, 10, 45, 4.5f, 9, 9});
  // The second SIO2; "CaO  " and "CAO " are not CAO.
  EXPECT_EQ(amounts_of(a, kOxides), (std::array<float, 5>{45, 10, 25, 4.5f, 0}));
}

TEST(Oxides, ProportionsSumAndAtomsOnOxygens) {
  const std::array<float, 5> p = oxygen_proportions(std::array<float, 5>{45, 10, 25, 4.5f, 3}, kOxides);
  // Water is divided by its divisor, the rest multiplied by the oxygen factor.
  EXPECT_EQ(p, (std::array<float, 5>{1.49775338f, 0.294290751f, 0.620039701f, 0.499578148f, 0.0534950048f}));
  const float sum = ordered_sum(p);
  EXPECT_EQ(sum, 2.96515703f);
  // Each count is (proportion x factor) x atoms per oxygen; the other
  // grouping gives another aluminium.
  const Normalized<5> n = on_oxygens<Oxide, 5, float>(6, sum, p, kOxides, kFactorLine, kAtomsLine);
  EXPECT_EQ(n.factor, 2.02350163f);
  EXPECT_EQ(n.atoms, (std::array<float, 5>{1.5153532f, 0.396998525f, 1.25465131f, 2.02179432f, 0.108247228f}));

  // A table without divisors multiplies every amount.
  struct Plain {
    std::string_view label;
    float oxygen_factor;
  };
  const std::array<Plain, 2> plain{{{"SIO2 ", 0.03328341f}, {"H2O  ", 0.5f}}};
  EXPECT_EQ(oxygen_proportions(std::array<float, 2>{45, 4.5f}, plain), (std::array<float, 2>{1.49775338f, 2.25f}));
}

TEST(Oxides, SumsAddInTheOrderGiven) {
  // 1e8 + 1 is 1e8 in single precision, so the order shows in the sum.
  const std::array<float, 3> v{1e8f, -1e8f, 1};
  struct Case {
    std::vector<int> order;
    float start, sum;
  } cases[] = {
      {{0, 1, 2}, 0, 1}, {{0, 2, 1}, 0, 0}, {{2, 0, 1}, 0, 0}, {{1, 0, 2}, 0, 1}, {{2}, 0.5f, 1.5f}, {{}, 0.25f, 0.25f},
  };
  for (const Case& c : cases) EXPECT_EQ(ordered_sum(v, c.order, c.start), c.sum) << ::testing::PrintToString(c.order);
  EXPECT_EQ(ordered_sum(v, std::array<int, 2>{2, 0}), 1e8f);  // from 0
  EXPECT_EQ(ordered_sum(v), 1);                               // first to last
  // The test table's proportions in the order MGO, SIO2, AL2O3 after 0.25.
  const std::array<float, 5> p{1.49775338f, 0.294290751f, 0.620039701f, 0.499578148f, 0.0534950048f};
  EXPECT_EQ(ordered_sum(p, std::array<int, 3>{2, 0, 1}, 0.25f), 2.66208386f);
}

TEST(Oxides, OnOxygensFailsAtItsOwnTwoLines) {
  const std::array<float, 5> p{1, 1, 1, 1, 1};
  EXPECT_EQ(failure_at([&] { on_oxygens<Oxide, 5, float>(4, 0, p, kOxides, kFactorLine, kAtomsLine); }),
            std::pair(error::kDivisionByZero, kFactorLine));
  // A factor of 4e30 times a proportion of 1e10 is no longer a single.
  const std::array<float, 5> large{1, 1, 1e10f, 1, 1};
  EXPECT_EQ(failure_at([&] { on_oxygens<Oxide, 5, float>(4, 1e-30f, large, kOxides, kFactorLine, kAtomsLine); }),
            std::pair(error::kOverflow, kAtomsLine));
}

TEST(Oxides, EachLaneHoldsWhatItsAnalysisGivesAlone) {
  const std::array<std::array<float, 5>, kLanes> amounts{{{45, 10, 25, 4.5f, 0},
                                                          {40.81f, 0.02f, 49.42f, 0, 0.1f},
                                                          {60.09f, 0, 0, 18, 0},
                                                          {0.5f, 37.3f, 1.7f, 13.2f, 11.9f}}};
  std::array<Lanes, 5> lanes{};
  for (int k = 0; k < kLanes; ++k)
    for (std::size_t i = 0; i < 5; ++i) lanes[i][k] = amounts[k][i];
  const std::array<Lanes, 5> p = oxygen_proportions(lanes, kOxides);
  const Normalized<5, Lanes> n =
      on_oxygens<Oxide, 5, Lanes>(Lanes{4, 4, 4, 4}, ordered_sum(p), p, kOxides, kFactorLine, kAtomsLine);
  for (int k = 0; k < kLanes; ++k) {
    const std::array<float, 5> pk = oxygen_proportions(amounts[k], kOxides);
    const Normalized<5> alone = on_oxygens<Oxide, 5, float>(4, ordered_sum(pk), pk, kOxides, kFactorLine, kAtomsLine);
    EXPECT_EQ(n.factor[k], alone.factor) << k;
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(n.atoms[i][k], alone.atoms[i]) << k << " " << i;
  }
  // One lane without oxygens fails the whole value.
  EXPECT_EQ(failure_at([&] {
              on_oxygens<Oxide, 5, Lanes>(Lanes{4, 4, 4, 4}, Lanes{1, 2, 0, 3}, p, kOxides, kFactorLine, kAtomsLine);
            }),
            std::pair(error::kDivisionByZero, kFactorLine));
}

TEST(Oxides, FailuresOfABatchNameTheAnalysis) {
  const struct {
    std::string name;
    int record;
    std::string named;
  } cases[] = {
      {"OLIVINE 3   ", 3, "OLIVINE 3 (record 3)"},
      {"  PADDED    ", 12, "  PADDED (record 12)"},
      {"            ", 7, "record 7"},
      {"", 1, "record 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(analysis_named(analysis(c.name, c.record, {}, {})), c.named) << c.name;

  const CurrentAnalysis a = analysis("BHVO-2      ", 4, {}, {});
  EXPECT_EQ(naming_failures(a, [] { return 2.5f; }), 2.5f);
  const auto e = failure_of([&] { naming_failures(a, [] { return checked::divide(1, 0, 3300); }); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, error::kDivisionByZero);
  EXPECT_EQ(e->line, 3300);
  EXPECT_EQ(e->detail, "BHVO-2 (record 4): division by zero");
}

TEST(RareEarths, ExtractedByExactLabelAndTheLaterColumnWins) {
  const ReeValues v = extract_rare_earths(
      analysis("", 1, {"*LA  ", "*CE  ", "LA   ", "*LU  ", "*CE  ", "*lu  ", "*PR  "}, {1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(v, (ReeValues{1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}));
}

TEST(ReferenceTables, LabelsAreTheSymbolsStarredAndTheRareEarthsAgree) {
  for (const ReferenceElement& e : kReferenceTable) {
    std::string label = "*" + std::string(e.symbol);
    label.resize(5, ' ');
    EXPECT_EQ(e.label, label) << e.symbol;
  }
  // The rare earths of the diagrams are those of the reference sets, in the
  // same order (Pr is only in the sets).
  std::size_t r = 0;
  for (const RareEarth& e : kRareEarthTable) {
    while (r < kReferenceTable.size() && kReferenceTable[r].symbol != e.symbol) ++r;
    ASSERT_LT(r, kReferenceTable.size()) << e.symbol;
    EXPECT_EQ(kReferenceTable[r].label, e.label);
  }
}

struct SetCase {
  std::string_view name, reservoir;
  float la, p;  // La and P in ppm; P is 0 in a set of the rare earths only
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class EachReferenceSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(EachReferenceSet, FoundByNameWithTheirValues) {
  const SetCase& c = GetParam();
  const ReferenceSet* s = find_reference_set(c.name);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, c.name);
  EXPECT_EQ(s->reservoir, c.reservoir);
  EXPECT_EQ(s->ppm[0], c.la);
  EXPECT_EQ(s->ppm[21], c.p);
  EXPECT_EQ(kReferenceTable[21].symbol, "P");
  // The sets of the rare earths only give nothing past Lu; the others give
  // every element.
  for (std::size_t i = 0; i < s->ppm.size(); ++i)
    EXPECT_EQ(s->ppm[i] > 0, i < 14 || c.p != 0) << kReferenceTable[i].symbol;
}

INSTANTIATE_TEST_SUITE_P(All, EachReferenceSet,
                         ::testing::Values(SetCase{"CI_B84", "CI chondrite, REE only", 0.310f, 0},
                                           SetCase{"CI_SM89", "CI chondrite", 0.237f, 1220},
                                           SetCase{"PM_SM89", "primitive mantle", 0.687f, 95},
                                           SetCase{"NMORB_SM89", "N-type MORB", 2.5f, 510},
                                           SetCase{"CI_MS95", "CI chondrite", 0.237f, 1080},  // in ppm, not 1.08
                                           SetCase{"PM_MS95", "primitive mantle (pyrolite model)", 0.648f, 90},
                                           SetCase{"CI_PO14", "CI chondrite", 0.2414f, 985},
                                           SetCase{"PM_PO14", "primitive mantle", 0.6832f, 87},
                                           SetCase{"CI_ON16", "CI chondrite, REE only", 0.2472f, 0}),
                         [](const ::testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

TEST(ReferenceSetNames, ANameMatchesOnlyExactly) {
  for (std::string_view name : {"ci_sm89", "CI_SM89 ", " CI_SM89", "CI_SM", "", "PM"})
    EXPECT_EQ(find_reference_set(name), nullptr) << '"' << name << '"';
  EXPECT_EQ(find_reference_set("PM_PO14"), &kReferenceSetTable[7]);
}

TEST(ReferenceSetNames, NormalizingWithASetIsMultiplyingByItsReciprocals) {
  const ReferenceValues f = reciprocals(find_reference_set("CI_B84")->ppm, kLine);
  EXPECT_EQ(f[0], 3.22580647f);  // 1 / 0.310
  EXPECT_EQ(f[14], 0);           // no Rb in the set
  ReferenceValues rock{};
  rock[0] = 10;
  rock[14] = 48;
  const ReferenceValues n = normalize(rock, f, kLine);
  EXPECT_EQ(n[0], 32.2580643f);
  EXPECT_EQ(n[14], 0);
}

}  // namespace
}  // namespace tessera::elements

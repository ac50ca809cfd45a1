#include "ironox/ironox.h"
#include "ironox/reference_rocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/mbf.h"
#include "core/failure.h"

// Expected values come from a separate single-precision reference (every
// operation rounded to float in the written order), printed to 9 significant
// digits, so they are the exact floats and the comparisons are exact.

namespace tessera::ironox {
namespace {

constexpr float BDL = kBelowDetection;

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

Majors bcr2(float feo) {
  Majors m;
  m.sio2 = 54.1f;
  m.tio2 = 2.26f;
  m.al2o3 = 13.5f;
  m.fe2o3 = 13.8f;
  m.mno = 0.196f;
  m.mgo = 3.59f;
  m.cao = 7.12f;
  m.na2o = 3.16f;
  m.k2o = 1.79f;
  m.p2o5 = 0.35f;
  m.feo = feo;
  return m;
}

// BHVO-2, USGS basalt reference material: total iron as Fe2O3, no FeO.
Majors bhvo2() {
  Majors m;
  m.sio2 = 49.9f;
  m.tio2 = 2.73f;
  m.al2o3 = 13.5f;
  m.fe2o3 = 12.3f;
  m.mno = 0.1666f;
  m.mgo = 7.23f;
  m.cao = 11.4f;
  m.na2o = 2.22f;
  m.k2o = 0.52f;
  m.p2o5 = 0.27f;
  return m;
}

Majors iron(float tio2, float fe2o3, float feo) {
  Majors m;
  m.tio2 = tio2;
  m.fe2o3 = fe2o3;
  m.feo = feo;
  return m;
}

const Settings kTi{};
const Settings kTiPartitioned{.partitioned = true};
Settings ratio(float r, bool partitioned = false) {
  return Settings{.rule = Rule::kRatio, .ratio = r, .partitioned = partitioned};
}

TEST(IronPartition, Rules) {
  struct Case {
    const char* what;
    Majors m;
    Settings s;
    std::string_view flag;
    float t, a, c, analysed_total, feo, fe2o3, total;
  };
  const Case cases[] = {
      // FeOT = 4.499, C = 2.7774 exceeds TiO2 + 1.5 by 0.2774, which goes to FeO.
      {"Ti rule", iron(1, 5, 2), kTi, "", 5, 2, 2.77738881f, 5.77738857f, 2.24959445f, 2.5f, 5.74959469f},
      {"Ti rule, C within TiO2 + 1.5", iron(2, 3, 1.5f), kTi, "", 3, 1.5f, 1.33301306f, 4.83301306f, 1.5f, 1.33301306f,
       4.83301306f},
      // M = 0.1252331: FeO 7.198, Fe2O3 1.9998.
      {"ratio 0.8", iron(0, 10, 0), ratio(0.8f), "", 10, 0, 10.0003777f, 10.0003777f, 7.19839859f, 1.99984717f,
       9.198246f},
      // T = 3.0 + 5.0 x 1.1114.
      {"partitioned", iron(0, 3, 5), kTiPartitioned, "", 8.55700016f, 5, 3.00032306f, 8.0003233f, 6.34999084f, 1.5f,
       7.84999084f},
      {"W-2 partitioned, ratio 0.85", w2(), ratio(0.85f, true), "", 10.7990761f, 8.34f, 1.53040719f, 99.4234085f,
       8.25945568f, 1.61973763f, 99.4321823f},
      // R x M x 71.85 as written: R x (M x 71.85) is 9.40740681.
      {"BHVO-2, ratio 0.85", bhvo2(), ratio(0.85f), "", 12.3f, 0, 12.3004646f, 100.237076f, 9.40740776f, 1.84485888f,
       99.1888733f},
      // A marker FeO is flagged and counts as 0, on both sides of the table.
      {"BDL FeO", bcr2(BDL), kTi, "BDL", 13.8f, 0, 13.8005209f, 99.8665237f, 9.03446007f, 3.76f, 98.860466f},
      {"BDL FeO, C within TiO2 + 1.5", iron(2, 3, BDL), kTi, "BDL", 3, 0, 3.00011301f, 5.00011301f, 0, 3.00011301f,
       5.00011301f},
      {"NA FeO", bcr2(kNotAnalysed), kTi, "NA ", 13.8f, 0, 13.8005209f, 99.8665237f, 9.03446007f, 3.76f, 98.860466f},
      {"BDL FeO, ratio", bcr2(BDL), ratio(0.5f), "BDL", 13.8f, 0, 13.8005209f, 99.8665237f, 6.20861912f, 6.89947367f,
       99.1740952f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = compute(c.m, c.s, "CASE");
    EXPECT_TRUE(r.printed);
    EXPECT_EQ(r.flag, c.flag);
    EXPECT_EQ(r.total_iron, c.t);
    EXPECT_EQ(r.analysed_feo, c.a);
    EXPECT_EQ(r.computed_fe2o3, c.c);
    EXPECT_EQ(r.analysed_total, c.analysed_total);
    EXPECT_EQ(r.feo, c.feo);
    EXPECT_EQ(r.fe2o3, c.fe2o3);
    EXPECT_EQ(r.total, c.total);
    EXPECT_EQ(r.stored[2], c.fe2o3);
    EXPECT_EQ(r.stored[3], c.feo);
    EXPECT_EQ(r.k_ppm, c.m.k2o * 8301.6f);
    EXPECT_EQ(r.ti_ppm, c.m.tio2 * 5995.0f);
  }
}

TEST(IronPartition, RuleThenNormalizationToHundredAnhydrous) {
  // W-2 with a below-detection MnO and some water: the table's T, A, C and
  // analysed total stay as before normalization; the marker and H2O are
  // stored unscaled.
  Majors m = w2();
  m.mno = BDL;
  m.h2o = 0.4f;
  Settings s = kTiPartitioned;
  s.normalize = true;
  Result r = compute(m, s, "W-2");
  EXPECT_EQ(r.total_iron, 10.7990761f);
  EXPECT_EQ(r.analysed_feo, 8.34f);
  EXPECT_EQ(r.computed_fe2o3, 1.53040719f);
  EXPECT_EQ(r.analysed_total, 99.6564102f);
  EXPECT_EQ(r.total, 100.000008f);
  EXPECT_EQ(r.k_ppm, 5235.73389f);
  EXPECT_EQ(r.ti_ppm, 6402.30664f);
  const std::array<float, kStored> stored = {53.0746574f, 15.5657444f,  1.54187238f, 8.40248013f,
                                             6.41772127f, 10.9413586f,  2.21648145f, 0.63068974f,
                                             1.06794107f, 0.141048819f, BDL,         0.4f};
  for (int i = 0; i < kStored; ++i) EXPECT_EQ(bits(r.stored[i]), bits(stored[i])) << kStoredLabels[i];
}

TEST(IronPartition, NormalizationSumsInItsOwnOrder) {
  // AGV-2, USGS andesite, by the Ti rule: summed in the order of the
  // recalculation the factor is 1.01859546; in the order of the oxide table
  // (TiO2 second) it would be 1.01859558, and every stored value would move.
  Majors m;
  m.sio2 = 59.3f;
  m.tio2 = 1.05f;
  m.al2o3 = 16.91f;
  m.fe2o3 = 6.69f;
  m.mno = 0.099f;
  m.mgo = 1.79f;
  m.cao = 5.2f;
  m.na2o = 4.19f;
  m.k2o = 2.88f;
  m.p2o5 = 0.48f;
  Result r = compute(m, Settings{.normalize = true}, "AGV-2");
  EXPECT_EQ(r.total, 100.0f);
  EXPECT_EQ(r.analysed_total, 98.5892563f);
  const std::array<float, kStored> stored = {60.40271f,   17.2244492f,  2.59741831f,  3.79467416f,
                                             1.82328582f, 5.29669619f,  4.26791525f,  2.93355513f,
                                             1.06952512f, 0.488925815f, 0.100840949f, 0};
  for (int i = 0; i < kStored; ++i) EXPECT_EQ(r.stored[i], stored[i]) << kStoredLabels[i];
}

TEST(IronPartition, RecalculateOnlyKeepsIronAsReadAndMarkers) {
  Majors m = w2();
  m.mno = BDL;
  m.p2o5 = kNotAnalysed;
  m.h2o = kNotAnalysed;
  Result r = compute(m, Settings{.recalculate_only = true}, "W-2");
  EXPECT_FALSE(r.printed);
  EXPECT_EQ(r.total, 99.9999924f);
  const std::array<float, kStored> stored = {53.1498451f, 15.5877962f,  1.54364586f, 8.41438389f,
                                             6.42681313f, 10.9568586f,  2.21962166f, 0.631583214f,
                                             1.06945395f, kNotAnalysed, BDL,         kNotAnalysed};
  for (int i = 0; i < kStored; ++i) EXPECT_EQ(bits(r.stored[i]), bits(stored[i])) << kStoredLabels[i];
}

TEST(IronPartition, Normalize) {
  // Zero stays zero, the markers and negative values stay as they are, and
  // the quantities outside the eleven are untouched.
  Majors m;
  m.sio2 = 30;
  m.al2o3 = 10;
  m.cao = BDL;
  m.na2o = kNotAnalysed;
  m.k2o = -1;
  m.h2o = 5;
  m.co2 = 2;
  m.f = 1;
  m.cl = 1;
  // The sum is 39 (the -1 counts), but only 30 and 10 are scaled.
  EXPECT_EQ(normalize(m, "X"), 101.564102f);
  EXPECT_EQ(m.sio2, 30 * (100.0f / 39.0f));
  EXPECT_EQ(m.al2o3, 10 * (100.0f / 39.0f));
  EXPECT_EQ(bits(m.cao), bits(BDL));
  EXPECT_EQ(bits(m.na2o), bits(kNotAnalysed));
  EXPECT_EQ(m.k2o, -1.0f);
  EXPECT_EQ(m.mgo, 0.0f);
  EXPECT_EQ(m.h2o, 5.0f);
  EXPECT_EQ(m.co2, 2.0f);
  EXPECT_EQ(m.f, 1.0f);
  EXPECT_EQ(m.cl, 1.0f);
}

TEST(IronPartition, Failures) {
  Majors overflowing = iron(0, 3e38f, 1e38f);
  Majors zero;
  Majors w2_water = Majors{};
  w2_water.h2o = 2;  // water alone: nothing to normalize
  struct Case {
    const char* what;
    Majors m;
    Settings s;
    int code, line;
    std::string_view detail;
  };
  const Case cases[] = {
      // W-2's Fe2O3 is not its total iron: answered as total, its FeO exceeds it.
      {"analysed FeO above total iron", w2(), kTi, error::kIllegalFunctionCall, where::kAnalysedPartition,
       "Analysis W-2: analysed FeO above total iron (is its iron partitioned?)"},
      {"same with the ratio rule", w2(), ratio(0.5f), error::kIllegalFunctionCall, where::kAnalysedPartition,
       "Analysis W-2: analysed FeO above total iron (is its iron partitioned?)"},
      {"recalculate-only of no oxides", zero, Settings{.recalculate_only = true}, error::kDivisionByZero,
       where::kNormalize, "Analysis W-2: its eleven anhydrous oxides sum to 0"},
      {"normalize only water", w2_water, Settings{.normalize = true}, error::kDivisionByZero, where::kNormalize,
       "Analysis W-2: its eleven anhydrous oxides sum to 0"},
      {"ratio typed as per cent", iron(0, 10, 0), ratio(85), error::kIllegalFunctionCall, where::kRatioRule,
       "Iron ratio outside 0 to 1"},
      {"iron overflows when gathered", overflowing, kTiPartitioned, error::kOverflow, where::kGather, "overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      compute(c.m, c.s, "W-2         ");
      ADD_FAILURE() << "no failure";
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, c.code);
      EXPECT_EQ(e.line, c.line);
      EXPECT_EQ(e.detail, c.detail);
    }
  }
}

TEST(IronPartition, ValidRatio) {
  const std::pair<float, bool> cases[] = {
      {0, true}, {0.85f, true}, {1, true}, {-0.01f, false}, {1.0000001f, false}, {85, false},
  };
  for (auto [r, valid] : cases) EXPECT_EQ(valid_ratio(r), valid) << r;
}

TEST(IronPartition, BindsQuantitiesByLabel) {
  CurrentAnalysis a;
  a.name = "SAMPLE 7    ";
  a.labels = {"FEO  ", "*LA  ", "FE2O3", "TIO2 ", "FEO  ", "CR2O3"};
  a.values = {9.0f, 15.0f, 5.0f, 1.0f, 2.0f, 0.3f};
  Majors m = majors_of(a);
  EXPECT_EQ(m.feo, 2.0f);  // the later of two equal labels
  EXPECT_EQ(m.fe2o3, 5.0f);
  EXPECT_EQ(m.tio2, 1.0f);
  EXPECT_EQ(m.cr2o3, 0.3f);
  EXPECT_EQ(m.sio2, 0.0f);
  EXPECT_EQ(compute(a, kTi).feo, 2.24959445f);  // the Ti-rule case above
}

TEST(StoredAttributes, MoveWithTheirLabels) {
  const std::vector<std::string> usual = {"SIO2 ", "AL2O3", "FE2O3", "MGO  ", "CAO  ", "NA2O ",
                                          "K2O  ", "TIO2 ", "P2O5 ", "MNO  ", "H2O  ", "FEO  "};
  // The same columns with FeO first and Al2O3 missing.
  const std::vector<std::string> other = {"FEO  ", "SIO2 ", "FE2O3", "MGO  ", "CAO  ", "NA2O ",
                                          "K2O  ", "TIO2 ", "P2O5 ", "MNO  ", "H2O  "};
  std::vector<std::string> other_and_feo = other;
  other_and_feo.push_back("FEO  ");
  struct Case {
    const char* what;
    const std::vector<std::string>& labels;
    std::string attributes;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"items 1 to 3, 12, 4 to 11", usual, "a1a2a3a4a5a6a7a8a9b0b1b2", "a1a2a3b2a4a5a6a7a8a9b0b1"},
      {"another order moves each item with its label", other, "f0s1e2m3c4n5k6t7p8o9h0", "s1  e2f0m3c4n5k6t7p8o9h0"},
      {"a short block leaves blanks", usual, "a1a2a3a", "a1a2a3  a" + std::string(15, ' ')},
      {"no attributes read: 2 zero bytes per value", usual, std::string(24, '\0'), std::string(24, '\0')},
      {"all blanks", usual, std::string(24, ' '), std::nullopt},
      {"blank items of the source", usual, std::string(22, ' ') + "Q ", "      Q" + std::string(17, ' ')},
      {"of two equal labels the later", other_and_feo, "f0s1e2m3c4n5k6t7p8o9h0F1", "s1  e2F1m3c4n5k6t7p8o9h0"},
      {"none of the labels", std::vector<std::string>{"*LA  "}, "zz", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stored_attributes(c.labels, c.attributes), c.stored);
  }
}

}  // namespace
}  // namespace tessera::ironox

// Feldspar formulae on 8 oxygens, end members and the stored values.  The
// expected numbers come from an independent single-precision hand
// computation (hand_check.py: every operation rounded to float32, in the
// written order).
#include "feldspar/feldspar.h"

#include <gtest/gtest.h>

#include "core/mbf.h"
#include "core/failure.h"

namespace tessera::feldspar {
namespace {

TEST(FeldsparFormula, PublishedAndStoichiometricFeldspars) {
  struct Case {
    const char* what;
    Oxides wt;
    Oxides cations;
    float oxide_sum, cation_sum, x, z;
    EndMembers percent;
  };
  const Case cases[] = {
      // NaAlSi3O8, CaAl2Si2O8 and KAlSi3O8 by the table's own molecular
      // weights, to two decimals.
      {"albite",
       {68.74f, 19.44f, 0, 0, 11.82f, 0, 0},
       {2.99983501f, 1.00017011f, 0, 0, 1.0001657f, 0, 0},
       100, 5.00017071f, 1.0001657f, 4.00000525f,
       {0, 100, 0, 0}},
      {"anorthite",
       {43.2f, 36.64f, 0, 20.16f, 0, 0, 0},
       {2.00005269f, 1.99987507f, 0, 1.00009763f, 0, 0, 0},
       100, 5.00002527f, 1.00009763f, 3.99992776f,
       {100, 0, 0, 0}},
      // Smithsonian plagioclase 115900 and microcline 143966 (the oxides
      // outside the feldspar table left out).
      {"plagioclase 115900",
       {51.25f, 30.91f, 0.34f, 13.64f, 3.45f, 0.18f, 0},
       {2.33459044f, 1.65999043f, 0.0116553484f, 0.665771842f, 0.304721147f, 0.0104609393f, 0},
       99.7699966f, 4.98719025f, 0.980953872f, 4.00623608f,
       {67.8698425f, 31.0637589f, 1.06640482f, 0}},
      {"microcline 143966",
       {64.24f, 18.30f, 0, 0.02f, 1.30f, 15.14f, 0},
       {2.99171424f, 1.00474393f, 0, 0.000998018892f, 0.117388226f, 0.899542689f, 0},
       98.9999924f, 5.01438713f, 1.01792896f, 3.99645805f,
       {0.0980440676f, 11.5320644f, 88.3698883f, 0}},
      // A made-up barian feldspar: every row of the table in use.
      {"barian feldspar",
       {55.0f, 22.0f, 0.1f, 0.5f, 2.0f, 10.0f, 9.0f},
       {2.72618651f, 1.28559828f, 0.00373011595f, 0.0265556555f, 0.192215964f, 0.632374227f, 0.174793571f},
       98.5999985f, 5.04145432f, 1.02593946f, 4.01551485f,
       {2.58842325f, 18.7356052f, 61.6385536f, 17.0374146f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Formula f = formula(c.wt);
    for (int i = 0; i < kOxides; ++i) EXPECT_EQ(f.cations[i], c.cations[i]) << kTable[i].element;
    EXPECT_EQ(f.oxide_sum, c.oxide_sum);
    EXPECT_EQ(f.cation_sum, c.cation_sum);
    EXPECT_EQ(f.x, c.x);
    EXPECT_EQ(f.z, c.z);
    EXPECT_EQ(f.percent.an, c.percent.an);
    EXPECT_EQ(f.percent.ab, c.percent.ab);
    EXPECT_EQ(f.percent.or_, c.percent.or_);
    EXPECT_EQ(f.percent.cs, c.percent.cs);
  }
}

TEST(FeldsparFormula, EmptyAndAlkaliFreeSetsGiveZeros) {
  // No oxides at all (the other feldspar's columns of a single-feldspar file).
  const Formula empty = formula(Oxides{});
  EXPECT_EQ(empty.factor, 0.0f);
  EXPECT_EQ(empty.cation_sum, 0.0f);
  EXPECT_EQ(empty.percent.ab, 0.0f);
  // Silica and alumina only: a formula, but no large cations to share out.
  const Formula framework = formula({60.09f, 101.94f, 0, 0, 0, 0, 0});
  EXPECT_GT(framework.z, 0.0f);
  EXPECT_EQ(framework.x, 0.0f);
  EXPECT_EQ(framework.percent.an, 0.0f);
  EXPECT_EQ(framework.percent.or_, 0.0f);
}

TEST(FeldsparFormula, MarkerValuesCountAsZero) {
  const Oxides real = {64.24f, 18.30f, 0, 0, 1.30f, 15.14f, 0};
  for (float marker : {kBelowDetection, kNotAnalysed, kAbsentLimit, -1.0f}) {
    Oxides marked = real;
    marked[CAO] = marker;
    marked[BAO] = marker;
    const Formula f = formula(marked);
    EXPECT_EQ(f.oxides[CAO], 0.0f);
    EXPECT_EQ(f.percent.an, 0.0f) << marker;
    EXPECT_EQ(f.cation_sum, formula(real).cation_sum) << marker;
  }
  // Just above the limit a value is an analysis.
  Oxides trace = real;
  trace[CAO] = 2e-28f;
  EXPECT_GT(formula(trace).percent.an, 0.0f);
}

TEST(FeldsparFormula, OverflowFails) {
  try {
    formula({3e38f, 3e38f, 0, 0, 0, 0, 0});
    FAIL() << "an oxide sum beyond the single range must fail";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, error::kOverflow);
  }
}

CurrentAnalysis analysis(std::vector<std::string> labels, std::vector<float> values) {
  CurrentAnalysis a;
  a.labels = std::move(labels);
  a.values = std::move(values);
  return a;
}

TEST(FeldsparPair, ColumnsByExactLabel) {
  const CurrentAnalysis a = analysis({"SIO2A", "CAOK ", "SIO2 ", "K2OA ", "BAOK ", "CAO  ", "AL2OA"},
                                     {51.25f, 0.02f, 99, 0.18f, 1.5f, 77, 30.91f});
  const Oxides p = plagioclase_oxides(a);
  const Oxides k = potassium_oxides(a);
  EXPECT_EQ(p, (Oxides{51.25f, 30.91f, 0, 0, 0, 0.18f, 0}));
  EXPECT_EQ(k, (Oxides{0, 0, 0, 0.02f, 0, 0, 1.5f}));
  // A record whose code lacks a column is 0 there.
  EXPECT_EQ(potassium_oxides(analysis({"SIO2K"}, {64.24f})), (Oxides{64.24f, 0, 0, 0, 0, 0, 0}));
}

TEST(FeldsparStore, EachValueFromThePlagioclaseUnlessItIsZero) {
  const Oxides plagioclase = {51.25f, 30.91f, 0.34f, 13.64f, 3.45f, 0.18f, 0};
  const Oxides no_potassium = {58.0f, 26.5f, 0, 8.4f, 6.7f, 0, 0};
  const Oxides microcline = {64.24f, 18.30f, 0, 0.02f, 1.30f, 15.14f, 0};
  auto values = [](const Oxides& a, const Oxides& k) { return stored_values({formula(a), formula(k)}); };
  auto percent = [](const Oxides& o) { return formula(o).percent; };

  // A plagioclase-only record: its own percentages, 0 where they are 0.
  const EndMembers p = percent(plagioclase);
  EXPECT_EQ(values(plagioclase, {}), (std::array<float, 4>{p.ab, p.or_, p.an, 0}));
  // A potassium feldspar alone.
  const EndMembers m = percent(microcline);
  EXPECT_EQ(values({}, microcline), (std::array<float, 4>{m.ab, m.or_, m.an, 0}));
  // A plagioclase with %OR exactly 0 beside a potassium feldspar: the stored
  // %OR is the potassium feldspar's, the rest the plagioclase's.
  const EndMembers q = percent(no_potassium);
  ASSERT_EQ(q.or_, 0.0f);
  EXPECT_EQ(values(no_potassium, microcline), (std::array<float, 4>{q.ab, m.or_, q.an, 0}));
}

}  // namespace
}  // namespace tessera::feldspar

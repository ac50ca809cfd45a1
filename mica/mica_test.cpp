// Mica cations, aluminium split and half-cell statistics.  The expected
// numbers come from an independent single-precision hand computation
// (hand_check.py: every operation rounded to float32, in the stated orders).
#include "mica/mica.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>

#include "core/codes.h"
#include "core/datafile.h"
#include "core/failure.h"
#include "tests/harness.h"

namespace tessera::mica {
namespace {

// Oxides not listed stay 0, as a missing column does, and one listed twice keeps its last value.
Inputs inputs(std::initializer_list<std::pair<Oxide, float>> values) {
  Inputs in{};
  for (auto [o, v] : values) in[o] = v;
  return in;
}

// Vendor values of a commercial microprobe mount.
const Inputs kBiotite =
    inputs({{SIO2, 38.31f}, {TIO2, 1.57f}, {AL2O3, 15.98f}, {FEO, 10.03f}, {MGO, 19.67f}, {K2O, 10.06f}, {H2O, 3.85f}});
// A muscovite: Si below 8 and Al above 8 - Si.
const Inputs kMuscovite = inputs({{SIO2, 46.0f},
                                  {AL2O3, 35.0f},
                                  {TIO2, 0.3f},
                                  {FEO, 1.5f},
                                  {MGO, 0.8f},
                                  {NA2O, 0.6f},
                                  {K2O, 10.5f},
                                  {H2O, 4.4f}});
// A phlogopite poor in aluminium: Al below 8 - Si.
const Inputs kLowAl = inputs({{SIO2, 50.0f}, {AL2O3, 3.0f}, {MGO, 25.0f}, {K2O, 10.0f}, {H2O, 4.0f}});
// A celadonite with Si 8.05.
const Inputs kCeladonite = inputs({{SIO2, 56.01f},
                                   {AL2O3, 5.0f},
                                   {FE2O3, 12.0f},
                                   {FEO, 3.0f},
                                   {MGO, 6.5f},
                                   {K2O, 10.0f},
                                   {NA2O, 0.1f},
                                   {H2O, 4.5f}});
// A lepidolite.
const Inputs kLepidolite = inputs({{SIO2, 51.0f},
                                   {AL2O3, 25.0f},
                                   {LI2O, 4.5f},
                                   {K2O, 10.5f},
                                   {NA2O, 0.3f},
                                   {RB2O, 1.0f},
                                   {F, 6.5f},
                                   {H2O, 1.0f},
                                   {MNO, 0.4f},
                                   {FEO, 0.2f}});

using testing::error_of;

TEST(MicaCations, BiotiteOnTwentyTwoOxygens) {
  // Hand computation in single precision, every operation rounded to float
  // in the stated orders.
  const Result r = compute(kBiotite);
  const Cations& c = r.cations;
  EXPECT_EQ(c.cation[SIO2], 5.5682869f);
  EXPECT_EQ(c.cation[AL2O3], 2.73825407f);
  EXPECT_EQ(c.cation[TIO2], 0.171618655f);
  EXPECT_EQ(c.cation[FEO], 1.21923041f);
  EXPECT_EQ(c.cation[MGO], 4.26084232f);
  EXPECT_EQ(c.cation[K2O], 1.86547196f);
  EXPECT_EQ(c.anhydrous_total, 95.6199951f);
  EXPECT_EQ(c.total, 99.4699936f);
  // Si 5.568 leaves 8 - 5.568 = 2.432 places in the tetrahedral sheet; Al 2.738 fills them and the
  // remaining 0.307 is octahedral.
  EXPECT_EQ(c.al_iv, 2.4317131f);
  EXPECT_EQ(c.al_vi, 0.306540966f);

  const HalfCell& h = r.half;
  EXPECT_EQ(h.tetrahedral_occupancy, 4.0f);
  EXPECT_EQ(h.tetrahedral_charge, c.al_iv);
  // Al brings 0.920, Ti 0.686, Fe 2.438 and Mg 8.522, together 12.566, and 12 is taken off.
  EXPECT_EQ(h.octahedral_charge, 0.566243172f);
  EXPECT_EQ(h.octahedral_occupancy, 2.9791162f);
  // When Si and Al fill the tetrahedral sheet, the composite and interlayer charges are equal and
  // opposite, because 22 oxygens fix the cation charge at 44. Rounding along the way leaves them
  // about 0.000002 apart here.
  EXPECT_EQ(h.composite_charge, -1.86546993f);
  EXPECT_EQ(h.interlayer_occupancy, 0.93273598f);
  EXPECT_EQ(h.interlayer_charge, 1.86547196f);
  // A trioctahedral mica: more than 2 octahedral cations in the half cell.
  EXPECT_EQ(h.d, -1.9582324f);
  EXPECT_FALSE(h.li_al_ratio);
}

TEST(MicaCations, MuscoviteWithEveryMinorOxide) {
  // Every oxide present: each one's factor and its place in the sums count.
  // Summed in table order instead, Si would be 6.24727392 and the anhydrous
  // total 96.0100021.  Hand computation in single precision.
  const Inputs in = inputs({{SIO2, 46.81f}, {AL2O3, 32.79f}, {TIO2, 0.65f}, {CR2O3, 0.03f}, {FE2O3, 1.2f},
                            {FEO, 2.31f},   {MNO, 0.05f},    {MGO, 0.94f},  {ZNO, 0.02f},   {ZRO2, 0.01f},
                            {P2O5, 0.04f},  {NIO, 0.01f},    {SNO2, 0.02f}, {LI2O, 0.11f},  {CAO, 0.03f},
                            {BAO, 0.26f},   {SRO, 0.01f},    {NA2O, 0.6f},  {K2O, 10.01f},  {RB2O, 0.09f},
                            {CS2O, 0.02f},  {H2O, 4.35f},    {F, 0.28f},    {CL, 0.01f}});
  // Listed in Oxide order, the order of the cation array and not of either sum. Every value is
  // non-zero, so a wrong factor or a skipped oxide shows up under its label.
  const std::array<float, kOxides> expected = {
      6.2472744f,     5.15918303f,    0.0652410164f,  0.00316522527f, 0.120520368f, 0.257833511f,  0.00565240066f,
      0.186965495f,   0.00197090837f, 0.000650838017f, 0.00451969076f, 0.00107343413f, 0.00106438738f, 0.0590467826f,
      0.00429009972f, 0.0135961324f,  0.000773871143f, 0.155268684f,  1.70438361f,  0.00772107812f, 0.00113826222f};
  const Result r = compute(in);
  for (int i = 0; i < kOxides; ++i) EXPECT_EQ(r.cations.cation[i], expected[i]) << kTable[i].label;
  EXPECT_EQ(r.cations.anhydrous_total, 96.0099945f);
  EXPECT_EQ(r.cations.total, 100.649994f);
  // From the total of 100.650, F takes off 0.28 x 0.4211 = 0.118 and Cl 0.01 x 0.2256 = 0.002.
  EXPECT_EQ(r.cations.total_a, 100.529831f);
  EXPECT_EQ(r.cations.al_iv, 1.7527256f);
  EXPECT_EQ(r.cations.al_vi, 3.40645742f);
  const HalfCell& h = r.half;
  EXPECT_EQ(h.octahedral_charge, -0.153110504f);
  EXPECT_EQ(h.octahedral_occupancy, 2.05708051f);
  EXPECT_EQ(h.composite_charge, -1.90583611f);
  EXPECT_EQ(h.interlayer_occupancy, 0.943585873f);
  EXPECT_EQ(h.interlayer_charge, 1.90583181f);
  // Li is present here, yet D falls below 0: 0.05905 - 4.11416 + 4 = -0.05511. The ratio therefore
  // stays empty even for an analysis with lithium.
  EXPECT_EQ(h.d, -0.0551142693f);
}

TEST(MicaCations, AluminiumSplit) {
  struct Case {
    const char* what;
    Inputs in;
    float si, al, al_iv, al_vi, tetrahedral;
  };
  // Each case takes a different branch of the split, and the tetrahedral occupancy tells them
  // apart: 4 when the sheet is full, below 4 when Si and Al together fall short of 8, above 4 when
  // Si alone exceeds 8.
  const Case cases[] = {
      {"Si < 8, Al > 8 - Si", kMuscovite, 6.16804695f, 5.53280592f, 1.83195305f, 3.70085287f, 4.0f},
      {"Al < 8 - Si", kLowAl, 7.3854084f, 0.522412181f, 0.522412181f, 0, 3.95391035f},
      // No tetrahedral room: all Al is octahedral, none is taken below 0.
      {"Si > 8", kCeladonite, 8.04953575f, 0.847154856f, 0, 0.847154856f, 4.02476788f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = compute(c.in);
    EXPECT_EQ(r.cations.cation[SIO2], c.si);
    EXPECT_EQ(r.cations.cation[AL2O3], c.al);
    EXPECT_EQ(r.cations.al_iv, c.al_iv);
    EXPECT_EQ(r.cations.al_vi, c.al_vi);
    EXPECT_EQ(r.half.tetrahedral_occupancy, c.tetrahedral);
  }
}

TEST(MicaHalfCell, LiAlReplacementRatio) {
  struct Case {
    const char* what;
    Inputs in;
    float d;
    std::optional<float> ratio;
  };
  // A ratio of 0 and no ratio are different results. The celadonite has no Li but a D of 0.102, so
  // its ratio is 0 / 0.102 = 0; the biotite has a negative D and gets none. Comparing the
  // optionals themselves keeps the two apart.
  const Case cases[] = {
      {"lepidolite", kLepidolite, 1.07535863f, 2.27061725f},
      {"no Li, fewer than 4 octahedral cations", kCeladonite, 0.102251291f, 0.0f},
      {"no Li, more than 4 octahedral cations", kBiotite, -1.9582324f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HalfCell h = compute(c.in).half;
    EXPECT_EQ(h.d, c.d);
    EXPECT_EQ(h.li_al_ratio, c.ratio);
  }
}

TEST(MicaCations, HalogensChangeOnlyTheTotals) {
  Inputs in = kMuscovite;
  in[F] = 1.0f;
  in[CL] = 0.5f;
  const Cations plain = cations(kMuscovite), halogens = cations(in);
  EXPECT_EQ(halogens.cation, plain.cation);
  EXPECT_EQ(halogens.al_iv, plain.al_iv);
  EXPECT_EQ(halogens.anhydrous_total, plain.anhydrous_total);
  EXPECT_EQ(plain.total_a, plain.total);
  // The brackets repeat the order of the additions in cations, as another grouping could round to
  // a different float.
  EXPECT_EQ(halogens.total, ((plain.anhydrous_total + 4.4f) + 1.0f) + 0.5f);
  EXPECT_EQ(halogens.total_a, (halogens.total - 1.0f * 0.4211f) - 0.5f * 0.2256f);
}

TEST(MicaResult, HalfCellFormulaAndStoredValues) {
  const Result r = compute(kLepidolite);
  const auto& k = r.cations.cation;
  // Dividing by 2 gives the same floats as the multiplication by 0.5f in the formulas, so exact
  // comparison holds. The 10 and 2 of the layer are already half-cell counts and are not halved.
  const std::array<float, 9> octahedral = {r.cations.al_vi / 2, k[TIO2] / 2, k[FE2O3] / 2, k[FEO] / 2, k[MGO] / 2,
                                           k[MNO] / 2,          k[LI2O] / 2, k[ZNO] / 2,   k[SNO2] / 2};
  EXPECT_EQ(octahedral_formula(r.cations), octahedral);
  const std::array<float, 11> layer = {k[SIO2] / 2, r.cations.al_iv / 2, 10, 2, k[K2O] / 2, k[NA2O] / 2,
                                       k[CAO] / 2,  k[RB2O] / 2, k[CS2O] / 2, k[BAO] / 2, k[SRO] / 2};
  EXPECT_EQ(layer_formula(r.cations), layer);
  // These stay full-cell values, so a halving carried over from the formulas would fail here
  // wherever the cation is not 0.
  const std::vector<float> stored = {k[SIO2], k[AL2O3], r.cations.al_vi, k[TIO2], k[FE2O3], k[FEO],
                                     k[LI2O], k[MNO],   k[MGO],          k[SNO2], k[ZNO],   k[NA2O]};
  EXPECT_EQ(stored_values(r), stored);
}

TEST(MicaResult, InputsAreBoundByLabel) {
  CurrentAnalysis a;
  // The labels are out of Oxide order, so binding by position would fail. BEO is not one of the
  // inputs and its 3.0 must be dropped, while inputs without a column stay 0.
  a.labels = {"K2O  ", "CL   ", "SIO2 ", "BEO  ", "H2O  "};
  a.values = {9.5f, 0.2f, 45.0f, 3.0f, 4.0f};
  const Inputs expected = inputs({{K2O, 9.5f}, {CL, 0.2f}, {SIO2, 45.0f}, {H2O, 4.0f}});
  EXPECT_EQ(inputs_of(a), expected);
}

TEST(MicaResult, DivisionsByZeroNameTheAnalysis) {
  CurrentAnalysis a;
  a.record = 7;
  a.name = "MUSCOVITE 2 ";
  // Both columns are volatiles, so the oxygen sum is exactly 0 although the analysis is not empty.
  a.labels = {"H2O  ", "F    "};
  a.values = {4.0f, 1.0f};
  std::string detail;
  EXPECT_EQ(error_of([&] { compute(a); }, &detail), error::kDivisionByZero);
  EXPECT_EQ(detail, "MUSCOVITE 2 (record 7): none of the 21 oxides is given");

  // D exactly 0: no Li, and exactly 4 octahedral cations.
  Cations c;
  // Mg 4 gives an occupancy of 2, and 0 - 2 x 2 + 4 is exactly 0 in single precision. The cations
  // are set directly because normalized weight percents would seldom land on whole numbers.
  // Calling half_cell by itself also means that no analysis name precedes the message.
  c.cation[SIO2] = 8;
  c.cation[MGO] = 4;
  EXPECT_EQ(error_of([&] { half_cell(c); }, &detail), error::kDivisionByZero);
  EXPECT_EQ(detail, "D is 0: no Li-Al octahedral replacement ratio");
}

TEST(MicaResult, OverflowIsAFailureNotInfinity) {
  // Each 3e38 fits in a float, whose limit is about 3.4e38, but their sum does not. The anhydrous
  // total is the first sum taken, so the failure comes from there.
  EXPECT_EQ(error_of([] { compute(inputs({{SIO2, 3e38f}, {K2O, 3e38f}})); }), error::kOverflow);
  // Here the oxides are ordinary and the cations work out; the overflow comes only when H2O and F
  // are added to the total.
  EXPECT_EQ(error_of([] { compute(inputs({{SIO2, 50}, {H2O, 3e38f}, {F, 3e38f}})); }), error::kOverflow);
}

std::string demo_file(const char* name) {
  return testing::slurp(std::filesystem::path(TESSERA_SOURCE_DIR) / "samples" / name);
}

TEST(MicaDemoDrive, MicasAndTheirStoredRecords) {
  const std::vector<std::string> codes = parse_code_file(demo_file("CODES"));
  // Labels come from the CODES sample and values from MICAS.DAT, so the two files have to agree on
  // the columns for the inputs to match.
  const std::vector<CurrentAnalysis> recs = testing::bound_analyses(demo_file("MICAS.DAT"), demo_file("CODES"));
  ASSERT_EQ(recs.size(), 2u);
  const Inputs expected[] = {
      kBiotite, inputs({{SIO2, 43.20f}, {AL2O3, 12.22f}, {MGO, 28.98f}, {K2O, 11.29f}, {H2O, 4.32f}})};
  for (std::size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(inputs_of(recs[i]), expected[i]) << recs[i].name;
  // Every value of a stored record has its label.
  const std::vector<std::string> cat = lookup_code(codes, "CAT").value();
  // The labels must stand in the order in which stored_values returns its values. The size check
  // below would miss two labels that had changed places, so the whole list is compared first.
  EXPECT_EQ(cat, (std::vector<std::string>{"SI   ", "AL   ", "ALVI ", "TI   ", "FE3  ", "FE2  ", "LI   ", "MN   ",
                                           "MG   ", "SN   ", "ZN   ", "NA   "}));
  EXPECT_EQ(cat.size(), stored_values(compute(kBiotite)).size());
}

}  // namespace
}  // namespace tessera::mica

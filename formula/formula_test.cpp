/*
 * Checks the formula arithmetic at three levels: known minerals compared as printed text, totals
 * and failures compared by value or error code, and the batch forms compared with the single form.
 * The single-analysis compute() and compute_on<float>() serve as the reference. The same amounts
 * then go through compute_on<Lanes>() and through a Present built from the held oxides, and the
 * results have to be identical, not merely close. Amounts are indexed by oxide throughout, and on
 * Lanes by oxide first and lane second.
 */
#include "formula/formula.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/format.h"
#include "core/failure.h"

namespace tessera::formula {
namespace {

// The field is six characters wide, so a value below 10 comes back with a leading blank: 1 gives "
// 1.000". Expected strings have to carry that blank.
std::string shown(float v) { return format_using("##.###", {v}); }

// Forsterite shows the arithmetic: 60.09 of SIO2 is one formula unit with 2 oxygens, 80.64 of MGO
// is two units with 1 each, 4 in all, so on 4 oxygens the atoms stay 1 and 2.
TEST(Formula, PublishedCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<Index, float>> amounts;
    float oxygens;
    std::vector<std::pair<Index, const char*>> atoms;
  };
  // With 4.5 oxygens counted and 4 wanted, the halogen cases scale by 4 / 4.5 = 0.889, which turns
  // 2 MG into 1.778.
  const Case cases[] = {
      {"forsterite", {{SIO2, 60.09f}, {MGO, 80.64f}}, 4, {{SIO2, " 1.000"}, {MGO, " 2.000"}}},
      {"water and silica", {{H2O, 18}, {SIO2, 60.09f}}, 3, {{SIO2, " 1.000"}, {H2O, " 2.000"}}},
      {"zircon oxide", {{ZRO2, 123.22f}}, 2, {{ZRO2, " 1.000"}}},
      // San Carlos olivine on 4 oxygens.
      {"olivine", {{SIO2, 40.81f}, {FEO, 9.55f}, {MNO, 0.14f}, {MGO, 49.42f}, {NIO, 0.37f}}, 4,
       {{SIO2, " 0.997"}, {FEO, " 0.195"}, {MGO, " 1.800"}, {NIO, " 0.007"}}},
      // One formula unit of F or of Cl counts as half an oxygen: 4.5 in all.
      {"fluorine", {{SIO2, 60.09f}, {MGO, 80.64f}, {F, 19}}, 4, {{SIO2, " 0.889"}, {MGO, " 1.778"}, {F, " 0.889"}}},
      {"chlorine", {{SIO2, 60.09f}, {MGO, 80.64f}, {CL, 35.45f}}, 4,
       {{SIO2, " 0.889"}, {MGO, " 1.778"}, {CL, " 0.889"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at zero, so an oxide the case does not name counts as absent.
    std::array<float, kOxides> a{};
    for (auto [i, v] : c.amounts) a[i] = v;
    Result r = compute(a, c.oxygens);
    for (auto [i, s] : c.atoms) EXPECT_EQ(shown(r.atoms[i]), s) << c.what << " " << kTable[i].label;
  }
}

TEST(Formula, TotalsAndHalogenCorrections) {
  std::array<float, kOxides> a{};
  a[SIO2] = 60.09f;
  a[MGO] = 80.64f;
  Result r = compute(a, 4);
  EXPECT_EQ(format_using("###.###", {r.total}), "140.730");
  EXPECT_EQ(format_using("###.###", {r.total_a}), "140.730");
  EXPECT_EQ(shown(r.o_f), " 0.000");

  // One unit each of F and CL makes the corrections readable as ratios: 16 / (2 * 19) = 0.421 and
  // 16 / (2 * 35.45) = 0.226. The corrected total is then 2 - 0.421 - 0.226 = 1.353.
  std::array<float, kOxides> h{};
  h[F] = 1;
  h[CL] = 1;
  Result q = compute(h, 4);
  EXPECT_EQ(format_using("###.###", {q.total}), "  2.000");
  EXPECT_EQ(shown(q.o_f), " 0.421");
  EXPECT_EQ(shown(q.o_cl), " 0.226");
  EXPECT_EQ(format_using("###.###", {q.total_a}), "  1.353");
}

// Zero oxygens is a valid request that yields zero atoms, while zero oxides leaves nothing to
// divide by and has to raise error 11.
TEST(Formula, ZeroOxygensAndNoOxides) {
  std::array<float, kOxides> a{};
  a[SIO2] = 50;
  Result r = compute(a, 0);
  for (float atom : r.atoms) EXPECT_EQ(atom, 0.0f);
  try {
    compute(std::array<float, kOxides>{}, 4);
    FAIL() << "an analysis without oxides must fail";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 11);
  }
}

// Four analyses side by side give, lane by lane, the singles each gives
// alone; one that fails fails the whole value.
TEST(Formula, LanesAreTheAnalysesAlone) {
  // The remainder by 29 spreads the amounts differently over each lane, so a mixed-up lane shows.
  // Oxide 0 of lane 1, for example, gets 0.37 * 13 + 0.01 = 4.82.
  std::array<std::array<float, kOxides>, kLanes> alone{};
  for (int l = 0; l < kLanes; ++l)
    for (int i = 0; i < kOxides; ++i) alone[l][i] = 0.37f * static_cast<float>((i * 7 + l * 13) % 29) + 0.01f * l;
  alone[2][F] = 1.7f;
  alone[3][CL] = 0.9f;
  // Turns the layout round: here the oxide comes first and the lane second.
  std::array<Lanes, kOxides> side_by_side{};
  for (int i = 0; i < kOxides; ++i)
    for (int l = 0; l < kLanes; ++l) side_by_side[i][l] = alone[l][i];
  // Adding a scalar to a zero vector puts 11 in every lane.
  const BasicResult<Lanes> lanes = compute_on<Lanes>(side_by_side, Lanes{} + 11.0f);
  for (int l = 0; l < kLanes; ++l) {
    const Result r = compute(alone[l], 11);
    // Exact equality is intended; a tolerance would hide a different order of operations.
    for (int i = 0; i < kOxides; ++i) EXPECT_EQ(lanes.atoms[i][l], r.atoms[i]) << "lane " << l << " " << kTable[i].label;
    EXPECT_EQ(lanes.total[l], r.total);
    EXPECT_EQ(lanes.o_f[l], r.o_f);
    EXPECT_EQ(lanes.o_cl[l], r.o_cl);
    EXPECT_EQ(lanes.total_a[l], r.total_a);
    EXPECT_EQ(lanes.factor[l], r.factor);
  }
  // Only lane 1 is emptied, so the other lanes would still succeed on their own.
  for (int i = 0; i < kOxides; ++i) side_by_side[i][1] = 0;
  try {
    compute_on<Lanes>(side_by_side, Lanes{} + 11.0f);
    FAIL() << "a lane without oxides must fail";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 11);
  }
}


// Skipping the oxides a batch lacks gives compute_on()'s singles bit for bit
// (a negative factor's -0 included) and its failures, in float and on Lanes.
TEST(Formula, PresentOxidesAloneGiveTheSameSingles) {
  // Comparing bit patterns tells -0 from 0, which == on floats does not.
  auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
  struct Case {
    const char* what;
    // An empty list stands for all oxides, not for none.
    std::vector<Index> held;
    float sign;
  };
  const Case cases[] = {
      {"olivine", {SIO2, FEO, MNO, MGO, NIO, CAO}, 1.0f},
      {"negative amounts", {SIO2, AL2O3, MGO}, -1.0f},
      {"fluorine only of the halogens", {SIO2, AL2O3, K2O, H2O, F}, 1.0f},
      {"chlorine only", {SIO2, NA2O, CL}, 1.0f},
      {"after the halogens only", {NIO, P2O5, BAO}, 1.0f},
      {"every oxide", {}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<bool, kOxides> held{};
    for (Index i : c.held) held[i] = true;
    if (c.held.empty()) held.fill(true);
    const Present present(held);
    std::array<Lanes, kOxides> side_by_side{};
    for (int l = 0; l < kLanes; ++l) {
      std::array<float, kOxides> a{};
      // The 0.5 keeps each held amount away from zero before the sign is applied, so only oxides
      // that are not held are zero.
      for (int i = 0; i < kOxides; ++i)
        if (held[i]) a[i] = c.sign * (0.37f * static_cast<float>((i * 7 + l * 13) % 29) + 0.013f * l + 0.5f);
      for (int i = 0; i < kOxides; ++i) side_by_side[i][l] = a[i];
      const Result expected = compute_on<float>(a, 4.0f);
      const Result got = present.compute<float>(a, 4.0f);
      for (int i = 0; i < kOxides; ++i)
        EXPECT_EQ(bits(got.atoms[i]), bits(expected.atoms[i])) << c.what << " " << kTable[i].label;
      EXPECT_EQ(bits(got.total), bits(expected.total)) << c.what;
      EXPECT_EQ(bits(got.total_a), bits(expected.total_a)) << c.what;
      EXPECT_EQ(bits(got.o_f), bits(expected.o_f)) << c.what;
      EXPECT_EQ(bits(got.o_cl), bits(expected.o_cl)) << c.what;
      EXPECT_EQ(bits(got.oxygen_sum), bits(expected.oxygen_sum)) << c.what;
      EXPECT_EQ(bits(got.factor), bits(expected.factor)) << c.what;
    }
    const BasicResult<Lanes> lanes = present.compute<Lanes>(side_by_side, Lanes{} + 4.0f);
    for (int l = 0; l < kLanes; ++l) {
      std::array<float, kOxides> alone{};
      for (int i = 0; i < kOxides; ++i) alone[i] = side_by_side[i][l];
      const Result expected = compute_on<float>(alone, 4.0f);
      for (int i = 0; i < kOxides; ++i) EXPECT_EQ(bits(lanes.atoms[i][l]), bits(expected.atoms[i])) << l;
      EXPECT_EQ(bits(lanes.total_a[l]), bits(expected.total_a)) << l;
    }
  }
  // The failures: no oxide held (a division by zero), and an overflow.
  auto code_of = [](auto&& f) {
    try {
      f();
    } catch (const ProgramError& e) {
      return std::pair{e.code, e.line};
    }
    return std::pair{0, 0};
  };
  std::array<bool, kOxides> silica{};
  silica[SIO2] = true;
  const Present only_silica(silica);
  std::array<float, kOxides> a{};
  EXPECT_EQ(code_of([&] { only_silica.compute<float>(a, 4.0f); }), code_of([&] { compute_on<float>(a, 4.0f); }));
  // 1e30 divided by an oxygen sum near 3e-39 is far beyond the largest float, about 3.4e38.
  a[SIO2] = 1e-37f;
  EXPECT_EQ(code_of([&] { only_silica.compute<float>(a, 1e30f); }), code_of([&] { compute_on<float>(a, 1e30f); }));
  // Without this check the comparison before it would also hold if neither form failed.
  EXPECT_NE(code_of([&] { compute_on<float>(a, 1e30f); }).first, 0);
}

}  // namespace
}  // namespace tessera::formula

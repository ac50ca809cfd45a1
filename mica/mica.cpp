/*
 * Turns the weight percents of one analysis into cations per 22 oxygens, splits the aluminium
 * between two sheets and derives half-cell occupancies, charges and formulas. For an analysis,
 * compute runs inputs_of, cations and half_cell in that order, each working from the result of the
 * one before; the formula and stored-value functions then only select and scale those results.
 * Nothing is kept between analyses. The sums run in fixed orders because single-precision rounding
 * depends on them.
 */
#include "mica/mica.h"

#include "core/checked.h"
#include "elements/oxides.h"

namespace tessera::mica {

namespace {

// Statement locations of the computation, for the error handler.
constexpr int kLineTotal = 4020;
constexpr int kLineFactor = 4040;
constexpr int kLineCations = 4050;
constexpr int kLineRatio = 4230;

}  // namespace

// Rows are indexed by Oxide, so their order must follow the enum. Each row sets either multiplier
// or per_f and leaves the other 0: SIO2 has 4 doubled oxygens to one cation, hence 0.25, and AL2O3
// has 6 to two, hence a division by 3.
const std::array<OxideEntry, kOxides> kTable = {{
    {"SIO2 ", 0.06656682f, 0.25f, 0},   {"AL2O3", 0.058858152f, 0, 3},  {"TIO2 ", 0.05006258f, 0.25f, 0},
    {"CR2O3", 0.03946849f, 0, 3},       {"FE2O3", 0.037570443f, 0, 3},  {"FEO  ", 0.02783577f, 0.5f, 0},
    {"MNO  ", 0.028192839f, 0.5f, 0},   {"MGO  ", 0.049603175f, 0.5f, 0}, {"ZNO  ", 0.024576064f, 0.5f, 0},
    {"ZRO2 ", 0.03246226f, 0.25f, 0},   {"P2O5 ", 0.07044734f, 0, 5},   {"NIO  ", 0.026770178f, 0.5f, 0},
    {"SNO2 ", 0.026544562f, 0.25f, 0},  {"LI2O ", 0.06693441f, 1, 0},   {"CAO  ", 0.035663337f, 0.5f, 0},
    {"BAO  ", 0.01304121f, 0.5f, 0},    {"SRO  ", 0.01929943f, 0.5f, 0}, {"NA2O ", 0.032268476f, 1, 0},
    {"K2O  ", 0.021231424f, 1, 0},      {"RB2O ", 0.010697475f, 1, 0},  {"CS2O ", 0.0070967283f, 1, 0},
}};

const std::array<std::string_view, kInputs> kLabels = {
    "SIO2 ", "AL2O3", "TIO2 ", "CR2O3", "FE2O3", "FEO  ", "MNO  ", "MGO  ", "ZNO  ", "ZRO2 ", "P2O5 ", "NIO  ",
    "SNO2 ", "LI2O ", "CAO  ", "BAO  ", "SRO  ", "NA2O ", "K2O  ", "RB2O ", "CS2O ", "H2O  ", "F    ", "CL   ",
};

Inputs inputs_of(const CurrentAnalysis& a) {
  Inputs in{};
  for (int i = 0; i < kInputs; ++i) in[i] = a.value_of(kLabels[i]);
  return in;
}

Cations cations(const Inputs& in) {
  std::array<float, kOxides> amounts{};
  for (int i = 0; i < kOxides; ++i) amounts[i] = in[i];

  Cations c;
  constexpr Oxide kTotalOrder[] = {SIO2, TIO2, AL2O3, CR2O3, FE2O3, FEO,  NIO, MNO,  MGO, CAO, NA2O,
                                   K2O,  P2O5, ZRO2,  ZNO,   SNO2,  LI2O, BAO, SRO, RB2O, CS2O};
  c.anhydrous_total = checked::finite(elements::ordered_sum(amounts, kTotalOrder), kLineTotal);

  const std::array<float, kOxides> p = elements::oxygen_proportions(amounts, kTable);
  constexpr Oxide kOxygenOrder[] = {SIO2, AL2O3, TIO2, CR2O3, FE2O3, FEO,  MNO,  MGO,  ZNO, ZRO2, CAO,
                                    NA2O, K2O,   LI2O, NIO,   SNO2,  RB2O, CS2O, BAO, SRO,  P2O5};
  const float s = checked::finite(elements::ordered_sum(p, kOxygenOrder), kLineFactor);
  // An analysis of water or halogens alone ends here, since they take no part in the sum.
  if (s == 0.0f) fail(error::kDivisionByZero, kLineFactor, "none of the 21 oxides is given");
  // The proportions count every oxygen twice, so 22 oxygens make 44.
  const float f = s / 44.0f;
  for (int i = 0; i < kOxides; ++i) {
    const OxideEntry& e = kTable[i];
    c.cation[i] = e.per_f != 0 ? checked::divide(p[i], f * e.per_f, kLineCations)
                               : checked::finite(checked::divide(p[i], f, kLineCations) * e.multiplier, kLineCations);
  }

  // Aluminium fills the tetrahedral sheet up to 8 with Si; the rest is
  // octahedral.  Si above 8 leaves no tetrahedral room at all.
  const float si = c.cation[SIO2], al = c.cation[AL2O3];
  // Room left beside Si. Si 5.568 with Al 2.738 leaves 2.432 places, all filled, and 0.307 goes to
  // the octahedral sheet. Si 7.385 with Al 0.522 leaves 0.615, which the aluminium cannot fill, so
  // al_vi is 0.
  const float t = 8.0f - si;
  if (t < 0.0f) {
    c.al_iv = 0.0f;
    c.al_vi = al;
  } else if (t <= al) {
    c.al_iv = t;
    c.al_vi = al - t;
  } else {
    c.al_iv = al;
    c.al_vi = 0.0f;
  }

  c.total = checked::finite(((c.anhydrous_total + in[H2O]) + in[F]) + in[CL], kLineTotal);
  c.total_a = checked::finite((c.total - in[F] * 0.4211f) - in[CL] * 0.2256f, kLineTotal);
  return c;
}

HalfCell half_cell(const Cations& c) {
  const auto& k = c.cation;
  HalfCell h;
  h.tetrahedral_occupancy = (k[SIO2] + c.al_iv) * 0.5f;
  h.tetrahedral_charge = c.al_iv;

  // The octahedral cations and their charges, in the order they are summed.
  const std::pair<float, float> octahedral[] = {
      {c.al_vi, 3}, {k[TIO2], 4}, {k[CR2O3], 3}, {k[FE2O3], 3}, {k[FEO], 2},  {k[MNO], 2},
      {k[MGO], 2},  {k[ZNO], 2},  {k[ZRO2], 4},  {k[P2O5], 5},  {k[NIO], 2}, {k[SNO2], 4},
  };
  float charge = 0.0f, occupancy = 0.0f;
  for (auto [n, z] : octahedral) {
    charge = charge + n * z;
    occupancy = occupancy + n;
  }
  // Lithium is kept out of the loop and added last, with charge 1. Six divalent cations, 6 x 2,
  // would bring the result to 0.
  h.octahedral_charge = (charge + k[LI2O]) - 12.0f;
  h.octahedral_occupancy = (occupancy + k[LI2O]) * 0.5f;
  h.composite_charge = h.octahedral_charge - c.al_iv;

  h.interlayer_occupancy = ((((((k[K2O] + k[NA2O]) + k[CAO]) + k[RB2O]) + k[CS2O]) + k[BAO]) + k[SRO]) * 0.5f;
  h.interlayer_charge =
      (((((k[CAO] * 2.0f + k[BAO] * 2.0f) + k[SRO] * 2.0f) + k[NA2O]) + k[K2O]) + k[RB2O]) + k[CS2O];

  // Twice the half-cell occupancy is the full-cell count with Li included, so apart from rounding
  // Li cancels and D is 4 less the other octahedral cations: 5.958 of them give -1.958.
  h.d = (k[LI2O] - 2.0f * h.octahedral_occupancy) + 4.0f;
  if (h.d >= 0.0f) {
    if (h.d == 0.0f)
      fail(error::kDivisionByZero, kLineRatio, "D is 0: no Li-Al octahedral replacement ratio");
    h.li_al_ratio = checked::divide(k[LI2O], h.d, kLineRatio);
  }
  return h;
}

Result compute(const Inputs& in) {
  Result r;
  r.inputs = in;
  r.cations = cations(in);
  r.half = half_cell(r.cations);
  return r;
}

Result compute(const CurrentAnalysis& a) {
  // The work runs inside naming_failures so that an error raised in cations or half_cell carries
  // the name and record number of the analysis.
  return elements::naming_failures(a, [&] { return compute(inputs_of(a)); });
}

std::array<float, 9> octahedral_formula(const Cations& c) {
  const auto& k = c.cation;
  return {c.al_vi * 0.5f, k[TIO2] * 0.5f, k[FE2O3] * 0.5f, k[FEO] * 0.5f, k[MGO] * 0.5f,
          k[MNO] * 0.5f,  k[LI2O] * 0.5f, k[ZNO] * 0.5f,   k[SNO2] * 0.5f};
}

std::array<float, 11> layer_formula(const Cations& c) {
  const auto& k = c.cation;
  return {k[SIO2] * 0.5f, c.al_iv * 0.5f, 10.0f,          2.0f,           k[K2O] * 0.5f, k[NA2O] * 0.5f,
          k[CAO] * 0.5f,  k[RB2O] * 0.5f, k[CS2O] * 0.5f, k[BAO] * 0.5f, k[SRO] * 0.5f};
}

std::vector<float> stored_values(const Result& r) {
  const Cations& c = r.cations;
  const auto& k = c.cation;
  // The order must match the labels of code CAT, because values and labels are paired by position.
  // The second value is total aluminium and so includes the al_vi that follows it.
  return {k[SIO2], k[AL2O3], c.al_vi, k[TIO2], k[FE2O3], k[FEO], k[LI2O], k[MNO], k[MGO], k[SNO2], k[ZNO], k[NA2O]};
}

}  // namespace tessera::mica

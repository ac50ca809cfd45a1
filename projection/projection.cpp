/*
 * Carries nine weight-percent oxides to a point on the diagram: compute mixes in the minerals,
 * sums the oxides, converts them to molecular proportions, forms DI, OL and SIL, and passes these
 * to project_components, which picks the case. Values move from step to step by return; what the
 * steps share is the constant table. Checked operations take a statement number, so a failure deep
 * in the arithmetic already carries its line when naming, wrapped around both project and compute,
 * adds the sample.
 */
#include "projection/projection.h"

#include <cmath>
#include <string>

#include "core/analysis.h"
#include "core/checked.h"

namespace tessera::projection {

// Rows must stay in the order of Index, because components picks amounts by those names. Labels
// keep their blanks up to five characters, as extract looks them up exactly as written.
const std::array<Oxide, kOxides> kTable{{
    {"SIO2 ", 0.016641704f, 40.73f, 49.97f},
    {"AL2O3", 0.009807768f, 0.08f, 31.66f},
    {"FEO  ", 0.013917885f, 9.12f, 0.44f},
    {"FE2O3", 0.006261741f, 0, 0},
    {"MNO  ", 0.014096419f, 0.07f, 0},
    {"MGO  ", 0.02480774f, 48.83f, 0},
    {"CAO  ", 0.017831668f, 0, 15.62f},
    {"NA2O ", 0.016134238f, 0, 2.79f},
    {"K2O  ", 0.010615373f, 0, 0},
}};

namespace {

// The member pointer selects the mineral's column. With SIO2 49.9 and olivine at 0.1: 49.9 * 0.9 +
// 0.1 * 40.73 = 48.983; at -1 it gives 2 * 49.9 - 40.73 = 59.07.
Amounts mix(const Amounts& a, float fraction, float Oxide::*composition) {
  const float keep = 1.0f - fraction;
  Amounts out{};
  for (int i = 0; i < kOxides; ++i)
    out[i] = checked::finite(a[i] * keep + fraction * (kTable[i].*composition), kAdditionLine);
  return out;
}

// part / sum * 100.
float percentage(float part, float sum, int line) {
  return checked::finite(checked::divide(part, sum, line) * 100.0f, line);
}

Projection project_components(const Components& c) {
  Projection p;
  if (c.di == 0.0f && c.ol == 0.0f && c.sil == 0.0f) {
    p.kind = Kind::kNothing;
  } else if (c.di < 0.0f) {
    p.kind = Kind::kDiNegative;
  } else if (c.ol < 0.0f) {
    p.kind = Kind::kOlNegative;
  } else if (c.sil >= 0.0f) {
    p.kind = Kind::kTernary;
    // No component is negative here and at least one is above 0, so this sum cannot be 0.
    const float t = checked::finite(c.di + c.ol + c.sil, kTernaryLine);
    Ternary& r = p.ternary;
    r.di = percentage(c.di, t, kTernaryLine);
    r.ol = percentage(c.ol, t, kTernaryLine);
    r.sil = percentage(c.sil, t, kTernaryLine);
    // DI is the height; x starts at the OL corner and moves 1.1547 per percent SIL and half that
    // per percent DI. Pure SIL lands at 57.7351 + 115.47 = 173.205.
    p.point = Point{(r.di * 0.5774f + r.sil * 1.1547f) + 57.7351f, r.di};
  } else {
    p.kind = Kind::kTransformed;
    Transformed& r = p.transformed;
    r.di_of_di_ol = percentage(c.di, checked::finite(c.ol + c.di, kDiOlLine), kDiOlLine);
    // With SIL negative this sum can be tiny or below 0, so direct percentages may exceed 100 or
    // change sign: {1, 1, -3} gives DI = -100.
    const float direct = checked::finite(c.di + c.ol + c.sil, kDirectLine);
    r.di = percentage(c.di, direct, kDirectLine);
    r.ol = percentage(c.ol, direct, kDirectLine);
    r.sil = percentage(c.sil, direct, kDirectLine);
    const float relative = checked::finite(std::fabs(c.sil) + c.di + c.ol, kTransformedLine);
    r.rel_sil = percentage(c.sil, relative, kTransformedLine);
    r.rel_di = percentage(c.di, relative, kTransformedLine);
    r.rel_ol = percentage(c.ol, relative, kTransformedLine);
    const float s = percentage(std::fabs(c.sil), relative, kTransformedLine);
    const float d = r.rel_di;
    // The term 100 - s - d is the OL share. For {1, 1, -1}, s and d are 33.33, giving x near 57.73
    // and y near 66.67.
    p.point = Point{-(s * 1.1547f + (100.0f - s - d) * 0.5774f) + 115.4701f, s + d};
  }
  return p;
}

// The sum a percentage of statement `line` is formed over.
std::string_view sum_of_line(int line) {
  switch (line) {
    case kDiOlLine: return "DI+OL";
    case kTransformedLine: return "DI+OL+ABS(SIL)";
    default: return "DI+OL+SIL";
  }
}

// Runs `f`; a failure in it names the sample (and for a division by zero the
// sum that is 0) in its detail.
template <class F>
auto naming(std::string_view sample, F&& f) {
  try {
    return f();
  } catch (ProgramError& e) {
    std::string name(sample);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (e.code == error::kDivisionByZero)
      e.detail = "Division by zero: " + std::string(sum_of_line(e.line)) + " of sample " + name + " is 0";
    else
      e.detail = "Overflow in the projection of sample " + name;
    // Rethrows the same exception object, so the detail set through the reference reaches the
    // caller.
    throw;
  }
}

}  // namespace

Amounts extract(const CurrentAnalysis& a) {
  Amounts v{};
  for (int i = 0; i < kOxides; ++i) v[i] = a.value_of(kTable[i].label);
  return v;
}

Amounts add_olivine(const Amounts& a, float fraction) { return mix(a, fraction, &Oxide::olivine); }

Amounts add_plagioclase(const Amounts& a, float fraction) { return mix(a, fraction, &Oxide::plagioclase); }

float oxide_sum(const Amounts& a) {
  float s = 0.0f;
  // An overflow midway stays non-finite to the end, so one check after the loop is enough.
  for (float x : a) s = s + x;
  return checked::finite(s, kSumLine);
}

Amounts molecular(const Amounts& a) {
  Amounts m{};
  // Needs no check: every factor is below 1, so a finite amount cannot overflow.
  for (int i = 0; i < kOxides; ++i) m[i] = a[i] * kTable[i].factor;
  return m;
}

Components components(const Amounts& m) {
  Components c;
  c.di = checked::finite(m[CAO] - m[AL2O3] + m[NA2O] + m[K2O], kComponentLine);
  c.ol = checked::finite(
      (2.0f * m[FE2O3] + m[FEO] + m[MGO] + m[MNO] - m[K2O] - m[NA2O] - m[CAO] + m[AL2O3]) * 0.5f, kComponentLine);
  c.sil = checked::finite(m[SIO2] - (3.0f * m[CAO] + 11.0f * m[NA2O] + 11.0f * m[K2O] + 2.0f * m[FE2O3] +
                                     m[AL2O3] + m[FEO] + m[MGO] + m[MNO]) * 0.5f,
                          kComponentLine);
  return c;
}

Projection project(const Components& c, std::string_view sample) {
  return naming(sample, [&] { return project_components(c); });
}

Result compute(const Amounts& amounts, const Additions& added, std::string_view sample) {
  return naming(sample, [&] {
    Result r;
    r.olivine_fraction = fraction(added.olivine_percent);
    r.plagioclase_fraction = fraction(added.plagioclase_percent);
    r.amounts = amounts;
    if (added.olivine_percent != 0.0f) r.amounts = add_olivine(r.amounts, r.olivine_fraction);
    // Plagioclase dilutes the olivine just added: 10 % and then 20 % leaves olivine at 8 % of the
    // mix.
    if (added.plagioclase_percent != 0.0f) r.amounts = add_plagioclase(r.amounts, r.plagioclase_fraction);
    r.sum = oxide_sum(r.amounts);
    r.components = components(molecular(r.amounts));
    // Calls the inner function, not project, because this lambda already runs under naming.
    r.projection = project_components(r.components);
    return r;
  });
}

}  // namespace tessera::projection

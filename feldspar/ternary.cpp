#include "feldspar/ternary.h"

#include <cmath>
#include <string>

#include "core/checked.h"
#include "core/failure.h"

namespace tessera::feldspar {

namespace {

constexpr float kR = 8.31441f;
// The entropy part of W(Ab,Or) and W(Or,Ab); the other parameters have none.
constexpr float kEntropy = 10.3f;

enum Component { kAn, kAb, kOr };
enum Feldspar { kPlagioclase, kPotassium };

// The seven interaction parameters at one pressure (bar), in the order
// W(Ab,Or), W(Or,Ab), W(Ab,An), W(An,Ab), W(Or,An), W(An,Or), W(Ab,Or,An):
// their enthalpy and volume parts, which make the numerators.
using Parameters = std::array<float, 7>;

Parameters parameters(float p) {
  return {18810 + 0.3941f * p,     27320 + 0.3941f * p,    28226.0f, 8471.3f, 52468.16f,
          47396.35f - 0.1201f * p, 8700.359f - 1.0941f * p};
}

// The composition terms Q of one component equation for one feldspar, one
// per interaction parameter, in the order of Parameters.
using Terms = std::array<float, 7>;

Terms terms(Component c, const Fractions& f) {
  const float an = f.an, ab = f.ab, or_ = f.or_;
  switch (c) {
    case kAn:
      return {((0.5f - 2 * or_) - an) * ab * or_,
              ((0.5f - 2 * ab) - an) * or_ * ab,
              2 * (1 - an) * ab * an + (0.5f - an) * ab * or_,
              ab * ab * (1 - 2 * an) + (0.5f - an) * ab * or_,
              2 * (1 - an) * or_ * an + (0.5f - an) * or_ * ab,
              or_ * or_ * (1 - 2 * an) + (0.5f - an) * or_ * ab,
              (1 - 2 * an) * or_ * ab};
    case kAb:
      return {or_ * or_ * (1 - 2 * ab) + (0.5f - ab) * or_ * an,
              2 * (1 - ab) * or_ * ab + (0.5f - ab) * an * or_,
              an * an * (1 - 2 * ab) + (0.5f - ab) * or_ * an,
              2 * (1 - ab) * ab * an + (0.5f - ab) * or_ * an,
              ((0.5f - 2 * an) - ab) * an * or_,
              ((0.5f - 2 * or_) - ab) * or_ * an,
              (1 - 2 * ab) * or_ * an};
    case kOr:
      break;
  }
  return {2 * (1 - or_) * ab * or_ + (0.5f - or_) * ab * an,
          ab * ab * (1 - 2 * or_) + (0.5f - or_) * ab * an,
          ((0.5f - 2 * an) - or_) * an * ab,
          ((0.5f - 2 * ab) - or_) * an * ab,
          an * an * (1 - 2 * or_) + (0.5f - or_) * ab * an,
          2 * (1 - or_) * an * or_ + (0.5f - or_) * ab * an,
          (1 - 2 * or_) * ab * an};
}

// The ideal term of one component for one feldspar.
float ideal(Component c, const Fractions& f) {
  switch (c) {
    case kAn:
      return f.an * ((1 + f.an) * (1 + f.an)) * 0.25f;
    case kAb:
      return (1 + f.an) * (f.ab + f.or_) * f.ab;
    case kOr:
      break;
  }
  return (1 + f.an) * (f.ab + f.or_) * f.or_;
}

// Why a pair could not be computed; code 0: it could.
struct Fault {
  int code = 0;
  Component component = kAn;
  Feldspar feldspar = kPlagioclase;
};

// The three temperatures of `pair` into `out`, or the first fault in the
// order of evaluation (anorthite, albite, orthoclase equation; in each the
// plagioclase logarithm first).
Fault evaluate(const Parameters& w, const PairFractions& pair, TernaryTemperatures& out) {
  float t[3];
  for (Component c : {kAn, kAb, kOr}) {
    const Terms qp = terms(c, pair.plagioclase);
    const Terms qk = terms(c, pair.potassium);
    Terms dq;
    float n = 0;
    for (std::size_t i = 0; i < dq.size(); ++i) {
      dq[i] = qk[i] - qp[i];
      n = n + w[i] * dq[i];
    }
    const float ip = ideal(c, pair.plagioclase);
    const float ik = ideal(c, pair.potassium);
    if (!(ip > 0)) return {error::kIllegalFunctionCall, c, kPlagioclase};
    if (!(ik > 0)) return {error::kIllegalFunctionCall, c, kPotassium};
    const float d = ((kR * (std::log(ip) - std::log(ik))) + kEntropy * dq[0]) + kEntropy * dq[1];
    if (d == 0) return {error::kDivisionByZero, c};
    t[c] = n / d - 273.15f;
    if (!std::isfinite(t[c])) return {error::kOverflow, c};
  }
  out = {t[kAn], t[kAb], t[kOr]};
  return {};
}

[[noreturn]] void raise(const Fault& f) {
  static constexpr const char* kOxideOf[] = {"CaO", "Na2O", "K2O"};
  static constexpr const char* kEquation[] = {"anorthite", "albite", "orthoclase"};
  const std::string feldspar = f.feldspar == kPlagioclase ? "plagioclase" : "K-feldspar";
  switch (f.code) {
    case error::kIllegalFunctionCall:
      fail(f.code, kLineTernaryLog,
           "Fuhrman-Lindsley: " + feldspar + " without " + kOxideOf[f.component] + " (log of 0 or less)");
    case error::kDivisionByZero:
      fail(f.code, kLineTernaryDivide,
           std::string("Fuhrman-Lindsley: ") + kEquation[f.component] + " equation denominator 0");
    default:
      fail(error::kOverflow, kLineTernaryDivide,
           std::string("Fuhrman-Lindsley: overflow in the ") + kEquation[f.component] + " equation");
  }
}

// The search as a walk: the current pair is changed step by step around the
// measured one and brought back by the inverse changes, so a point that is
// not evaluated is still passed through and the way back stays the same.
class Search {
 public:
  Search(const PairFractions& measured, float pressure) : w_(parameters(pressure)), current_(measured) {}

  SearchResult run() {
    // The measured pair must be computable; its faults are the analysis's.
    TernaryTemperatures t;
    if (Fault f = evaluate(w_, current_, t); f.code != 0) raise(f);
    const float s = sum_of_differences(t);
    if (!std::isfinite(s))
      fail(error::kOverflow, kLineTernaryDivide, "Fuhrman-Lindsley: overflow in the sum of differences");
    consider(t, s);
    ++result_.evaluations;

    Fractions& k = current_.potassium;
    for (int ring = 1; ring <= 5; ++ring) {
      result_.rings = ring;
      const float e = static_cast<float>(ring - 1) / 200;
      if (e == 0) {
        plagioclase_search();
      } else {
        k.or_ -= e, k.an += e;
        potassium_point(true);
        k.ab += e, k.an -= e;
        potassium_point(true);
        k.or_ += e, k.an -= e;
        potassium_point(k.an > 0);
        k.ab -= e, k.or_ += e;
        potassium_point(k.an > 0);
        k.ab -= e, k.an += e;
        potassium_point(true);
        k.or_ -= e, k.an += e;
        potassium_point(true);
        k.ab += e, k.an -= e;
      }
      if (result_.sum < kGoodFit) break;
    }

    if (result_.found) {
      const TernaryTemperatures& b = result_.temperatures;
      result_.mean = checked::finite(((b.ab + b.an) + b.or_) / 3, kLineTernaryMean);
    }
    return result_;
  }

 private:
  // A potassium-feldspar point of a ring: the plagioclase search runs there
  // when the guard holds.
  void potassium_point(bool guard) {
    if (guard)
      plagioclase_search();
    else
      result_.skipped += 25;  // the plagioclase search's 25 points
  }

  void plagioclase_search() {
    Fractions& p = current_.plagioclase;
    point(true);
    for (int step = 1; step <= 4; ++step) {
      const float d = static_cast<float>(step) / 200;
      p.or_ -= d, p.an += d;
      point(p.or_ > 0);
      p.ab += d, p.an -= d;
      point(p.or_ > 0);
      p.or_ += d, p.an -= d;
      point(true);
      p.ab -= d, p.or_ += d;
      point(true);
      p.ab -= d, p.an += d;
      point(true);
      p.or_ -= d, p.an += d;
      point(true);
      p.ab += d, p.an -= d;
    }
  }

  // One point of the pattern: evaluated when the guard holds and its
  // temperatures can be computed.  A point lowers at most one fraction of
  // each feldspar, so one with a fraction of 0 or below always fails a
  // logarithm: it is passed through like a guarded one.
  void point(bool guard) {
    TernaryTemperatures t;
    if (!guard || evaluate(w_, current_, t).code != 0) {
      ++result_.skipped;
      return;
    }
    const float s = sum_of_differences(t);
    if (!std::isfinite(s)) {
      ++result_.skipped;
      return;
    }
    ++result_.evaluations;
    consider(t, s);
  }

  // Equal sums never replace the best record.
  void consider(const TernaryTemperatures& t, float sum) {
    if (!(sum < result_.sum)) return;
    result_.found = true;
    result_.sum = sum;
    result_.temperatures = t;
    result_.fractions = current_;
  }

  Parameters w_;
  PairFractions current_;
  SearchResult result_;
};

}  // namespace

TernaryTemperatures ternary_temperatures(const PairFractions& pair, float pressure) {
  TernaryTemperatures t;
  if (Fault f = evaluate(parameters(pressure), pair, t); f.code != 0) raise(f);
  return t;
}

float sum_of_differences(const TernaryTemperatures& t) {
  const float ab = std::fabs(t.ab), an = std::fabs(t.an), or_ = std::fabs(t.or_);
  return (std::fabs(ab - an) + std::fabs(an - or_)) + std::fabs(or_ - ab);
}

SearchResult composition_search(const PairFractions& measured, float pressure) {
  return Search(measured, pressure).run();
}

}  // namespace tessera::feldspar

/*
 * Turns one measured feldspar pair into four temperatures. The end-member percentages become mole
 * fractions once, and every thermometer reads that same set; Whitney and Stormer also needs the
 * cations of each formula. Price, Haselton and Whitney-Stormer each build a ratio L, take its
 * logarithm into a denominator and divide the common numerator by it. Failures travel as
 * ProgramError, whose detail the local helpers rewrite on the way out.
 */
#include "feldspar/thermometry.h"

#include <string>

#include "core/checked.h"
#include "core/failure.h"

namespace tessera::feldspar {

namespace {

constexpr float kGas = 8.3143f;
constexpr float kEntropy = 10.3f;

// The checked division and logarithm, a zero divisor or a logarithm of 0 or
// less told in the thermometer's own words: what is missing, then what could
// not be done.
float quotient(float a, float b, int line, const std::string& what) {
  try {
    return checked::divide(a, b, line);
  } catch (ProgramError& e) {
    // Other codes, such as an overflow, keep the detail they came with. The catch is by reference,
    // so the bare throw passes on the changed object.
    if (e.code == error::kDivisionByZero) e.detail = what + " (division by 0)";
    throw;
  }
}

float logarithm(float x, int line, const std::string& what) {
  try {
    return checked::log(x, line);
  } catch (ProgramError& e) {
    e.detail = what + " (log of 0 or less)";
    throw;
  }
}

float celsius(float numerator, float denominator, int line, const std::string& name) {
  return checked::finite(quotient(numerator, denominator, line, name + ": zero denominator") - 273.15f, line);
}

// Whitney and Stormer's aluminium term of one feldspar: 2 when 4 - Si is 3
// or more, otherwise 3 - Al.
float aluminium_term(const Formula& f) {
  // Si 2.9 and Al 1.1 give t = 1.1, below 3, so the term is 3 - 1.1 = 1.9.
  const float t = 4 - f.cations[SIO2];
  return t >= 3 ? 2.0f : 3 - f.cations[AL2O3];
}

}  // namespace

float pressure_in_bar(float kbar) { return checked::finite(kbar * 1000, kLinePressure); }

Fractions mole_fractions(const Formula& f) { return {f.percent.an / 100, f.percent.ab / 100, f.percent.or_ / 100}; }

PairFractions mole_fractions(const Pair& p) { return {mole_fractions(p.plagioclase), mole_fractions(p.potassium)}; }

float common_numerator(const PairFractions& x, float pressure) {
  const Fractions& p = x.plagioclase;
  const Fractions& k = x.potassium;
  // The grouping fixes the single-precision rounding, and a test compares the zero-pressure value
  // exactly, so keep the order.
  const float n = ((k.ab * 17030 + pressure * 0.364f) + 18810) * k.or_ * k.or_ - ((28230 - p.ab * 39520) * p.an) * p.an;
  return checked::finite(n, kLinePressure);
}

float price(const PairFractions& x, float pressure) {
  const Fractions& p = x.plagioclase;
  const Fractions& k = x.potassium;
  const float n = common_numerator(x, pressure);
  const float upper = (2 - p.ab - p.or_) * (p.ab + p.or_);
  const float lower = ((k.ab + k.or_) * (2 - k.ab - k.or_)) * k.ab;
  // The plagioclase albite multiplies after the division. At 0 it makes L = 0, which the logarithm
  // then reports as missing Na2O.
  const float l = quotient(upper, lower, kLinePrice, "Price: K-feldspar without Na2O") * p.ab;
  const float d = kEntropy * k.or_ * k.or_ + kGas * logarithm(l, kLinePrice, "Price: plagioclase without Na2O");
  return celsius(n, d, kLinePrice, "Price");
}

float haselton(const PairFractions& x, float pressure) {
  const Fractions& p = x.plagioclase;
  const Fractions& k = x.potassium;
  const float n = common_numerator(x, pressure);
  // With ab 0.65 in the plagioclase and 0.30 in the potassium feldspar, L = 1.35 x 0.65 x 0.65 /
  // 0.30, about 1.90.
  const float l = quotient((2 - p.ab) * p.ab * p.ab, k.ab, kLineHaselton, "Haselton: K-feldspar without Na2O");
  const float d = kGas * logarithm(l, kLineHaselton, "Haselton: plagioclase without Na2O") + kEntropy * k.or_ * k.or_;
  return celsius(n, d, kLineHaselton, "Haselton");
}

float whitney_stormer(const Pair& f, const PairFractions& x, float pressure) {
  const Fractions& p = x.plagioclase;
  const Fractions& k = x.potassium;
  const float n = common_numerator(x, pressure);
  const float cp = aluminium_term(f.plagioclase);
  const float ck = aluminium_term(f.potassium);
  const std::string name = "Whitney-Stormer: ";
  const float lower = (ck * f.potassium.cations[AL2O3]) * k.ab;
  // The divisor is a product of three factors, so the text is chosen by testing ab first;
  // otherwise Al or its term is 0.
  const float l =
      quotient(p.ab, lower, kLineWhitney, name + (k.ab == 0 ? "K-feldspar without Na2O" : "K-feldspar Al term 0")) *
      f.plagioclase.cations[AL2O3] * cp;
  const float d =
      kEntropy * k.or_ * k.or_ +
      kGas * logarithm(l, kLineWhitney, name + (p.ab == 0 ? "plagioclase without Na2O" : "an Al term 0 or below"));
  return celsius(n, d, kLineWhitney, "Whitney-Stormer");
}

Temperatures thermometry(const Pair& p, float pressure) {
  const PairFractions x = mole_fractions(p);
  Temperatures t;
  t.ternary = composition_search(x, pressure);
  t.whitney = whitney_stormer(p, x, pressure);
  t.price = price(x, pressure);
  t.haselton = haselton(x, pressure);
  return t;
}

}  // namespace tessera::feldspar

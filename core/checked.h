// Checked arithmetic for the computations.  The old programs left division by
// zero, logarithms of values not above 0, square roots of negative values and
// overflow to the language's runtime, which stopped the program in its error
// handler.  These helpers raise the same failures (ProgramError with the
// classic numbers) so a computation never yields inf or nan.  `line` is the
// statement location shown by the error handler.
#pragma once

#include <cmath>

#include "core/lanes.h"
#include "core/failure.h"

namespace tessera::checked {

// A result that is not finite is an overflow (6).
inline float finite(float v, int line) {
  if (!std::isfinite(v)) fail(error::kOverflow, line, "overflow");
  return v;
}

// Division (11 for a zero divisor, 6 for overflow).
inline float divide(float a, float b, int line) {
  if (b == 0.0f) fail(error::kDivisionByZero, line, "division by zero");
  return finite(a / b, line);
}

// The same on Lanes: a failure in any lane fails the whole value.  (v - v is
// 0 for every finite v, NaN for an infinity or a NaN.)
inline Lanes finite(Lanes v, int line) {
  if (!every_lane((v - v) == 0.0f)) fail(error::kOverflow, line, "overflow");
  return v;
}

inline Lanes divide(Lanes a, Lanes b, int line) {
  if (!every_lane(b != 0.0f)) fail(error::kDivisionByZero, line, "division by zero");
  return finite(a / b, line);
}

// A check on Lanes left to the caller, so that many steps take one test:
// the lanes of `ok` stay set where v is finite.
inline void keep_finite(Lanes v, LaneMask& ok) { ok &= (v - v) == 0.0f; }

// Fails as an overflow at `line` unless every lane of `ok` is set.
inline void check_finite(LaneMask ok, int line) {
  if (!every_lane(ok)) fail(error::kOverflow, line, "overflow");
}

// The checks of one computation written once for float and Lanes.  In float
// each step fails at once with its own error and line, as the helpers above;
// on Lanes the steps only clear the lanes that failed, and done() fails once
// if any has.  A group of analyses that fails is computed again one by one,
// in float, for the failure itself, so on Lanes it is enough to know that a
// step failed.
template <class V>
class Checks {
 public:
  float finite(float v, int line) { return checked::finite(v, line); }
  float divide(float a, float b, int line) { return checked::divide(a, b, line); }
  void done() const {}
};

template <>
class Checks<Lanes> {
 public:
  Lanes finite(Lanes v, int) {
    keep_finite(v, ok_);
    return v;
  }
  Lanes divide(Lanes a, Lanes b, int line) {
    ok_ &= b != 0.0f;
    return finite(a / b, line);
  }
  void done() const { check_finite(ok_, 0); }

 private:
  LaneMask ok_ = ~LaneMask{};
};

// Natural logarithm (5 for a value of 0 or less).
inline float log(float x, int line) {
  if (!(x > 0.0f)) fail(error::kIllegalFunctionCall, line, "logarithm of a value of 0 or less");
  return std::log(x);
}

// Logarithm to base 10 (5 for a value of 0 or less).
inline float log10(float x, int line) {
  if (!(x > 0.0f)) fail(error::kIllegalFunctionCall, line, "logarithm of a value of 0 or less");
  return std::log10(x);
}

inline float sqrt(float x, int line) {
  if (x < 0.0f) fail(error::kIllegalFunctionCall, line, "square root of a negative value");
  return std::sqrt(x);
}

inline float exp(float x, int line) { return finite(std::exp(x), line); }

// x to the power y (5 for a negative base with a fractional power, or 0 to a
// negative power; 6 for overflow).
inline float power(float x, float y, int line) {
  if ((x < 0.0f && y != std::floor(y)) || (x == 0.0f && y < 0.0f))
    fail(error::kIllegalFunctionCall, line, "illegal power");
  return finite(std::pow(x, y), line);
}

// Sum, difference and product (6 for a result that is not finite).
inline float add(float a, float b, int line) { return finite(a + b, line); }
inline float subtract(float a, float b, int line) { return finite(a - b, line); }
inline float multiply(float a, float b, int line) { return finite(a * b, line); }

}  // namespace tessera::checked

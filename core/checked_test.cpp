// Each guarded operation at, just inside and just outside its threshold, and
// the error number it raises there.
#include "core/checked.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

namespace tessera::checked {
namespace {

// The float next to zero, so kTiny and -kTiny test a threshold at zero from its two sides.
// Arithmetic that treats subnormals as zero would change the outcomes: divide(1, kTiny) would then
// report a zero divisor instead of an overflow.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Case {
  const char* what;
  // Held as a callable so that the operation runs, and may throw, inside the loop's try block and
  // not while the table is being built.
  std::function<float()> op;
  int error;  // 0: no failure
  // Compared only when error is 0, so rows that expect a failure leave it out.
  float value = 0;
};

// Limits are bracketed by neighbouring rows. The largest float is about 3.4e38, whose logarithm is
// about 88.723, so exp(88.72f) stays finite and exp(88.73f) overflows; likewise 10 to the power 38
// fits and 39 does not.
TEST(Checked, ThresholdsAndErrorNumbers) {
  const Case cases[] = {
      {"finite at the largest float", [] { return finite(FLT_MAX, 1); }, 0, FLT_MAX},
      {"finite of infinity", [] { return finite(kInf, 1); }, error::kOverflow},
      {"finite of -infinity", [] { return finite(-kInf, 1); }, error::kOverflow},
      {"finite of nan", [] { return finite(std::numeric_limits<float>::quiet_NaN(), 1); }, error::kOverflow},
      {"divide by zero", [] { return divide(1, 0, 1); }, error::kDivisionByZero},
      {"divide zero by zero", [] { return divide(0, 0, 1); }, error::kDivisionByZero},
      {"divide by -0", [] { return divide(1, -0.0f, 1); }, error::kDivisionByZero},
      {"divide by the smallest float", [] { return divide(1, kTiny, 1); }, error::kOverflow},
      {"divide just inside overflow", [] { return divide(1, 1e-38f, 1); }, 0, 1.0f / 1e-38f},
      {"log of 0", [] { return log(0, 1); }, error::kIllegalFunctionCall},
      {"log of -0", [] { return log(-0.0f, 1); }, error::kIllegalFunctionCall},
      {"log of the smallest negative", [] { return log(-kTiny, 1); }, error::kIllegalFunctionCall},
      {"log of the smallest positive", [] { return log(kTiny, 1); }, 0, std::log(kTiny)},
      {"log10 of 0", [] { return log10(0, 1); }, error::kIllegalFunctionCall},
      {"log10 of a negative value", [] { return log10(-1, 1); }, error::kIllegalFunctionCall},
      {"log10 of the smallest positive", [] { return log10(kTiny, 1); }, 0, std::log10(kTiny)},
      {"sqrt of the smallest negative", [] { return sqrt(-kTiny, 1); }, error::kIllegalFunctionCall},
      {"sqrt of 0", [] { return sqrt(0, 1); }, 0, 0},
      {"sqrt of the smallest positive", [] { return sqrt(kTiny, 1); }, 0, std::sqrt(kTiny)},
      {"exp just inside overflow", [] { return exp(88.72f, 1); }, 0, std::exp(88.72f)},
      {"exp just outside overflow", [] { return exp(88.73f, 1); }, error::kOverflow},
      {"exp of a large negative", [] { return exp(-1000, 1); }, 0, 0},
      {"power of a negative base, whole power", [] { return power(-8, 3, 1); }, 0, -512},
      {"power of a negative base, fractional power", [] { return power(-8, 1.0f / 3, 1); }, error::kIllegalFunctionCall},
      {"power of the smallest negative base, power 0.5", [] { return power(-kTiny, 0.5f, 1); },
       error::kIllegalFunctionCall},
      {"power of 0 to 0", [] { return power(0, 0, 1); }, 0, 1},
      {"power of 0 to the smallest negative power", [] { return power(0, -kTiny, 1); }, error::kIllegalFunctionCall},
      {"power of 0 to a positive power", [] { return power(0, 2, 1); }, 0, 0},
      {"power just inside overflow", [] { return power(10, 38, 1); }, 0, std::pow(10.0f, 38.0f)},
      {"power just outside overflow", [] { return power(10, 39, 1); }, error::kOverflow},
  };
  for (const Case& c : cases) {
    // Stays 0 when nothing is thrown, so one comparison catches a missing failure, an unexpected
    // one and a wrong number.
    int raised = 0;
    float v = 0;
    try {
      v = c.op();
    } catch (const ProgramError& e) {
      raised = e.code;
      // Each row passes 1 as its line, which shows that the helper hands its caller's line on to
      // the error.
      EXPECT_EQ(e.line, 1) << c.what;
    }
    EXPECT_EQ(raised, c.error) << c.what;
    if (c.error == 0) {
      // An exact comparison without tolerance: expected values are either the same float operation
      // or numbers a float holds exactly.
      EXPECT_EQ(v, c.value) << c.what;
    }
  }
}

}  // namespace
}  // namespace tessera::checked

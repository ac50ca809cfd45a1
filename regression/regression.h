// The regression of the program: the least-squares line Y = MX + B through the
// points 1 to N that the subroutine runs made, the correlation coefficient,
// means and limits, all in single precision in the program's own order of
// evaluation; the tick positions of the fit plot's axes; and the two texts
// the results show.  Pure functions; failures are the numbered errors.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "stacklang/interpreter.h"

namespace tessera::regression {

// Statement locations of the regression's failures.
namespace where {
inline constexpr int kSums = 5010;
inline constexpr int kLine = 5020;
inline constexpr int kCorrelation = 5030;
}  // namespace where

struct Fit {
  int n = 0;
  float sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  float m = 0;  // slope
  float b = 0;  // intercept
  float r = 0;  // correlation coefficient
  float mean_x = 0, mean_y = 0;
  float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
};

// The fit of `points` (points 1 to N of the point table, in order):
//   SX = X + SX, SY = Y + SY, SXX = X*X + SXX, SYY = Y*Y + SYY, SXY = X*Y + SXY
//   P = n*SXY - SX*SY, Q = n*SXX - SX*SX, M = P / Q, B = SY/n - (M/n)*SX,
//   R = P / sqrt(Q * (n*SYY - SY*SY))
// with n = N as a single; limits from 1E+23 / -1E+23.  Points that all have
// the same X, or all the same Y (so also none or one point), fail with error
// 11 as the division by a zero Q or a zero root would; this is decided on the
// values themselves, since rounding can keep those sums from being exactly 0.
// Other arithmetic failures (overflow 6, a negative root 5) fail as they arise.
Fit fit_line(std::span<const stacklang::Point> points);

// The positions start, start + spacing, start + 2 spacing, ... (each formed
// as start + i * spacing, so a spacing that no longer changes a large start
// in single precision still reaches the end) while not past `final` in the
// direction of the spacing.  A spacing of 0 gives the start alone; a spacing
// that leads away from `final` gives none.  More than kMaxTicks positions
// would be closer than a pixel of the plot: then `too_dense` and none.
inline constexpr int kMaxTicks = 1000;

struct Ticks {
  float start = 0;
  float spacing = 0;
  int count = 0;
  bool too_dense = false;
  float at(int i) const { return start + static_cast<float>(i) * spacing; }
};

Ticks ticks(float start, float spacing, float final);

// Three numbers typed on one line separated by commas ("35,5,70"), each read
// as a typed number answer (an empty one is 0); nullopt for any other count
// or a field that is not a number.
std::optional<std::array<float, 3>> three_numbers(std::string_view line);

// The results screen's equation and correlation lines.
std::string equation_text(const Fit& fit);     // "FOR EQUATION Y = MX + B:  B=... M=..."
std::string correlation_text(const Fit& fit);  // "CORRELATION COEFFICIENT=#.###", "%-0.500" below 0
// The plot's row 25: equation and R, cut at 80 columns so that an overflowing
// number cannot run past the row.
std::string plot_equation_row(const Fit& fit);

}  // namespace tessera::regression

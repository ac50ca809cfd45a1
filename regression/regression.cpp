/*
 * Turns the points of a run into a least-squares fit and its display texts, and works out plot
 * ticks and typed ranges. fit_line first rejects degenerate input, then sums the points and
 * derives slope, intercept and correlation from those sums through the checked operations, each
 * given the location to report on failure. The text functions only read a finished Fit. ticks and
 * three_numbers work from their arguments alone, and nothing is kept between calls.
 */
#include "regression/regression.h"

#include <algorithm>

#include "core/checked.h"
#include "core/format.h"
#include "core/numbers.h"
#include "core/failure.h"

namespace tessera::regression {

namespace {

// Any coordinate this large overflows when squared for the sums, so the first point always
// replaces the starting limits.
constexpr float kLimitStart = 1e23f;

// True for an empty span as well: all_of then never calls the lambda, so front() is not evaluated.
bool all_equal(std::span<const stacklang::Point> points, float stacklang::Point::*coordinate) {
  return std::all_of(points.begin(), points.end(),
                     [&](const stacklang::Point& p) { return p.*coordinate == points.front().*coordinate; });
}

}  // namespace

Fit fit_line(std::span<const stacklang::Point> points) {
  using namespace checked;
  if (all_equal(points, &stacklang::Point::x))
    fail(error::kDivisionByZero, where::kLine, points.empty() ? "NO POINTS TO FIT" : "ALL X VALUES ARE EQUAL");
  if (all_equal(points, &stacklang::Point::y)) fail(error::kDivisionByZero, where::kCorrelation, "ALL Y VALUES ARE EQUAL");
  Fit f;
  f.n = static_cast<int>(points.size());
  for (const stacklang::Point& p : points) {
    f.sx = add(p.x, f.sx, where::kSums);
    f.sy = add(p.y, f.sy, where::kSums);
    f.sxx = add(multiply(p.x, p.x, where::kSums), f.sxx, where::kSums);
    f.syy = add(multiply(p.y, p.y, where::kSums), f.syy, where::kSums);
    f.sxy = add(multiply(p.x, p.y, where::kSums), f.sxy, where::kSums);
  }
  const float n = static_cast<float>(f.n);
  // For (1,3), (2,1), (3,2): P = 3*11 - 6*6 = -3 and Q = 3*14 - 6*6 = 6, so M = -0.5, B = 2 + 1 =
  // 3 and R = -3 / sqrt(6*6) = -0.5.
  const float p = subtract(multiply(n, f.sxy, where::kLine), multiply(f.sx, f.sy, where::kLine), where::kLine);
  const float q = subtract(multiply(n, f.sxx, where::kLine), multiply(f.sx, f.sx, where::kLine), where::kLine);
  f.m = divide(p, q, where::kLine);
  // Regrouping this as mean Y minus M times mean X can change the last digits in single precision.
  f.b = subtract(divide(f.sy, n, where::kLine), multiply(divide(f.m, n, where::kLine), f.sx, where::kLine),
                 where::kLine);
  const float spread_y =
      subtract(multiply(n, f.syy, where::kCorrelation), multiply(f.sy, f.sy, where::kCorrelation), where::kCorrelation);
  f.r = divide(p, sqrt(multiply(q, spread_y, where::kCorrelation), where::kCorrelation), where::kCorrelation);
  f.mean_y = divide(f.sy, n, where::kLine);
  f.mean_x = divide(f.sx, n, where::kLine);
  f.min_x = f.min_y = kLimitStart;
  f.max_x = f.max_y = -kLimitStart;
  for (const stacklang::Point& pt : points) {
    if (pt.x < f.min_x) f.min_x = pt.x;
    if (pt.x > f.max_x) f.max_x = pt.x;
    if (pt.y < f.min_y) f.min_y = pt.y;
    if (pt.y > f.max_y) f.max_y = pt.y;
  }
  return f;
}

Ticks ticks(float start, float spacing, float final) {
  Ticks t{start, spacing, 0, false};
  // Otherwise zero would fall to the x >= final test: 35, 0, 70 would give no tick, and 70, 0, 35
  // would run to the cap.
  if (spacing == 0) {
    t.count = 1;
    return t;
  }
  auto within = [&](float x) { return spacing > 0 ? x <= final : x >= final; };
  // The count doubles as the index of the next candidate: for 35, 5, 72 position 7 is 70 and
  // position 8, at 75, ends the loop with a count of 8.
  while (within(t.at(t.count))) {
    if (++t.count > kMaxTicks) {
      t.count = 0;
      t.too_dense = true;
      break;
    }
  }
  return t;
}

std::optional<std::array<float, 3>> three_numbers(std::string_view line) {
  std::array<float, 3> out{};
  std::size_t field = 0;
  for (;;) {
    const std::size_t comma = line.find(',');
    // Stops a fourth field, even an empty one after a trailing comma, before it is written past
    // the array.
    if (field == out.size()) return std::nullopt;
    std::optional<float> v = parse_number(line.substr(0, comma));
    if (!v) return std::nullopt;
    out[field++] = *v;
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  if (field != out.size()) return std::nullopt;
  return out;
}

std::string equation_text(const Fit& fit) {
  return format_using("FOR EQUATION Y = MX + B:  B=#####.####   M=#####.####", {fit.b, fit.m});
}

std::string correlation_text(const Fit& fit) {
  // The field's one position before the point is the 0 of a value below 1,
  // so it holds no sign: a negative R shows in the overflow form, "%" and
  // the number with the positions it needs.
  std::string field = format_using("#.###", {fit.r});
  // Tests the formatted text, not the sign of R: -0.00004 shows as 0.000 and needs no overflow
  // form.
  if (field[0] == '-') field = "%" + format_number_field(fit.r, 2, 3);
  return "CORRELATION COEFFICIENT=" + field;
}

std::string plot_equation_row(const Fit& fit) {
  // R has two positions before the point here, so -0.500 fits with its sign.
  std::string row =
      format_using("FOR EQUATION Y = MX + B:   B=#####.####    M=#####.####     R=##.###", {fit.b, fit.m, fit.r});
  if (row.size() > 80) row.resize(80);
  return row;
}

}  // namespace tessera::regression

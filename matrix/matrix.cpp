/*
 * Collects a batch as one row of values per analysis, then forms the correlation coefficient of
 * each pair of columns from running sums. Rows may differ in length, and value() evens them out
 * when correlate reads them.
 */
#include "matrix/matrix.h"

#include "core/checked.h"
#include "core/failure.h"

namespace tessera::matrix {

void ValueMatrix::add(const CurrentAnalysis& a) {
  if (analyses() >= kMaxAnalyses)
    fail(error::kSubscriptOutOfRange, where::kCollect,
         "more than " + std::to_string(kMaxAnalyses) + " analyses in the batch");
  if (a.labels.size() > static_cast<std::size_t>(kMaxColumns))
    fail(error::kSubscriptOutOfRange, where::kCollect,
         "code " + a.code + " names more than " + std::to_string(kMaxColumns) + " columns");
  // The row is as long as the code's labels: missing values become 0 and surplus ones are dropped.
  std::vector<float> row(a.labels.size(), 0.0f);
  for (std::size_t i = 0; i < row.size() && i < a.values.size(); ++i) row[i] = a.values[i];
  rows_.push_back(std::move(row));
  labels_ = a.labels;
}

// Columns are matched by position, not by label; the analysis index is not checked.
float ValueMatrix::value(int column, int analysis) const {
  const std::vector<float>& row = rows_[static_cast<std::size_t>(analysis)];
  return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : 0.0f;
}

Correlation correlate(const ValueMatrix& v) {
  const int n = v.columns();
  const int big_n = v.analyses();
  const auto cell = [n](int i, int j) { return static_cast<std::size_t>(i * n + j); };

  Correlation c;
  c.analyses = big_n;
  c.labels = v.labels();

  std::vector<float> s(static_cast<std::size_t>(n), 0.0f), q(static_cast<std::size_t>(n), 0.0f);
  std::vector<float> p(static_cast<std::size_t>(n * n), 0.0f);  // P(j, i) at cell(j, i)
  for (int k = 0; k < big_n; ++k) {
    for (int i = 0; i < n; ++i) {
      const float x = v.value(i, k);
      s[i] = s[i] + x;
      q[i] = q[i] + x * x;
      for (int j = 0; j < n; ++j) p[cell(j, i)] = p[cell(j, i)] + v.value(j, k) * x;
    }
  }
  // Checking after the loop is enough, because a sum that has become inf or nan never turns finite
  // again.
  for (int i = 0; i < n; ++i) {
    checked::finite(s[i], where::kSums);
    checked::finite(q[i], where::kSums);
  }
  for (float x : p) checked::finite(x, where::kSums);

  // Starts as true, so a batch of one analysis leaves every column constant.
  c.constant.assign(static_cast<std::size_t>(n), true);
  for (int i = 0; i < n; ++i)
    for (int k = 1; k < big_n && c.constant[i]; ++k)
      if (v.value(i, k) != v.value(i, 0)) c.constant[i] = false;

  const float count = static_cast<float>(big_n);
  c.r.assign(static_cast<std::size_t>(n * n), kNoCoefficient);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      // For columns 1, 2, 3 and 3, 2, 1: a = 3 * 10 - 6 * 6 = -6, d = 6 * 6 = 36, r = -6 / 6 = -1.
      const float a = checked::finite(count * p[cell(j, i)] - s[i] * s[j], where::kCoefficients);
      const float d =
          checked::finite((count * q[i] - s[i] * s[i]) * (count * q[j] - s[j] * s[j]), where::kCoefficients);
      // The cell keeps the kNoCoefficient it was filled with. Cells (i, j) and (j, i) count
      // separately in undefined.
      if (c.constant[i] || c.constant[j] || !(d > 0.0f)) {
        ++c.undefined;
        continue;
      }
      c.r[cell(i, j)] = checked::divide(a, checked::sqrt(d, where::kCoefficients), where::kCoefficients);
    }
  }
  return c;
}

}  // namespace tessera::matrix

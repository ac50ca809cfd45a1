// The correlation coefficient matrix: linear (Pearson) coefficients between
// every pair of columns of the analyses of one batch.
//
// The values are collected during the batch, one analysis at a time, into a
// value matrix that each run builds anew.  After the batch the sums and the
// coefficients are formed in single precision in the written order:
//
//   S(i) = sum of x(i),  Q(i) = sum of x(i) * x(i),  P(j, i) = sum of x(j) * x(i)
//   A    = N * P(j, i) - S(i) * S(j)
//   D    = (N * Q(i) - S(i) * S(i)) * (N * Q(j) - S(j) * S(j))
//   r    = A / sqrt(D) when D > 0, else -10 (no coefficient)
//
// A column whose values are all equal has no coefficient with any column:
// in single precision its N * Q - S * S is rounding noise of either sign,
// which the test D > 0 alone would take for a spread (a spurious coefficient,
// or 1 on the diagonal).  Such a column gets -10 in its whole row and column.
//
// Marker values are not treated specially: they enter the sums as the tiny
// numbers they are.  An overflow fails with error 6; nothing yields inf or
// nan.
#pragma once

#include <string>
#include <vector>

#include "core/analysis.h"

namespace tessera::matrix {

inline constexpr int kMaxColumns = 51;    // columns 0 to 50: a value block holds 51 values
inline constexpr int kMaxAnalyses = 100;  // the batch holds at most 100 analyses
inline constexpr float kNoCoefficient = -10.0f;

// Statement locations shown by the error handler.
namespace where {
inline constexpr int kCollect = 4010;
inline constexpr int kSums = 4040;
inline constexpr int kCoefficients = 4050;
}  // namespace where

// The values of one batch.  The columns of the matrix are those of the code
// line of the analysis added last; a column that an analysis's own code line
// does not have is 0 in that analysis.
class ValueMatrix {
 public:
  // Adds the values of one processed analysis.  A 101st analysis, or an
  // analysis of more than 51 columns, fails with error 9.
  void add(const CurrentAnalysis& a);

  int analyses() const { return static_cast<int>(rows_.size()); }
  // n: the column count of the analysis added last (0 before the first).
  int columns() const { return static_cast<int>(labels_.size()); }
  const std::vector<std::string>& labels() const { return labels_; }
  // V(i, k) for column i and analysis k, both from 0.
  float value(int column, int analysis) const;

 private:
  std::vector<std::vector<float>> rows_;  // each analysis's own values
  std::vector<std::string> labels_;
};

struct Correlation {
  int analyses = 0;                 // N
  std::vector<std::string> labels;  // the n column labels
  std::vector<float> r;             // r(i, j) at i * n + j; kNoCoefficient where none can be formed
  std::vector<bool> constant;       // per column: every value equal (or no analyses)
  int undefined = 0;                // how many cells hold kNoCoefficient

  int columns() const { return static_cast<int>(labels.size()); }
  float at(int i, int j) const { return r[static_cast<std::size_t>(i * columns() + j)]; }
};

// The coefficients of every pair of columns of `v`.
Correlation correlate(const ValueMatrix& v);

}  // namespace tessera::matrix

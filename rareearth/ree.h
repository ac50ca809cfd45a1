// The rare-earth-element computation: the 13 elements, their extraction from
// an analysis by column label, chondrite normalization by stored reciprocals,
// mineral/matrix factors, the La/Lu ratio, the packed form of entered factors
// and the logarithmic position of a value on the diagram.  Pure functions over
// float; a zero divisor, an overflow or the logarithm of a value not above 0
// throws ProgramError through the checked helpers, so nothing yields inf or nan.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tessera {
struct CurrentAnalysis;
}

namespace tessera::rareearth {

inline constexpr int kElements = 13;

struct Element {
  std::string_view label;            // column label looked up, 5 characters
  std::string_view symbol;           // "LA": on the chondrite entry screen and the diagram
  std::string_view rock_label;       // on the rock value entry screen
  int position;                      // by atomic number from La; x = 100 + 30 * position
  int label_column;                  // of the diagram label on row 25
};

// La, Ce, Nd, Sm, Eu, Gd, Tb, Dy, Ho, Er, Tm, Yb, Lu (Pr and Pm are not used).
extern const std::array<Element, kElements> kTable;

// Element values in table order: ppm, or ratios after normalization.
using ReeValues = std::array<float, kElements>;
// Multipliers in table order: the reciprocal of a chondrite abundance in ppm.
using NormalizationFactors = std::array<float, kElements>;

// The built-in chondrite factors.
extern const NormalizationFactors kDefaultFactors;

// Statement locations shown by the error handler.
namespace where {
inline constexpr int kReciprocal = 5220;
inline constexpr int kNormalize = 5230;
inline constexpr int kLaLu = 5240;
inline constexpr int kMineralFactor = 5260;
inline constexpr int kPack = 5270;
inline constexpr int kSum = 5210;
inline constexpr int kLogAxis = 5310;
}  // namespace where

// All 13 values 0, then each column whose label is an element's label gives
// that element its value; of two equal labels the later column wins.
ReeValues extract(const CurrentAnalysis& a);

// SUM REE: the 13 raw values added in table order.
float sum_ree(const ReeValues& v);

// Chondrite abundances to factors: each non-zero value becomes its
// reciprocal, a 0 stays 0.
NormalizationFactors reciprocals(const ReeValues& chondrite);

// value(i) * factor(i) for every element.
ReeValues normalize(const ReeValues& v, const NormalizationFactors& f);

// CN LA/LU: normalized La / normalized Lu (a normalized Lu of 0 fails).
float la_lu(const ReeValues& normalized);

// Mineral/matrix factors for mineral values M, rock values R and the modal
// fraction F of the mineral: (1 - F) / (R(i) - M(i) * F), or 0 where R(i) is 0.
// R(i) = M(i) * F fails as a division by zero.
NormalizationFactors mineral_matrix_factors(const ReeValues& mineral, const ReeValues& rock, float fraction);

// The 13 factors as 13 MBF singles (52 bytes), and back.
std::string pack(const NormalizationFactors& f);
NormalizationFactors unpack(std::string_view bytes);

// The y pixel of a value on the logarithmic axis with decade spacing D and
// value 1 at y = B: (ln v / ln 10) * (-D) + B.  A value not above 0 fails.
float log_axis_y(float value, int decade, int baseline);

}  // namespace tessera::rareearth

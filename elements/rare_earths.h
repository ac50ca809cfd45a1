// The rare-earth elements as the suite tables and draws them, and the
// built-in chondrite factors.
#pragma once

#include <array>
#include <string_view>

#include "elements/normalize.h"

namespace tessera {
struct CurrentAnalysis;
}

namespace tessera::elements {

inline constexpr int kRareEarths = 13;

struct RareEarth {
  std::string_view label;       // column label looked up, 5 characters
  std::string_view symbol;      // "LA": on the chondrite entry screen and the diagram
  std::string_view rock_label;  // on the rock value entry screen
  int position;                 // by atomic number from La; x = 100 + 30 * position
  int label_column;             // of the diagram label on row 25
};

// La, Ce, Nd, Sm, Eu, Gd, Tb, Dy, Ho, Er, Tm, Yb, Lu (Pr and Pm are not used).
extern const std::array<RareEarth, kRareEarths> kRareEarthTable;

// Element values in table order: ppm, or ratios after normalization.
using ReeValues = Values<kRareEarths>;
// Multipliers in table order: the reciprocal of a chondrite abundance in ppm.
using NormalizationFactors = Values<kRareEarths>;

// The built-in chondrite factors.
extern const NormalizationFactors kChondriteFactors;

// All 13 values 0, then each column whose label is an element's label gives
// that element its value; of two equal labels the later column wins.
ReeValues extract_rare_earths(const CurrentAnalysis& a);

}  // namespace tessera::elements

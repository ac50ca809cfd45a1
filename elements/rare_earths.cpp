/*
 * Ties the element order together: the table, the factors and the extracted values share one
 * index, so entry i is the same element in all three.
 */
#include "elements/rare_earths.h"

#include "core/analysis.h"

namespace tessera::elements {

const std::array<RareEarth, kRareEarths> kRareEarthTable{{
    {"*LA  ", "LA", "*LA", 0, 13},
    {"*CE  ", "CE", "*CE", 1, 17},
    {"*ND  ", "ND", "*ND", 3, 24},
    {"*SM  ", "SM", "*SM", 5, 31},
    {"*EU  ", "EU", "*EU", 6, 35},
    {"*GD  ", "GD", "*GD", 7, 39},
    {"*TB  ", "TB", "*TB", 8, 43},
    {"*DY  ", "DY", "*DY", 9, 47},
    {"*HO  ", "HO", "*HO", 10, 51},
    {"*ER  ", "ER", "*ER", 11, 54},
    {"*TM  ", "TM", "*TM", 12, 58},
    {"*YB  ", "YB", "*YB", 13, 62},
    {"*LU  ", "LU", "*LU", 14, 66},
}};

// Factor i belongs to row i of the table, so a change of order must be made in both. An La of 10
// ppm becomes 10 x 3.2101 = 32.101.
const NormalizationFactors kChondriteFactors{3.2101f, 1.2298f, 1.6577f,  5.0844f,  13.5281f, 3.8456f, 21.3402f,
                                             3.0921f, 13.8496f, 4.7348f, 30.6711f, 4.7646f,  30.9215f};

ReeValues extract_rare_earths(const CurrentAnalysis& a) {
  ReeValues v{};
  for (int i = 0; i < kRareEarths; ++i) v[i] = a.value_of(kRareEarthTable[i].label);
  return v;
}

}  // namespace tessera::elements

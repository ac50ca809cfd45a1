#include "rareearth/ree.h"

#include <cmath>

#include "framework/checked.h"
#include "framework/mbf.h"
#include "framework/shell.h"

namespace tessera::rareearth {

const std::array<Element, kElements> kTable{{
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

const NormalizationFactors kDefaultFactors{3.2101f, 1.2298f, 1.6577f,  5.0844f,  13.5281f, 3.8456f, 21.3402f,
                                           3.0921f, 13.8496f, 4.7348f, 30.6711f, 4.7646f,  30.9215f};

ReeValues extract(const CurrentAnalysis& a) {
  ReeValues v{};
  for (int i = 0; i < kElements; ++i) v[i] = a.value_of(kTable[i].label);
  return v;
}

float sum_ree(const ReeValues& v) {
  float s = 0.0f;
  for (float x : v) s = checked::finite(s + x, where::kSum);
  return s;
}

NormalizationFactors reciprocals(const ReeValues& chondrite) {
  NormalizationFactors f{};
  for (int i = 0; i < kElements; ++i)
    f[i] = chondrite[i] == 0.0f ? 0.0f : checked::divide(1.0f, chondrite[i], where::kReciprocal);
  return f;
}

ReeValues normalize(const ReeValues& v, const NormalizationFactors& f) {
  ReeValues n{};
  for (int i = 0; i < kElements; ++i) n[i] = checked::finite(v[i] * f[i], where::kNormalize);
  return n;
}

float la_lu(const ReeValues& normalized) { return checked::divide(normalized[0], normalized[12], where::kLaLu); }

NormalizationFactors mineral_matrix_factors(const ReeValues& mineral, const ReeValues& rock, float fraction) {
  NormalizationFactors f{};
  for (int i = 0; i < kElements; ++i) {
    if (rock[i] == 0.0f) continue;
    float t = 1.0f - fraction;
    float u = checked::finite(mineral[i] * fraction, where::kMineralFactor);
    u = checked::finite(rock[i] - u, where::kMineralFactor);
    f[i] = checked::divide(t, u, where::kMineralFactor);
  }
  return f;
}

std::string pack(const NormalizationFactors& f) {
  std::string bytes;
  for (float x : f) append_mbf(bytes, x, where::kPack);
  return bytes;
}

NormalizationFactors unpack(std::string_view bytes) {
  NormalizationFactors f{};
  for (int i = 0; i < kElements && bytes.size() >= 4u * (i + 1); ++i) f[i] = mbf_to_float(bytes.substr(4u * i, 4));
  return f;
}

float log_axis_y(float value, int decade, int baseline) {
  const float decades = checked::log(value, where::kLogAxis) / std::log(10.0f);
  return decades * static_cast<float>(-decade) + static_cast<float>(baseline);
}

}  // namespace tessera::rareearth

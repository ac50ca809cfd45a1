#include "rareearth/ree.h"

#include "framework/checked.h"
#include "framework/mbf.h"

namespace tessera::rareearth {

float sum_ree(const ReeValues& v) {
  float s = 0.0f;
  for (float x : v) s = checked::finite(s + x, kSumLine);
  return s;
}

float la_lu(const ReeValues& normalized) { return checked::divide(normalized[0], normalized[12], kLaLuLine); }

std::string pack(const NormalizationFactors& f) {
  std::string bytes;
  for (float x : f) append_mbf(bytes, x, kPackLine);
  return bytes;
}

NormalizationFactors unpack(std::string_view bytes) {
  NormalizationFactors f{};
  for (int i = 0; i < kElements && bytes.size() >= 4u * (i + 1); ++i) f[i] = mbf_to_float(bytes.substr(4u * i, 4));
  return f;
}

}  // namespace tessera::rareearth

#include "rareearth/ree.h"

#include "elements/normalize.h"
#include "core/checked.h"
#include "core/mbf.h"

namespace tessera::rareearth {

float sum_ree(const ReeValues& v) {
  float s = 0.0f;
  for (float x : v) s = checked::finite(s + x, kSumLine);
  return s;
}

std::optional<float> la_lu(const ReeValues& analysed, const ReeValues& normalized) {
  constexpr int la = 0, lu = kElements - 1;
  if (normalized[lu] == 0.0f) fail(error::kDivisionByZero, kLaLuLine, "division by zero");
  auto marker = [](float v) { return v > 0.0f && !elements::is_abundance(v); };
  if (marker(analysed[la]) || marker(analysed[lu])) return std::nullopt;
  return checked::divide(normalized[la], normalized[lu], kLaLuLine);
}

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

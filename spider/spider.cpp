/*
 * Computes the diagram's values in two steps: the elements are looked up by label and brought to
 * ppm, then multiplied by the chondrite factors. Both steps exist for a single analysis, where a
 * failure is rethrown with the analysis name, and for lanes of several analyses, where it is not.
 * Both forms read the same two tables, matched by position.
 */
#include "spider/spider.h"

#include <string>

#include "core/analysis.h"
#include "core/checked.h"
#include "core/failure.h"

namespace tessera::spider {

// Labels are padded to five characters because the lookup compares them whole. With 1.00 % K2O, K
// becomes 8301.6 ppm, and its normalizing factor 0.0083 then gives about 68.9.
const std::array<SpiderElement, kElements> kTable{{
    {"*RB  ", 0, "###.# ", "RB", 12},
    {"*BA  ", 0, "###.# ", "BA", 16},
    {"*TH  ", 0, "###.# ", "TH", 20},
    {"K2O  ", 8301.6f, "##### ", "K", 23},
    {"*NB  ", 0, "###.# ", "NB", 25},
    {"*TA  ", 0, "###.# ", "TA", 29},
    {"*LA  ", 0, "###.# ", "LA", 32},
    {"*CE  ", 0, "###.# ", "CE", 35},
    {"*SR  ", 0, "###.# ", "SR", 38},
    {"*ND  ", 0, "###.# ", "ND", 41},
    {"P2O5 ", 4364.2f, "####  ", "P", 44},
    {"*SM  ", 0, "###.# ", "SM", 47},
    {"*ZR  ", 0, "###.# ", "ZR", 50},
    {"*HF  ", 0, "###.# ", "HF", 54},
    {"TIO2 ", 5995.0f, "##### ", "TI", 57},
    {"*TB  ", 0, "##.## ", "TB", 60},
    {"*Y   ", 0, "###.# ", "Y", 63},
    {"*TM  ", 0, "###.# ", "TM", 66},
    {"*YB  ", 0, "###.# ", "YB", 70},
}};

// Entry k belongs to element k of kTable, so reordering one table means reordering the other.
const NormalizationFactors kNormalizationFactors{2.86f, 0.145f, 23.8f, 0.0083f, 2.86f, 50.0f,   3.049f,
                                                 1.16f, 0.0847f, 1.59f, 0.0217f, 4.93f, 0.146f, 5.0f,
                                                 0.00161f, 19.2f, 0.5f, 29.4f, 4.55f};

namespace {

// The sample name without its padding.
std::string trimmed(std::string_view name) {
  // An all-blank name finds no last character and yields an empty string.
  const std::size_t end = name.find_last_not_of(' ');
  return std::string(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// Keeps the code and line of the original error and only extends its detail, as in "analysis TEST
// ROCK: K2O in ppm: overflow".
[[noreturn]] void fail_for(std::string_view name, const ProgramError& e, std::string_view what) {
  fail(e.code, e.line, "analysis " + trimmed(name) + ": " + std::string(what) + ": " + e.detail);
}

}  // namespace

SpiderValues extract(const CurrentAnalysis& a) {
  SpiderValues v{};
  for (int k = 0; k < kElements; ++k) v[k] = a.value_of(kTable[k].label);
  return in_ppm(v, a.name);
}

SpiderValues in_ppm(const SpiderValues& values, std::string_view name) {
  SpiderValues v{};
  for (int k = 0; k < kElements; ++k) {
    const SpiderElement& e = kTable[k];
    const float value = values[k];
    // Only a positive value can be a marker. A negative one is converted like an abundance: -0.5 %
    // TiO2 becomes -2997.5. The lane form of in_ppm must keep the same rule, since both have to
    // give identical bits.
    const bool marker = value > 0.0f && !elements::is_abundance(value);
    if (e.to_ppm == 0.0f || marker) {
      v[k] = value;
      continue;
    }
    try {
      v[k] = checked::finite(value * e.to_ppm, kConvertLine);
    } catch (const ProgramError& err) {
      fail_for(name, err, trimmed(e.label) + " in ppm");
    }
  }
  return v;
}

SpiderValues normalize(const SpiderValues& ppm, std::string_view name) {
  try {
    // The whole array is normalized in one call, so the error names the analysis but not the
    // element.
    return elements::normalize(ppm, kNormalizationFactors, kNormalizeLine);
  } catch (const ProgramError& err) {
    fail_for(name, err, "normalized values");
  }
}

// A marker keeps its value; every other value is converted, and the results
// checked together, in every lane.
SpiderLanes in_ppm(const SpiderLanes& values) {
  SpiderLanes v;
  // Starts with every lane set; each element clears the lanes that overflowed, and none is set
  // again, so one check after the loop covers all elements.
  LaneMask finite = ~LaneMask{};
  for (int k = 0; k < kElements; ++k) v[k] = in_ppm(k, values[k], finite);
  checked::check_finite(finite, kConvertLine);
  return v;
}

SpiderLanes normalize(const SpiderLanes& ppm) {
  return elements::normalize(ppm, kNormalizationFactors, kNormalizeLine);
}

}  // namespace tessera::spider

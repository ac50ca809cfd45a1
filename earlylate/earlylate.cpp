#include "earlylate/earlylate.h"

#include <algorithm>
#include <limits>

#include "core/analysis.h"

namespace tessera::earlylate {

namespace {

struct Name {
  std::string_view label, symbol;
};

constexpr std::array<Name, kElements> kNames{{
    {"NA2O ", "NA"}, {"MGO  ", "MG"}, {"AL2O3", "AL"}, {"SIO2 ", "SI"}, {"P2O5 ", "P"},  {"K2O  ", "K"},
    {"CAO  ", "CA"}, {"*SC  ", "SC"}, {"TIO2 ", "TI"}, {"*CR  ", "CR"}, {"MNO  ", "MN"}, {"FEO  ", "FE"},
    {"*CO  ", "CO"}, {"*NI  ", "NI"}, {"*ZN  ", "ZN"}, {"*RB  ", "RB"}, {"*SR  ", "SR"}, {"*Y   ", "Y"},
    {"*ZR  ", "ZR"}, {"*NB  ", "NB"}, {"*SB  ", "SB"}, {"*CS  ", "CS"}, {"*BA  ", "BA"}, {"*LA  ", "LA"},
    {"*CE  ", "CE"}, {"*ND  ", "ND"}, {"*SM  ", "SM"}, {"*EU  ", "EU"}, {"*GD  ", "GD"}, {"*TB  ", "TB"},
    {"*TM  ", "TM"}, {"*YB  ", "YB"}, {"*LU  ", "LU"}, {"*HF  ", "HF"}, {"*TA  ", "TA"}, {"*TH  ", "TH"},
    {"*U   ", "U"},
}};

// Labels alternate between rows 24 and 25 at every second column, so that
// two-letter labels 16 pixels apart do not overlap.
constexpr std::array<Element, kElements> make_table() {
  std::array<Element, kElements> t{};
  for (int i = 0; i < kElements; ++i) t[i] = Element{kNames[i].label, kNames[i].symbol, i % 2 == 0 ? 24 : 25, 4 + 2 * i};
  return t;
}

}  // namespace

const std::array<Element, kElements> kTable = make_table();

Values extract(const CurrentAnalysis& a) {
  Values v{};
  for (int i = 0; i < kElements; ++i) v[i] = a.value_of(kTable[i].label);
  return v;
}

bool ComparisonStore::keep(const Values& v) {
  if (kept_ == 0) early_ = v;
  else if (kept_ == 1) late_ = v;
  else return false;
  ++kept_;
  return kept_ == 2;
}

Bars compare(const Values& early, const Values& late) {
  Bars bars{};
  for (int i = 0; i < kElements; ++i) {
    Bar& b = bars[i];
    b.present = elements::is_abundance(early[i]) && elements::is_abundance(late[i]);
    if (!b.present) continue;
    // Both values are above the absent limit, so the divisor is not 0; only
    // the quotient may be too large for a single.
    b.d = std::min(early[i] / late[i] - 1.0f, std::numeric_limits<float>::max());
    b.top = std::clamp(b.d * -kPixelsPerUnit + kRatioOneY, kAbovePicture, kBelowPicture);
    b.no_change = -kNoChange < b.d && b.d < kNoChange;
  }
  return bars;
}

}  // namespace tessera::earlylate

// A 30-step subroutine of the kind a user writes, shared by the allocation
// test and the benchmark: X the Mg number 100 Mg / (Mg + Fe2+), Y the log of
// the alkali to silica ratio (0 when Na2O is missing), then the first five
// columns normalized in registers 1 to 5.
#pragma once

#include <string>
#include <vector>

#include "core/analysis.h"

namespace tessera::stacklang {

inline const std::vector<std::string> kMgNumberLines = {
    "d MGO", "c 40.3", "o /", "o SM01", "d FEO", "c 71.85", "o /", "o SM02", "o RM01", "o RM02+",
    "o SM03", "o RM01", "o RM03/", "c 100", "o *", "o =X", "d NA2O", "o =ZIP", "o GTEND", "d K2O",
    "d NA2O", "o +", "d SIO2", "o /", "o LOG", "n END", "o =Y", "o D0105", "o NM100", "o SQU",
};

// W-2 diabase (USGS reference material), FeO and Fe2O3 as given.
inline CurrentAnalysis diabase_w2() {
  CurrentAnalysis a;
  a.labels = {"SIO2 ", "TIO2 ", "AL2O3", "FE2O3", "FEO  ", "MNO  ", "MGO  ", "CAO  ", "NA2O ", "K2O  ", "P2O5 "};
  a.values = {52.68f, 1.06f, 15.45f, 1.53f, 8.34f, 0.167f, 6.37f, 10.86f, 2.20f, 0.626f, 0.14f};
  return a;
}

}  // namespace tessera::stacklang

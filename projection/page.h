// What the projection prints for one analysis: the sample line or lines with
// the added minerals, the oxide sum, and the block of its case.  Pure text
// functions; the flow sends each line to the printer with a line end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "projection/projection.h"

namespace tessera::projection {

// The screen text of a check that gives no point ("DI < 0, CHECK ANALYSIS",
// "OL < 0, CHECK ANALYSIS"); empty for the other cases.
std::string_view check_message(Kind kind);

// The printer lines of the analysis `name` (12 characters, as stored):
//   with a mineral added or removed:  "SAMPLE #<name> + <a x 100>% OLIVINE"
//                                     "SAMPLE #<name> + <p x 100>% PLAGIOCLASE"
//   with neither:                     "SAMPLE #<name>"
//   "SUM<sum>", " "
//   then the block of the case: " " for nothing to project; the check text
//   and " "; the ternary percentages and " "; or the direct coordinates, " ",
//   the transformed coordinates and " ".
// Numbers are in the plain number form.
std::vector<std::string> page_lines(std::string_view name, const Result& r);

}  // namespace tessera::projection

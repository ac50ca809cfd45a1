// The printed page of one garnet analysis, as text lines: the iron
// refinement's printer message (when it raised one), the formula block, the
// end-member work table and the end-member percentages.  Pure; the flow
// prints each line with a line end and closes the page with a form feed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "garnet/garnet.h"

namespace tessera::garnet {

// `sample_name` as the analysis gives it (12 characters).  The computed
// FeO and Fe2O3 columns appear when the iron was computed.
std::vector<std::string> page(const Result& r, std::string_view sample_name);

}  // namespace tessera::garnet

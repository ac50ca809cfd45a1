// The printed page of one mica analysis, as text lines: the cations by
// sheet, the totals, the half-cell statistics, the Li-Al replacement ratio
// and the half-cell structural formula.  Pure; the flow prints each line
// with a line end and closes the page with a form feed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mica/mica.h"

namespace tessera::mica {

// `sample_name` as the analysis gives it (12 characters); it starts in the
// second print zone.
std::vector<std::string> page(const Result& r, std::string_view sample_name);

}  // namespace tessera::mica

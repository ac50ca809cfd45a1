// The printed iron partition table: the three header lines of the run's rule
// and one line per analysis, composed as text for the printer (condensed
// print, 132 characters to a line).  Also the storing parameters of the "WRM"
// target file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shell/storage.h"
#include "ironox/ironox.h"

namespace tessera::ironox {

// The three header lines for the rule of `s` (the ratio rule shows R).
std::vector<std::string> table_header(const Settings& s);

// The table line of one analysis: the sample name (12 characters) and then
// T, A (or the flag text), C, the analysed total, FeO, Fe2O3, the total after
// the rule, K ppm and Ti ppm.
std::string table_line(std::string_view name, const Result& r);

// The target file dialogue of the run: code "WRM", prompt "NEW MAJORS  file"
// and the row-25 line of recalculate-only or of modified iron.
StoreParameters store_parameters(const Settings& s);

}  // namespace tessera::ironox

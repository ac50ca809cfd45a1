// The mica program: asks whether to store the cations, prints one structural
// formula page per analysis and, on request, stores the main cations of the
// batch as "CAT" records.
#pragma once

#include "shell/shell.h"

namespace tessera::mica {

const ProgramInfo& program_info();

}  // namespace tessera::mica

// The mineral formula program: asks the number of oxygens when a new data file
// is chosen and prints one formula page per analysis.
#pragma once

#include "shell/shell.h"

namespace tessera::formula {

const ProgramInfo& program_info();

}  // namespace tessera::formula

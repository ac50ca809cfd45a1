// The iron partition program: after the batch message it asks how the iron of
// the file is held and what to do with it, prints the table of analysed and
// computed iron, and stores every processed analysis as a "WRM" record.
#pragma once

#include "shell/shell.h"

namespace tessera::ironox {

const ProgramInfo& program_info();

}  // namespace tessera::ironox

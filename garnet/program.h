// The garnet program: asks whether to compute ferrous and ferric iron and
// whether to store the end members, prints one page per analysis and, on
// request, stores the end-member percentages of the batch as "GEM" records.
#pragma once

#include "shell/shell.h"

namespace tessera::garnet {

const ProgramInfo& program_info();

}  // namespace tessera::garnet

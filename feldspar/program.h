// The feldspar program: for records that pair a plagioclase with a potassium
// feldspar, either the end members of single feldspars stored as "FEM"
// records (mode E), or one thermometry report per pair at the pressure typed
// for the run, two reports to a printer page (mode T).  Every run ends in the
// restart through work files.
#pragma once

#include "shell/shell.h"

namespace tessera::feldspar {

const ProgramInfo& program_info();

}  // namespace tessera::feldspar

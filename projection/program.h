// The Di-Ol-Sil projection program: per analysis the olivine and plagioclase
// to add, the printed sum and coordinates and a point; after the batch the
// points of the run on the rhombic diagram, CGA.
#pragma once

#include "shell/shell.h"

namespace tessera::projection {

const ProgramInfo& program_info();

}  // namespace tessera::projection

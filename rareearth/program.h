// The rare-earth-element program: run options, the per-analysis extraction,
// the printed abundance, normalized and mineral/matrix tables, the diagram,
// and the entered chondrite factors carried over the restart.  One program for
// both builds; the display profile says which.
#pragma once

#include "shell/shell.h"
#include "rareearth/profile.h"

namespace tessera::rareearth {

// The program as the shell runs it, for one of the two profiles (which must
// outlive it).
ProgramInfo program_info(const DisplayProfile& profile);

}  // namespace tessera::rareearth

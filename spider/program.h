// The multi-element (spider) program: singly or as a group, the abundances
// in ppm and the chondrite-normalized values of 19 incompatible elements on
// the printer, and their spider diagram.  One program for both builds; the
// display profile says which.
#pragma once

#include "shell/shell.h"
#include "spider/profile.h"

namespace tessera::spider {

// The program as the shell runs it, for one of the two profiles (which must
// outlive it).
ProgramInfo program_info(const DisplayProfile& profile);

}  // namespace tessera::spider

// The early/late comparison program: the first two analyses picked with the
// scroller are the early and the late one, and their ratio bars are drawn on
// the EGA screen; a single pick is compared with itself.
#pragma once

#include "shell/shell.h"

namespace tessera::earlylate {

const ProgramInfo& program_info();

}  // namespace tessera::earlylate

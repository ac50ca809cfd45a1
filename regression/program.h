// KVLINFIT, the regression program: a subroutine of the stack language turns
// chosen analyses (all of a file, all of one code, or picked one by one, over
// several data files in turn) into X-Y points; the least-squares line, the
// correlation coefficient, the means and limits follow, and the fit plot on a
// CGA or EGA screen.  It has a main menu, a run and an error report of its
// own, and starts afresh after each regression.
#pragma once

#include "shell/shell.h"

namespace tessera::regression {

const ProgramInfo& program_info();

}  // namespace tessera::regression

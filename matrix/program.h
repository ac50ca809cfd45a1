// The correlation matrix program: collects the values of every analysis of the
// batch and prints the correlation coefficients of all pairs of columns.
#pragma once

#include "shell/shell.h"

namespace tessera::matrix {

const ProgramInfo& program_info();

}  // namespace tessera::matrix

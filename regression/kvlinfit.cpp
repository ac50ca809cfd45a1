// KVLINFIT: X-Y regression of quantities computed by stack-calculator
// subroutines, with the subroutine editor and the fit plot.
#include "regression/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::regression::program_info()); }

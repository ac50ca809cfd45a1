// KVMATRIX: the correlation coefficient matrix of all columns of a set of
// analyses, printed.
#include "matrix/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::matrix::program_info()); }

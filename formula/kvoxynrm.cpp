// KVOXYNRM: structural formula of a mineral on a chosen number of oxygens.
#include "formula/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::formula::program_info()); }

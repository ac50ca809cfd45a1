// KVTWOFSP: feldspar end members and two-feldspar thermometry.
#include "feldspar/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::feldspar::program_info()); }

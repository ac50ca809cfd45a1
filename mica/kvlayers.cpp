// KVLAYERS: mica structural formula on 22 oxygens with half-cell statistics.
#include "mica/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::mica::program_info()); }

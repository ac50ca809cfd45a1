// KVPROJEC: the Di-Ol-Sil projection of basalts with olivine and plagioclase
// added or removed, CGA.
#include "projection/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::projection::program_info()); }

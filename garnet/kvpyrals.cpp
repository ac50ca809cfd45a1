// KVPYRALS: garnet formula on 12 oxygens, ferrous and ferric iron, end members.
#include "garnet/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::garnet::program_info()); }

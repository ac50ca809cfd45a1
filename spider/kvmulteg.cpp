// KVMULTEG: chondrite-normalized multi-element tables and spider diagrams, EGA.
#include "spider/program.h"

int main(int argc, char** argv) {
  const tessera::ProgramInfo info = tessera::spider::program_info(tessera::spider::kEgaProfile);
  return tessera::program_main(argc, argv, info);
}

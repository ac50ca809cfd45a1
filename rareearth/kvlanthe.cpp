// KVLANTHE: chondrite-normalized rare-earth-element tables and diagrams, EGA.
#include "rareearth/program.h"

int main(int argc, char** argv) {
  const tessera::ProgramInfo info = tessera::rareearth::program_info(tessera::rareearth::kEgaProfile);
  return tessera::program_main(argc, argv, info);
}

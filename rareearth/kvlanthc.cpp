// KVLANTHC: chondrite-normalized rare-earth-element tables and diagrams, CGA.
#include "rareearth/program.h"

int main(int argc, char** argv) {
  const tessera::ProgramInfo info = tessera::rareearth::program_info(tessera::rareearth::kCgaProfile);
  return tessera::program_main(argc, argv, info);
}

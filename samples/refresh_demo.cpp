// Brings the demo drive up to date with the samples (see demo_drive.h); run by
// ./run before it starts a program there.
// Usage: refresh_demo SAMPLES_DIR DEMO_DIR
#include <cstdio>

#include "core/failure.h"
#include "samples/demo_drive.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: refresh_demo SAMPLES_DIR DEMO_DIR\n");
    return 2;
  }
  try {
    for (const std::string& line : tessera::demo::refresh(argv[1], argv[2])) std::puts(line.c_str());
  } catch (const tessera::ProgramError& e) {
    std::fprintf(stderr, "refresh_demo: the demo drive is not refreshed: %s\n", e.detail.c_str());
    return 1;
  }
  return 0;
}

// KVEARLAT: the early/late element ratio diagram of two analyses, EGA.
#include "earlylate/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::earlylate::program_info()); }

// KVIRONOX: ferric/ferrous iron partition of whole-rock analyses and their
// recalculation to 100 % anhydrous, stored as "WRM" records.
#include "ironox/program.h"

int main(int argc, char** argv) { return tessera::program_main(argc, argv, tessera::ironox::program_info()); }

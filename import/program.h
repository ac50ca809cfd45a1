// KVIMPORT: turns an ASCII analysis list into an analysis data file.  The
// program has no main menu: after the start-up it asks for the list, the
// sample code and any appended columns, reads the whole list, stores it
// through the shared storing procedure and asks whether to process another
// file.  It has no error handler of its own: a fault of the list ends the
// program with a ProgramError naming the file, the line and what was wrong,
// before any target file is created.
#pragma once

#include "platform/platform.h"

namespace tessera::import {

// Statement location of the import's failures.
inline constexpr int kImportLine = 2100;

// Runs the import on `platform` until the user answers "N" to "PROCESS
// ANOTHER FILE ? (Y/N)".  Throws ProgramError for a fault of the input.
void run_import(Platform& platform);

}  // namespace tessera::import

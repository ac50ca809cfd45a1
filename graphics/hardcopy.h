// Hardcopies: the print-screen key of the old machine sent the screen to the
// printer; here it writes the picture as the next HARDCOPY-NNN.PNG (001, 002,
// ...) in a directory, the current one for the programs, and beside it the
// same picture as the vector files HARDCOPY-NNN.SVG and HARDCOPY-NNN.PDF.
#pragma once

#include <string>

#include "core/picture.h"
#include "platform/drives.h"

namespace tessera {

// The path of the next hardcopy in `directory`: one number past the highest
// HARDCOPY-NNN.PNG, .SVG or .PDF already there (names compared without regard
// to case), so no earlier file is written over; HARDCOPY-001.PNG when there
// is none.  Numbers past 999 get more digits.
std::string next_hardcopy_path(Drives& drives, const std::string& directory = ".");

// Writes the picture as a PNG to next_hardcopy_path(drives, directory), then
// as SVG and PDF beside it in the style $TESSERA_PICTURE_STYLE asks for
// (vector.h), and returns the path of the PNG.  A file that cannot be
// written throws ProgramError (disk full, permission denied, ...), like every
// other file the programs write; a vector writer that cannot be loaded
// throws VectorError (vector.h) after the PNG is written.
std::string save_hardcopy(Drives& drives, const Picture& picture, const std::string& directory = ".");

}  // namespace tessera

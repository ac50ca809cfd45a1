// The subroutine editor of the regression program and the dialogues that name
// subroutine files: the editor menu (a new subroutine or an old one), the
// full-screen editor with its keys, the printed listing and the save dialog
// that leaving the editor runs (first asking whether to save anyway when lines
// in use follow an empty line, which the save would lose); and the name entry
// with which the main menu's R and the editor's E load a subroutine.
//
// A subroutine file is named drive, ":", name and ".SUB"; ".SUB" is added only
// when the name lacks it.  Files are written whole through a temporary file,
// so records an older, longer subroutine left after the counted ones are not
// kept.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace tessera::regression {

// The subroutine names the program keeps until it restarts.
struct SubroutineNames {
  std::string current;  // shown on the main menu; empty until one is loaded or saved
  std::string last;     // the default of the name entry: the full name last typed or loaded
};

// The name entry for loading: "Subroutine name" and "Drive (A or B)" on row
// 23, an empty answer taking the default's name or drive (a beep when there is
// none), DIR listing the drive.  Returns the full name, which becomes current
// and the default.
std::string ask_subroutine_to_load(Shell& shell, SubroutineNames& names);

// The lines of a subroutine file on `drives` (the reader mends damage, see
// stacklang/subfile.h); nullopt when there is no such file.
std::optional<std::vector<std::string>> read_subroutine_file(Drives& drives, const std::string& name);

// "E" at the main menu: the editor menu, then the editor and its save
// dialog; returns when the user goes back to the main menu.
void edit_subroutines(Shell& shell, SubroutineNames& names);

}  // namespace tessera::regression

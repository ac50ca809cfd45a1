// Drives and files.  A file name is typed as drive letter, ":" and a name;
// drive X maps to $TESSERA_DRIVE_X when set, else to the current directory.
// Opening an existing file finds its name case-insensitively; a new file is
// created with the name as typed.  Files written whole go through a temporary
// file in the same directory and a rename, so a failure never leaves a
// half-written file.  Failures throw ProgramError with the classic numbers.
//
// Tests reach rare drive conditions through seams that only they set (see
// files.cpp): TESSERA_TEST_WRITE_FAULT makes writes fail as on a
// write-protected or full disk, or go as on a drive without unnamed files, and
// TESSERA_TEST_WRITE_PAUSE stops a write between its contents and its name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// The host directory that drive letter `drive` maps to ("" for a bad letter).
std::string drive_directory(char drive);

// Host path for a typed name "X:NAME" (trailing blanks of NAME dropped).  An
// existing file is found case-insensitively; otherwise the name as typed.  A
// name without a drive prefix is taken in the current directory.  A drive that
// is not one letter, a second ":", or a name that would leave the drive's
// directory (a "/" in it, or "." / "..") throws ProgramError 64 (bad file
// name).
std::string resolve_path(std::string_view typed, int line = 0);

// Whole file contents, or nullopt when the file does not exist.  Other read
// failures throw ProgramError 57.
std::optional<std::string> read_file(const std::string& path, int line = 0);

// Writes the file whole, so that a failure or a killed program never leaves a
// half-written file or destroys the old one.  The contents go into an unnamed
// file of the same directory; when complete and synced it gets a fresh name
// NAME.tmp-XXXXXX, is renamed over NAME at once, and the directory is synced.
// Where the drive gives no unnamed files, the contents go into the named
// temporary NAME.tmp-XXXXXX from the start; one that a killed program left is
// removed by a later write of NAME once it is more than an hour old.  No other
// file is ever deleted.  A replaced file keeps its mode; a new one gets the
// mode the umask gives.  Throws ProgramError 61 (disk full), 70 (permission
// denied, write-protected), 71 (no such directory) or 57; the old file is
// then untouched and no temporary is left.
void write_file_atomically(const std::string& path, std::string_view bytes, int line = 0);

// Creates an empty file (mode from the umask) if none exists.
void create_empty_file(const std::string& path, int line = 0);

// Removes the file if it exists; never fails.
void remove_file(const std::string& path);

// True when both paths name one existing file (the same device and inode).
bool same_file(const std::string& a, const std::string& b);

// The names in a host directory (files and others, without "." and ".."),
// unsorted; none when it cannot be read.
std::vector<std::string> names_in_directory(const std::string& directory);

// A host path joined to a name in it ("." gives the bare name).
std::string path_in(const std::string& directory, std::string_view name);

// The value of an environment setting; empty when it is unset.
std::string setting(const char* name);

// Names of the regular files in the directory of drive `drive`, sorted.
std::vector<std::string> list_drive(char drive, int line = 0);

}  // namespace tessera

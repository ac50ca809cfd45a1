// The files of this process's own drives (real_drives(), drives.h) as free
// functions, for the parts that run without a platform to hand them drives:
// the tools that make the demo drive, the fonts, the picture files of the
// consoles.  A program reaches its files through the Drives of its Platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"

namespace tessera {

// The host directory that drive letter `drive` maps to ("" for a bad letter).
inline std::string drive_directory(char drive) { return real_drives().drive_directory(drive); }

// Drives::resolve of the real drives.
inline std::string resolve_path(std::string_view typed, int line = 0) { return real_drives().resolve(typed, line); }

// Drives::read of the real drives: whole file contents of at most `limit`
// bytes, or nullopt when the file does not exist.
inline std::optional<std::string> read_file(const std::string& path, std::size_t limit, int line = 0) {
  return real_drives().read(path, limit, line);
}

// Drives::write of the real drives.
inline void write_file_atomically(const std::string& path, std::string_view bytes, int line = 0) {
  real_drives().write(path, bytes, line);
}

inline void create_empty_file(const std::string& path, int line = 0) { real_drives().create_empty(path, line); }
inline void remove_file(const std::string& path) { real_drives().remove(path); }
inline bool same_file(const std::string& a, const std::string& b) { return real_drives().same_file(a, b); }

// The names in a host directory (files and others, without "." and ".."),
// unsorted; none when it cannot be read.
inline std::vector<std::string> names_in_directory(const std::string& directory) {
  return real_drives().names(directory).value_or(std::vector<std::string>{});
}

// Names of the regular files in the directory of drive `drive`, sorted.
inline std::vector<std::string> list_drive(char drive, int line = 0) { return real_drives().list(drive, line); }

// The value of an environment setting; empty when it is unset.
std::string setting(const char* name);

}  // namespace tessera

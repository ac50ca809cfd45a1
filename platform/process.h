// Other programs of the suite, started from one of them (the launcher): each
// is a binary in the launcher's own directory, run with its arguments as they
// are (no shell between, so nothing in a name or an argument is interpreted).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessera {

// The directory of the running binary.
std::string own_directory();

// Runs `path` with `args` and waits; its exit status, or -1 when it could not
// be started or did not exit normally.  The terminal is the child's meanwhile.
int run_binary(const std::string& path, const std::vector<std::string>& args);

// Runs `path` with `args`, standard input closed, and returns what it wrote
// on standard output; nullopt when it could not be started or failed.
std::optional<std::string> output_of(const std::string& path, const std::vector<std::string>& args);

// True for a regular file the user may run.
bool is_runnable(const std::string& path);

}  // namespace tessera

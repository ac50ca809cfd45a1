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

// A command line run by /bin/sh that reads what is written to `input` (the
// printer command).  The pipe's end is closed in every other program this
// process starts, and the command has the default SIGPIPE action whatever
// this process does with the signal.
struct Command {
  int pid = -1;
  int input = -1;
};

// Starts `command_line`; nullopt when no shell could be started.
std::optional<Command> start_command(const std::string& command_line);

// Closes the command's input and waits for it to end: its exit status, or
// 128 + the number of the signal that ended it.
int finish_command(Command& command);

}  // namespace tessera

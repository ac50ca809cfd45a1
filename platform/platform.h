// What a program gets of the machine: its console, its drives, its printer
// port and the hand-off store.  The real platform is built from the command
// line; tests build one from in-memory parts (MemoryDrives, FaultyDrives for
// the drives).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>

#include "platform/console.h"
#include "platform/handoff.h"
#include "platform/printer_port.h"
#include "platform/drives.h"

namespace tessera {

struct Platform {
  std::unique_ptr<Console> console;
  // Every file of the program; the hand-off store keeps its bytes there too.
  std::unique_ptr<Drives> drives;
  std::unique_ptr<PrinterPort> printer;
  std::unique_ptr<HandoffStore> handoff;
};

// Builds the platform from the command line:
//   --keys FILE (or - for standard input)  headless, keys from the script
//   --screen FILE                           append each waiting screen to FILE
//   --pictures DIR                          write each waiting picture to DIR
// Without --keys the terminal console is used.  Throws std::runtime_error with
// a one-line message for an unusable option or when there is no terminal.
Platform make_platform(int argc, char** argv);

// --help and --version on the command line of a program named `name`
// ("KVOXYNRM") that does `summary`: the answer on standard output and the
// exit status 0; nullopt for any other command line.
std::optional<int> answer_help(int argc, char** argv, std::string_view name, std::string_view summary);

// Runs `program` on the platform of the command line and turns every way out
// into the exit status: 0 normal end, 3 key script exhausted, 2 platform
// failure (message on standard error).  The terminal is restored first.
int run_platform_main(int argc, char** argv, const std::function<void(Platform&)>& program);

}  // namespace tessera

/*
 * Builds the machine a program runs on from its command line, runs the program and turns the way
 * it ended into an exit status. run_platform_main() calls make_platform(), which picks a headless
 * console fed by a key script or the terminal console, then adds drives, printer and hand-off
 * store. Problems with options or the script are thrown as std::runtime_error, so that one handler
 * prints them all. answer_help() stands apart and needs no Platform.
 */
#include "platform/platform.h"

#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include "core/failure.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/terminal.h"

namespace tessera {

namespace {
// A key script is a file of keys a person or a script wrote; a longer one is
// no key script.
constexpr std::size_t kMaxKeyScriptBytes = 16 * 1024 * 1024;
}  // namespace

Platform make_platform(int argc, char** argv) {
  std::string keys_file, screen_file, pictures_dir;
  bool headless = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Takes the next argument whatever it looks like, which lets "-" serve as the value of --keys.
    // Advancing i keeps the loop from reading that value as an option; an option that comes last
    // throws.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) throw std::runtime_error(std::string(a) + " needs a value");
      out = argv[++i];
    };
    if (a == "--keys") {
      value(keys_file);
      // A flag of its own, so that an empty file name after --keys still selects headless mode.
      headless = true;
    } else if (a == "--screen") {
      value(screen_file);
    } else if (a == "--pictures") {
      value(pictures_dir);
    } else {
      throw std::runtime_error("unknown option " + std::string(a) +
                               " (options: --keys FILE, --screen FILE, --pictures DIR)");
    }
  }
  Platform p;
  if (headless) {
    std::string script;
    if (keys_file == "-") {
      script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
      std::optional<std::string> data;
      try {
        // Two outcomes are told apart: a ProgramError means the file could not be read, an empty
        // optional that it is not there.
        data = real_drives().read(keys_file, kMaxKeyScriptBytes);
      } catch (const ProgramError&) {
        throw std::runtime_error("cannot read key script " + keys_file);
      }
      if (!data) throw std::runtime_error("key script " + keys_file + " not found");
      script = *data;
    }
    std::vector<Key> keys;
    try {
      keys = parse_key_script(script);
    } catch (const ScriptError& e) {
      // ScriptError does not derive from std::exception and run_platform_main() has no handler for
      // it, so it is converted here.
      throw std::runtime_error(e.message);
    }
    p.console = std::make_unique<HeadlessConsole>(std::move(keys), screen_file, pictures_dir);
  } else {
    // Checked after all options are read, so --screen may come before --keys.
    if (!screen_file.empty() || !pictures_dir.empty())
      throw std::runtime_error("--screen and --pictures go with --keys");
    p.console = std::make_unique<TerminalConsole>();
  }
  p.drives = std::make_unique<RealDrives>();
  p.printer = std::make_unique<HostPrinterPort>();
  // The drives must be created before this line dereferences them. Returning the Platform moves
  // the pointer, not the RealDrives object, whose address stays the same.
  p.handoff = std::make_unique<FileHandoffStore>(*p.drives);
  return p;
}

// Answers only when the option is the sole argument. A program has to ask this before
// make_platform(), which would reject --help and --version as unknown options.
std::optional<int> answer_help(int argc, char** argv, std::string_view name, std::string_view summary) {
  if (argc != 2) return std::nullopt;
  const std::string_view a = argv[1];
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (a == "--version") {
    std::printf("%s %s\n", lower.c_str(), TESSERA_VERSION);
    return 0;
  }
  if (a != "--help" && a != "-h") return std::nullopt;
  // A string_view need not end in a null character, hence the explicit lengths; `lower` is a
  // std::string and can be passed through c_str().
  std::printf("%.*s: %.*s\n", static_cast<int>(name.size()), name.data(), static_cast<int>(summary.size()),
              summary.data());
  std::printf(
      "usage: %s [--keys FILE|-] [--screen FILE] [--pictures DIR]\n"
      "  (no options)    runs in this terminal\n"
      "  --keys FILE     runs headless, each character of FILE a key (<ENTER>, <ESC>, <F12>, ... named)\n"
      "  --screen FILE   appends the text screen to FILE at every key wait\n"
      "  --pictures DIR  writes every diagram shown as DIR/picture-N.png and .svg\n"
      "  --help, --version\n"
      "environment:\n"
      "  TESSERA_DRIVE_A ... TESSERA_DRIVE_Z  the directory of a drive (default: the current one)\n"
      "  TESSERA_PRINTER   the printer file (default LPT1.PRN), or |COMMAND to print through it;\n"
      "                    NAME.PDF keeps the pages as a PDF (the bytes go to NAME.PDF.PRN)\n"
      "  TESSERA_HANDOFF   the hand-off area (default ~/.local/state/tessera/handoff)\n"
      "  TESSERA_GRAPHICS  sixel or png: how diagrams are shown\n"
      "  TESSERA_PICTURE_STYLE  paper: the SVG and PDF of F12 and --pictures on a white\n"
      "                    page, with real text and a caption, for a paper\n"
      "keys: F12 (or PrtSc) at a diagram saves it as HARDCOPY-NNN.PNG, .SVG and .PDF\n",
      lower.c_str());
  return 0;
}

int run_platform_main(int argc, char** argv, const std::function<void(Platform&)>& program) {
  const char* name = argc > 0 ? argv[0] : "tessera";
  // A reader that goes away (a printer command, a pipe on standard output or
  // error) makes a write fail, which is reported; it never ends the program.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    Platform p = make_platform(argc, argv);
    // The inner try handles a program that ends itself with a status, which is passed on
    // unchanged. Everything else travels to the outer handlers, and by then the Platform has
    // already been destroyed.
    try {
      program(p);
    } catch (const ExitProgram& e) {
      restore_terminal();
      return e.status;
    }
    restore_terminal();
    return 0;
  } catch (const std::exception& e) {
    // The terminal is restored before the message is printed, so that the text lands on the user's
    // normal screen.
    restore_terminal();
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 2;
  } catch (const ProgramError& e) {
    // Also exits with 2, but prints the error number: code 25 starts the message with "error 25:".
    restore_terminal();
    std::fprintf(stderr, "%s: error %d: %s\n", name, e.code, e.detail.c_str());
    return 2;
  }
}

}  // namespace tessera

// tessera: the launcher.  Lists the programs of the suite, one line each, and
// starts the one chosen, coming back to the list when it ends; `tessera NAME
// [options]` starts NAME at once.  The programs are the kv* binaries beside
// the launcher; each names itself in the first line of its --help.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/drives.h"
#include "platform/terminal.h"

namespace {

using namespace tessera;

struct Entry {
  std::string name;  // "kvoxynrm"
  std::string line;  // "KVOXYNRM: mineral formula on any number of oxygens"
};

std::vector<Entry> programs(const std::string& dir) {
  std::vector<Entry> out;
  for (const std::string& name : real_drives().names(dir).value_or(std::vector<std::string>{})) {
    if (name.rfind("kv", 0) != 0 || !is_runnable(path_in(dir, name))) continue;
    std::optional<std::string> help = output_of(path_in(dir, name), {"--help"});
    if (!help) continue;
    out.push_back({name, help->substr(0, help->find('\n'))});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

// While a program chosen from the list runs, the keyboard's signals are its
// own: Ctrl+C (or Ctrl+\) ends the program, and the launcher lists the
// programs again.  The launcher catches them with a handler that does
// nothing rather than ignoring them, so the program starts with their
// default actions (starting a program resets a caught signal, not an ignored
// one).
class KeyboardSignalsToTheProgram {
 public:
  KeyboardSignalsToTheProgram() {
    struct sigaction nothing {};
    nothing.sa_handler = [](int) {};
    sigemptyset(&nothing.sa_mask);
    sigaction(SIGINT, &nothing, &interrupt_);
    sigaction(SIGQUIT, &nothing, &quit_);
  }
  ~KeyboardSignalsToTheProgram() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }
  KeyboardSignalsToTheProgram(const KeyboardSignalsToTheProgram&) = delete;
  KeyboardSignalsToTheProgram& operator=(const KeyboardSignalsToTheProgram&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

// The width the list is laid out for: the terminal's, else 80 columns.
int list_width() {
  winsize ws{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col >= 20) return ws.ws_col;
  return 80;
}

// Entry `number` of the list: its line wrapped to `width` columns, the lines
// after the first indented under its text.
std::string list_line(std::size_t number, const std::string& line, int width) {
  constexpr int kIndent = 5;  // "%3zu  "
  char head[32];
  std::snprintf(head, sizeof head, "%3zu  ", number);
  std::string out;
  const std::vector<std::string> lines = fit_message({line}, width - kIndent, 1000);
  for (std::size_t i = 0; i < lines.size(); ++i)
    out += (i == 0 ? std::string(head) : std::string(kIndent, ' ')) + lines[i] + "\n";
  return out;
}

const Entry* find(const std::vector<Entry>& list, const std::string& answer) {
  std::string lower = answer;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == lower || std::to_string(i + 1) == lower) return &list[i];
  return nullptr;
}

int launcher(int argc, char** argv) {
  const std::string dir = own_directory();
  const std::vector<Entry> list = programs(dir);
  if (argc >= 2) {
    const Entry* e = find(list, argv[1]);
    if (e == nullptr) {
      std::fprintf(stderr, "tessera: no program %s (tessera with no name lists them)\n", argv[1]);
      return 2;
    }
    return run_binary(path_in(dir, e->name), std::vector<std::string>(argv + 2, argv + argc));
  }
  for (;;) {
    std::printf("\nTESSERA igneous petrology suite\n\n");
    const int width = list_width();
    for (std::size_t i = 0; i < list.size(); ++i) std::fputs(list_line(i + 1, list[i].line, width).c_str(), stdout);
    std::printf("\nProgram (number or name; Enter ends): ");
    std::fflush(stdout);
    std::string answer;
    if (!std::getline(std::cin, answer) || answer.empty()) return 0;
    const Entry* e = find(list, answer);
    if (e == nullptr) {
      std::printf("No program %s.\n", answer.c_str());
      continue;
    }
    KeyboardSignalsToTheProgram to_the_program;
    run_binary(path_in(dir, e->name), {});
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf(
        "tessera: starts the programs of the suite\n"
        "usage: tessera              lists the programs and starts the one chosen, then lists them again\n"
        "       tessera NAME [...]   starts NAME (kvoxynrm, ...) with its options (NAME --help lists them)\n"
        "       tessera --help, --version\n");
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("tessera %s\n", TESSERA_VERSION);
    return 0;
  }
  return launcher(argc, argv);
}

// Test support for whole-program runs.  A Harness owns a fresh directory that
// serves as current directory and as every drive of the programs it runs
// (their drives, in-process; the directory they start in, as binaries),
// runs a program headless with a key script (in-process, or the real
// binary), and hands back what a user would see: the screens, the printer
// bytes and the files.  The test process's own current directory is never
// changed.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/failure.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "core/picture.h"
#include "platform/printer_port.h"
#include "shell/shell.h"
#include "platform/drives.h"
#include "platform/faulty_drives.h"

namespace tessera::testing {

inline std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Splits a --screen file into its snapshots (each the 25 rows joined by "\n").
inline std::vector<std::string> split_screens(const std::string& text) {
  std::vector<std::string> screens;
  std::istringstream in(text);
  std::string line, current;
  bool any = false;
  while (std::getline(in, line)) {
    if (line.rfind("=== screen ", 0) == 0) {
      if (any) screens.push_back(current);
      current.clear();
      any = true;
      continue;
    }
    current += line + "\n";
  }
  if (any) screens.push_back(current);
  return screens;
}

// Row r (1-based) of a snapshot.
inline std::string row_of(const std::string& screen, int r) {
  std::istringstream in(screen);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i)
    if (i == r) return line;
  return "";
}

// The screens that show `text` somewhere, in the order they were shown.
inline std::vector<std::string> screens_showing(const std::vector<std::string>& screens, std::string_view text) {
  std::vector<std::string> found;
  for (const std::string& s : screens)
    if (s.find(text) != std::string::npos) found.push_back(s);
  return found;
}

// The printer bytes cut at every CR LF; what follows the last one is left out.
inline std::vector<std::string> printer_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// What the printer receives for one page of `lines`: each line with CR LF,
// then the form feed and its line end.
inline std::string page_bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes + "\f\r\n";
}

// How many times `c` occurs in `s` (form feeds in printer bytes: pages).
inline int count_of(std::string_view s, char c) { return static_cast<int>(std::count(s.begin(), s.end(), c)); }

// A string of the given byte values.
inline std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int x : values) s += static_cast<char>(x);
  return s;
}

// How many picture-N.png a run wrote into `dir`, counting from 1.
inline int pictures_in(const std::filesystem::path& dir) {
  int n = 0;
  while (std::filesystem::exists(dir / ("picture-" + std::to_string(n + 1) + ".png"))) ++n;
  return n;
}

// A picture-N.png back as a picture: 1 for a lit pixel, 0 for black; an
// empty picture when the file cannot be read.
Picture load_png(const std::filesystem::path& file);

// The failure number `f` raises (0 when it raises none); its detail line
// into `detail` when given.
inline int error_of(const std::function<void()>& f, std::string* detail = nullptr) {
  try {
    f();
  } catch (const ProgramError& e) {
    if (detail) *detail = e.detail;
    return e.code;
  }
  return 0;
}

// The records of a data file image, each bound to the labels of its code
// line in the sample code file text, as a program's batch receives them; a
// record whose code has no code line gets no labels.
std::vector<CurrentAnalysis> bound_analyses(std::string_view data_file, std::string_view sample_code_file);

// A printer port that takes `room` bytes in all and fails on the next one, as
// a printer out of paper does (error 57, with the count it took).  Each send
// is kept whole in `sends`; what it takes is kept in `taken` and, when there
// is a `next` port, passed on to it.
class FullPrinterPort : public PrinterPort {
 public:
  explicit FullPrinterPort(std::size_t room, std::unique_ptr<PrinterPort> next = nullptr)
      : room_(room), next_(std::move(next)) {}
  void send(std::string_view b) override {
    sends.emplace_back(b);
    const std::size_t n = std::min(room_, b.size());
    taken.append(b.substr(0, n));
    if (next_) next_->send(b.substr(0, n));
    room_ -= n;
    if (n == b.size()) return;
    PortFailure f;
    f.code = error::kDeviceIo;
    f.detail = "out of paper";
    f.sent = n;
    throw f;
  }
  std::vector<std::string> sends;
  std::string taken;

 private:
  std::size_t room_;
  std::unique_ptr<PrinterPort> next_;
};

// The failure `f` raises, whole; nullopt when it raises none.
inline std::optional<ProgramError> failure_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramError& e) {
    return e;
  }
  return std::nullopt;
}

struct RunResult {
  int status = -1;  // 0 normal end, 3 key script exhausted, -1 a ProgramError escaped
  std::optional<ProgramError> error;
  int beeps = 0;
  std::vector<std::string> screens;
  std::string printer;
  std::string stderr_text;
  const std::string& last() const { return screens.back(); }
  // How many screens show `text`, and the first of them (empty when none).
  int screens_with(std::string_view text) const { return static_cast<int>(screens_showing(screens, text).size()); }
  std::string first_showing(std::string_view text) const {
    std::vector<std::string> found = screens_showing(screens, text);
    return found.empty() ? std::string() : found.front();
  }
};

class Harness {
 public:
  Harness() {
    char tmpl[] = "/tmp/tessera-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    drives_ = std::make_unique<RealDrives>(dir_.string());
    for (char d = 'A'; d <= 'Z'; ++d) unsetenv((std::string("TESSERA_DRIVE_") + d).c_str());
    setenv("TESSERA_HANDOFF", (dir_ / "handoff").c_str(), 1);
    setenv("TESSERA_PRINTER", (dir_ / "LPT1.PRN").c_str(), 1);
    setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
  }
  ~Harness() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, std::string_view bytes) const { spit(dir_ / name, bytes); }
  std::string read(const std::string& name) const { return slurp(dir_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }
  std::string printer() const { return exists("LPT1.PRN") ? read("LPT1.PRN") : ""; }
  // A data file of the directory, its records bound to the labels of the
  // directory's sample code file CODES.
  std::vector<CurrentAnalysis> read_back(const std::string& file) const {
    return bound_analyses(read(file), read("CODES"));
  }

  // Copies a file of the demo drive into the test directory.
  void use_sample(const std::string& name, const std::string& as = {}) const {
    std::filesystem::copy_file(std::filesystem::path(TESSERA_SOURCE_DIR) / "samples" / name,
                               dir_ / (as.empty() ? name : as), std::filesystem::copy_options::overwrite_existing);
  }

  // The printer port of the next in-process run in place of LPT1.PRN (one
  // that fails, for instance).
  std::unique_ptr<PrinterPort> next_printer;
  // The drives of the next in-process run in place of drives() (a
  // FaultyDrives over them, for instance).
  std::unique_ptr<Drives> next_drives;
  // The drives of the in-process runs: the test directory is the current
  // directory and every drive, unless a drive is mapped elsewhere.
  RealDrives& drives() const { return *drives_; }

  // Runs `main` (a program's whole flow) in this process with a headless
  // console.  A ProgramError that escapes it is kept in the result.
  RunResult run_flow(const std::function<void(Platform&)>& main, const std::string& script,
                     const std::string& pictures = {}) {
    std::string screen_file = (dir_ / "screens.txt").string();
    std::string printer_before = printer();
    Platform p;
    auto console = std::make_unique<HeadlessConsole>(parse_key_script(script), screen_file, pictures);
    HeadlessConsole& c = *console;
    p.console = std::move(console);
    p.printer = next_printer ? std::move(next_printer)
                             : std::make_unique<HostPrinterPort>((dir_ / "LPT1.PRN").string());
    // A wrapper without faults hands the run the harness's own drives.
    p.drives = next_drives ? std::move(next_drives) : std::make_unique<FaultyDrives>(*drives_);
    p.handoff = std::make_unique<FileHandoffStore>(*p.drives, (dir_ / "handoff").string());
    RunResult r;
    try {
      main(p);
      r.status = 0;
    } catch (const ExitProgram& e) {
      r.status = e.status;
    } catch (const ProgramError& e) {
      r.error = e;
    }
    r.beeps = c.beeps;
    p.printer.reset();
    r.screens = split_screens(slurp(screen_file));
    r.printer = printer().substr(printer_before.size());
    return r;
  }

  // Runs a program of the shell in this process.
  RunResult run(const ProgramInfo& info, const std::string& script, const std::string& pictures = {}) {
    return run_flow([&](Platform& p) { run_shell(p, info); }, script, pictures);
  }

  // Runs a shell command in the test directory; its exit status (-1 when it
  // did not exit).
  int command(const std::string& cmd) const {
    const int rc = std::system(("cd '" + dir_.string() + "' && " + cmd).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }

  // Runs the real binary `bin` (from the build's bin directory) headless.
  RunResult run_binary(const std::string& bin, const std::string& script, const std::string& extra_args = {}) {
    write("keys.txt", script);
    std::string printer_before = printer();
    // The program's work files, printer file and hardcopies are in its
    // current directory: the test directory.
    std::string cmd = "cd '" + dir_.string() + "' && " + std::string(TESSERA_BIN_DIR) + "/" + bin +
                      " --keys keys.txt --screen screens.txt " + extra_args + " 2>stderr.txt";
    int rc = std::system(cmd.c_str());
    RunResult r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.screens = split_screens(exists("screens.txt") ? read("screens.txt") : "");
    r.printer = printer().substr(printer_before.size());
    r.stderr_text = exists("stderr.txt") ? read("stderr.txt") : "";
    return r;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<RealDrives> drives_;
};

// A harness for diagram programs: every run writes its pictures into the
// folder "pics", read back by number.
class PictureHarness : public Harness {
 public:
  PictureHarness() { std::filesystem::create_directory(path("pics")); }
  RunResult run(const ProgramInfo& info, const std::string& script) {
    return Harness::run(info, script, path("pics").string());
  }
  Picture picture(int n) const { return load_png(path("pics") / ("picture-" + std::to_string(n) + ".png")); }
  int pictures() const { return pictures_in(path("pics")); }
};

}  // namespace tessera::testing

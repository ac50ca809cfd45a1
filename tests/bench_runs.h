// Whole headless runs of a program for the benchmarks: in a scratch
// directory holding a sample code file of one code line and ROCKS.DAT, the
// program runs in process from start to exit once per iteration, its
// printer file removed after each.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "platform/headless.h"
#include "platform/keys.h"
#include "shell/shell.h"

namespace tessera {

inline void time_headless_runs(benchmark::State& state, const ProgramInfo& info, const std::string& code_line,
                               const std::vector<AnalysisRecord>& records, const std::string& script) {
  char tmpl[] = "/tmp/tessera-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::ofstream("CODES") << "1\n\"" << code_line << "\"\n";
  std::ofstream("ROCKS.DAT", std::ios::binary) << write_analyses(records);
  const std::vector<Key> keys = parse_key_script(script);
  for (auto _ : state) {
    Platform p;
    p.console = std::make_unique<HeadlessConsole>(keys);
    p.printer = std::make_unique<HostPrinterPort>((dir / "LPT1.PRN").string());
    p.drives = std::make_unique<RealDrives>();
    p.handoff = std::make_unique<FileHandoffStore>(*p.drives, (dir / "handoff").string());
    run_shell(p, info);
    std::filesystem::remove(dir / "LPT1.PRN");
  }
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
}

}  // namespace tessera

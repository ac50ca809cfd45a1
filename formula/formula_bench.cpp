// Speed of the shell's file handling and of a whole headless formula run:
//   DataFileRead/Write  a 100-record analysis data file of 13 values each
//   FormulaRun          kvoxynrm from start to exit over 100 analyses, in
//                       process (the real binary is timed by tools/measure)
#include <benchmark/benchmark.h>

#include "core/datafile.h"
#include "formula/program.h"
#include "tests/bench_runs.h"

namespace tessera {
namespace {

std::vector<AnalysisRecord> hundred() {
  std::vector<AnalysisRecord> recs;
  for (int i = 0; i < 100; ++i) {
    std::vector<float> v;
    for (int k = 0; k < 13; ++k) v.push_back(0.5f + static_cast<float>(i * 13 + k) * 0.731f);
    recs.push_back(make_record("MIN", "BENCH " + std::to_string(i + 1), v));
  }
  return recs;
}

void DataFileWrite(benchmark::State& state) {
  std::vector<AnalysisRecord> recs = hundred();
  for (auto _ : state) benchmark::DoNotOptimize(write_analyses(recs));
}
BENCHMARK(DataFileWrite);

void DataFileRead(benchmark::State& state) {
  std::string bytes = write_analyses(hundred());
  for (auto _ : state) benchmark::DoNotOptimize(read_analyses(bytes));
}
BENCHMARK(DataFileRead);

void FormulaRun(benchmark::State& state) {
  time_headless_runs(state, formula::program_info(),
                     "MINSIO2 TIO2 AL2O3CR2O3FE2O3FEO  MNO  MGO  NIO  CAO  NA2O K2O  H2O  ", hundred(),
                     "RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY <ESC>");
}
BENCHMARK(FormulaRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();

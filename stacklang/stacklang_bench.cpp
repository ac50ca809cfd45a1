// Speed of the interpreter: a 30-step subroutine over 500 analyses, a whole
// point table, with and without the stop request the program asks every step.
#include <benchmark/benchmark.h>

#include <atomic>

#include "stacklang/interpreter.h"
#include "stacklang/sample_subroutine.h"

namespace tessera::stacklang {
namespace {

void run_500(benchmark::State& state, const std::atomic<bool>* stop) {
  Translation t = translate(kMgNumberLines);
  CurrentAnalysis w2 = diabase_w2();
  RunControl control{Selection::kFileOrder, nullptr, nullptr, stop};
  RunState s;
  for (auto _ : state) {
    s.n = 0;
    for (int i = 0; i < kMaxPoints; ++i) run(s, t, w2, control);
    benchmark::DoNotOptimize(s.points[kMaxPoints].x);
  }
  state.SetItemsProcessed(state.iterations() * kMaxPoints);
}

void Run500Points(benchmark::State& state) { run_500(state, nullptr); }
BENCHMARK(Run500Points)->Unit(benchmark::kMicrosecond);

void Run500PointsWithStopRequest(benchmark::State& state) {
  std::atomic<bool> ctrl_c{false};  // what a signal handler would set
  run_500(state, &ctrl_c);
}
BENCHMARK(Run500PointsWithStopRequest)->Unit(benchmark::kMicrosecond);

void Translate30Steps(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(translate(kMgNumberLines));
}
BENCHMARK(Translate30Steps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessera::stacklang

BENCHMARK_MAIN();

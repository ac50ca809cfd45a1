// Speed of the iron computation per analysis:
//   IronTiRule       the TiO2 + 1.5 rule on a partitioned file, normalized
//   IronRatio        the FeO/FeOT ratio rule, not normalized
//   RecalculateOnly  100 % anhydrous only
#include <benchmark/benchmark.h>

#include "ironox/ironox.h"
#include "ironox/reference_rocks.h"

namespace tessera::ironox {
namespace {

void run(benchmark::State& state, const Settings& s) {
  const Majors m = w2();
  for (auto _ : state) benchmark::DoNotOptimize(compute(m, s, "W-2"));
}

void IronTiRule(benchmark::State& state) { run(state, Settings{.partitioned = true, .normalize = true}); }
BENCHMARK(IronTiRule);

void IronRatio(benchmark::State& state) {
  run(state, Settings{.rule = Rule::kRatio, .ratio = 0.85f, .partitioned = true});
}
BENCHMARK(IronRatio);

void RecalculateOnly(benchmark::State& state) { run(state, Settings{.recalculate_only = true}); }
BENCHMARK(RecalculateOnly);

}  // namespace
}  // namespace tessera::ironox

BENCHMARK_MAIN();

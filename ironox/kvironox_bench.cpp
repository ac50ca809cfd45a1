// Speed of the iron computation per analysis:
//   IronTiRule       the TiO2 + 1.5 rule on a partitioned file, normalized
//   IronRatio        the FeO/FeOT ratio rule, not normalized
//   RecalculateOnly  100 % anhydrous only
#include <benchmark/benchmark.h>

#include "ironox/ironox.h"

namespace tessera::ironox {
namespace {

Majors w2() {
  Majors m;
  m.sio2 = 52.68f;
  m.tio2 = 1.06f;
  m.al2o3 = 15.45f;
  m.fe2o3 = 1.53f;
  m.feo = 8.34f;
  m.mno = 0.167f;
  m.mgo = 6.37f;
  m.cao = 10.86f;
  m.na2o = 2.20f;
  m.k2o = 0.626f;
  m.p2o5 = 0.14f;
  return m;
}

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

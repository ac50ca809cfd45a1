// Speed of the garnet computation per analysis:
//   GarnetAsAnalysed   formula and end members, iron as analysed
//   GarnetIronRefined  the same with the iron refinement (the pyrope needs
//                      111 passes, as many as most real garnets)
//   GarnetPage         the printed page's lines of a refined analysis
#include <benchmark/benchmark.h>

#include "garnet/page.h"

namespace tessera::garnet {
namespace {

constexpr Oxides kPyrope = {41.46f, 23.73f, 0.47f, 0, 0, 10.68f, 0.28f, 18.51f, 5.17f};

void GarnetAsAnalysed(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(compute(kPyrope, false));
}
BENCHMARK(GarnetAsAnalysed);

void GarnetIronRefined(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(compute(kPyrope, true));
}
BENCHMARK(GarnetIronRefined);

void GarnetPage(benchmark::State& state) {
  const Result r = compute(kPyrope, true);
  for (auto _ : state) benchmark::DoNotOptimize(page(r, "PYROPE      "));
}
BENCHMARK(GarnetPage);

}  // namespace
}  // namespace tessera::garnet

BENCHMARK_MAIN();

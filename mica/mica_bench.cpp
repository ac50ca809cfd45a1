// Speed of the mica computation per analysis:
//   MicaFormula  cations, aluminium split and half-cell statistics
//   MicaPage     the printed page's lines
#include <benchmark/benchmark.h>

#include "mica/page.h"
#include "mica/reference_micas.h"

namespace tessera::mica {
namespace {

void MicaFormula(benchmark::State& state) {
  const Inputs in = biotite();
  for (auto _ : state) benchmark::DoNotOptimize(compute(in));
}
BENCHMARK(MicaFormula);

void MicaPage(benchmark::State& state) {
  const Result r = compute(biotite());
  for (auto _ : state) benchmark::DoNotOptimize(page(r, "BIOTITE     "));
}
BENCHMARK(MicaPage);

}  // namespace
}  // namespace tessera::mica

BENCHMARK_MAIN();

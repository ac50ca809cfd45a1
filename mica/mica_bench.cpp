// Speed of the mica computation per analysis:
//   MicaFormula  cations, aluminium split and half-cell statistics
//   MicaPage     the printed page's lines
#include <benchmark/benchmark.h>

#include "mica/page.h"

namespace tessera::mica {
namespace {

Inputs biotite() {
  Inputs in{};
  in[SIO2] = 38.31f;
  in[TIO2] = 1.57f;
  in[AL2O3] = 15.98f;
  in[FEO] = 10.03f;
  in[MGO] = 19.67f;
  in[K2O] = 10.06f;
  in[H2O] = 3.85f;
  return in;
}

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

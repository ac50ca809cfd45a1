// Speed of the feldspar computation per analysis pair:
//   PairFormulae        both formulae on 8 oxygens and their end members
//   ThermometryEarlyStop the four thermometers of a pair whose search stops
//                       after the first ring (Elkins & Grove G4, 26
//                       evaluations)
//   ThermometryFullSearch the same with the whole pattern (KL1, 626
//                       evaluations, the worst case)
//   ReportFullSearch    formulae, thermometers and the report's lines of KL1
//   HundredPairs        the computation and report lines of 100 pairs, the
//                       most one data file holds
#include <benchmark/benchmark.h>

#include "feldspar/report.h"

namespace tessera::feldspar {
namespace {

const Oxides kG4Plagioclase = {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.7f, 0};
const Oxides kG4Potassium = {66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0};
const Oxides kKL1Plagioclase = {61.42f, 23.99f, 0, 5.46f, 7.43f, 1.7f, 0};
const Oxides kKL1Potassium = {65.39f, 19.61f, 0, 0.93f, 4.79f, 9.28f, 0};

std::vector<std::string> report(const Oxides& plagioclase, const Oxides& potassium, float kbar) {
  const Pair p{formula(plagioclase), formula(potassium)};
  return report_lines("BENCH       ", p, kbar, thermometry(p, pressure_in_bar(kbar)));
}

void PairFormulae(benchmark::State& state) {
  for (auto _ : state) {
    Pair p{formula(kKL1Plagioclase), formula(kKL1Potassium)};
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(PairFormulae);

void ThermometryEarlyStop(benchmark::State& state) {
  const Pair p{formula(kG4Plagioclase), formula(kG4Potassium)};
  for (auto _ : state) benchmark::DoNotOptimize(thermometry(p, 1000));
}
BENCHMARK(ThermometryEarlyStop)->Unit(benchmark::kMicrosecond);

void ThermometryFullSearch(benchmark::State& state) {
  const Pair p{formula(kKL1Plagioclase), formula(kKL1Potassium)};
  for (auto _ : state) benchmark::DoNotOptimize(thermometry(p, 1000));
}
BENCHMARK(ThermometryFullSearch)->Unit(benchmark::kMicrosecond);

void ReportFullSearch(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(report(kKL1Plagioclase, kKL1Potassium, 1));
}
BENCHMARK(ReportFullSearch)->Unit(benchmark::kMicrosecond);

void HundredPairs(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < 100; ++i)
      benchmark::DoNotOptimize(i % 2 == 0 ? report(kG4Plagioclase, kG4Potassium, 1)
                                          : report(kKL1Plagioclase, kKL1Potassium, 1));
}
BENCHMARK(HundredPairs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera::feldspar

BENCHMARK_MAIN();

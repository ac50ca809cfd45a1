// Speed of the correlation matrix at its largest:
//   Collect100x50    100 analyses of 50 columns into the value matrix
//   Correlate100x50  the sums and coefficients of those 50 columns
//   Print100x50      the printed lines of that matrix
#include <benchmark/benchmark.h>

#include "matrix/matrix.h"
#include "matrix/page.h"

namespace tessera::matrix {
namespace {

std::vector<CurrentAnalysis> hundred() {
  std::vector<CurrentAnalysis> out;
  for (int k = 0; k < 100; ++k) {
    CurrentAnalysis a;
    a.code = "RCK";
    for (int i = 0; i < 50; ++i) {
      a.labels.push_back("*E" + std::to_string(10 + i) + " ");
      a.values.push_back(0.5f + static_cast<float>((k * 37 + i * 11) % 101) * 0.731f);
    }
    out.push_back(std::move(a));
  }
  return out;
}

ValueMatrix collected() {
  ValueMatrix v;
  for (const CurrentAnalysis& a : hundred()) v.add(a);
  return v;
}

void Collect100x50(benchmark::State& state) {
  const std::vector<CurrentAnalysis> all = hundred();
  for (auto _ : state) {
    ValueMatrix v;
    for (const CurrentAnalysis& a : all) v.add(a);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(Collect100x50);

void Correlate100x50(benchmark::State& state) {
  const ValueMatrix v = collected();
  for (auto _ : state) benchmark::DoNotOptimize(correlate(v));
}
BENCHMARK(Correlate100x50);

void Print100x50(benchmark::State& state) {
  const Correlation c = correlate(collected());
  for (auto _ : state) benchmark::DoNotOptimize(matrix_lines("A:ROCKS.DAT", c));
}
BENCHMARK(Print100x50);

}  // namespace
}  // namespace tessera::matrix

BENCHMARK_MAIN();

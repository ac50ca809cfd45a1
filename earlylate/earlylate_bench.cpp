// Speed of the early/late comparison:
//   EarlyLateCompare  the 37 bars of one pair of analyses, from their columns
//   EarlyLateDiagram  the whole diagram of one pair on an EGA canvas
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "earlylate/diagram.h"
#include "core/analysis.h"

namespace tessera::earlylate {
namespace {

// An analysis with every element of the table, after 13 other columns.
CurrentAnalysis analysis(float scale) {
  CurrentAnalysis a;
  for (int k = 0; k < 13; ++k) {
    a.labels.push_back("X" + std::to_string(k) + std::string(k < 10 ? 3 : 2, ' '));
    a.values.push_back(1);
  }
  for (int i = 0; i < kElements; ++i) {
    a.labels.emplace_back(kTable[i].label);
    a.values.push_back(scale * static_cast<float>(i + 1));
  }
  return a;
}

void EarlyLateCompare(benchmark::State& state) {
  const CurrentAnalysis early = analysis(1.5f), late = analysis(1.0f);
  for (auto _ : state) benchmark::DoNotOptimize(compare(extract(early), extract(late)));
}
BENCHMARK(EarlyLateCompare);

void EarlyLateDiagram(benchmark::State& state) {
  setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
  const Bars bars = compare(extract(analysis(1.5f)), extract(analysis(1.0f)));
  Canvas g;
  for (auto _ : state) {
    g.set_mode(GraphicsMode::kEga);
    draw_diagram(g, bars);
    benchmark::DoNotOptimize(g.picture().pixels.data());
  }
}
BENCHMARK(EarlyLateDiagram)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessera::earlylate

BENCHMARK_MAIN();

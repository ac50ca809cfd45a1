// Speed of the projection:
//   ProjectionBatch    100 analyses from their columns to their printed lines
//   ProjectionDiagram  the rhombic diagram with 100 points on a CGA canvas
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/analysis.h"
#include "projection/diagram.h"
#include "projection/page.h"

namespace tessera::projection {
namespace {

// 100 basalts around BHVO-2, with silica from saturated to undersaturated.
std::vector<CurrentAnalysis> basalts() {
  std::vector<CurrentAnalysis> out;
  for (int i = 0; i < 100; ++i) {
    CurrentAnalysis a;
    a.name = "BASALT " + std::to_string(i + 1);
    a.name.resize(12, ' ');
    a.labels = {"SIO2 ", "TIO2 ", "AL2O3", "FE2O3", "FEO  ", "MNO  ", "MGO  ", "CAO  ", "NA2O ", "K2O  ", "P2O5 "};
    const float k = static_cast<float>(i);
    a.values = {53.0f - 0.1f * k, 2.73f, 13.5f, 1.5f, 9.6f, 0.17f, 7.23f + 0.05f * k, 11.4f, 2.22f + 0.02f * k, 0.52f, 0.27f};
    out.push_back(a);
  }
  return out;
}

void ProjectionBatch(benchmark::State& state) {
  const std::vector<CurrentAnalysis> batch = basalts();
  for (auto _ : state) {
    for (const CurrentAnalysis& a : batch) {
      const Result r = compute(extract(a), {5, -10}, a.name);
      benchmark::DoNotOptimize(page_lines(a.name, r));
    }
  }
}
BENCHMARK(ProjectionBatch)->Unit(benchmark::kMicrosecond);

void ProjectionDiagram(benchmark::State& state) {
  setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
  std::vector<Point> points;
  for (const CurrentAnalysis& a : basalts()) {
    const Result r = compute(extract(a), {}, a.name);
    if (r.projection.point) points.push_back(*r.projection.point);
  }
  Canvas g;
  for (auto _ : state) {
    g.set_mode(GraphicsMode::kCga);
    draw_diagram(g, points);
    benchmark::DoNotOptimize(g.picture().pixels.data());
  }
}
BENCHMARK(ProjectionDiagram)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessera::projection

BENCHMARK_MAIN();

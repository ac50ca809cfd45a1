// Speed of a whole regression:
//   WholeRegression  500 analyses through the Mg-number subroutine of the demo
//                    drive (20 steps each), then the line, the correlation,
//                    the means and limits and the texts of the results
//   FitPlot          the fit plot of those 500 points on an EGA canvas
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "regression/fit_plot.h"
#include "regression/regression.h"
#include "stacklang/interpreter.h"

namespace tessera::regression {
namespace {

const std::vector<std::string> kMgNumber = {
    "d SIO2", "o =X",   "d MGO",  "c 40.3", "o /",     "o SM01", "d FE2O3", "c 0.8998", "o *",   "d FEO",
    "o +",    "c 71.85", "o /",   "o RM01+", "o SM02", "o RM01", "o RM02/", "c 100",    "o *",   "o =Y",
};

// 500 basalts around W-2, from more to less magnesian.
std::vector<CurrentAnalysis> basalts() {
  std::vector<CurrentAnalysis> out;
  for (int i = 0; i < 500; ++i) {
    CurrentAnalysis a;
    a.labels = {"SIO2 ", "TIO2 ", "AL2O3", "FE2O3", "FEO  ", "MNO  ", "MGO  ", "CAO  ", "NA2O ", "K2O  ", "P2O5 "};
    const float k = static_cast<float>(i) / 500;
    a.values = {48.0f + 20 * k, 1.06f, 15.45f, 1.53f, 8.34f + k, 0.167f, 9.0f - 8 * k, 10.86f, 2.20f, 0.626f, 0.14f};
    out.push_back(a);
  }
  return out;
}

stacklang::RunState points_of(const std::vector<CurrentAnalysis>& batch, const stacklang::Translation& t) {
  stacklang::RunState s;
  for (const CurrentAnalysis& a : batch) stacklang::run(s, t, a);
  return s;
}

void WholeRegression(benchmark::State& state) {
  const std::vector<CurrentAnalysis> batch = basalts();
  const stacklang::Translation t = stacklang::translate(kMgNumber);
  auto s = std::make_unique<stacklang::RunState>();
  for (auto _ : state) {
    *s = stacklang::RunState{};
    for (const CurrentAnalysis& a : batch) stacklang::run(*s, t, a);
    const Fit fit = fit_line(std::span<const stacklang::Point>(s->points.data() + 1, static_cast<std::size_t>(s->n)));
    benchmark::DoNotOptimize(equation_text(fit));
    benchmark::DoNotOptimize(correlation_text(fit));
  }
}
BENCHMARK(WholeRegression)->Unit(benchmark::kMicrosecond);

void FitPlot(benchmark::State& state) {
  setenv("TESSERA_FONTS", "/usr/share/consolefonts", 0);
  const auto s = std::make_unique<stacklang::RunState>(points_of(basalts(), stacklang::translate(kMgNumber)));
  const std::span<const stacklang::Point> points(s->points.data() + 1, static_cast<std::size_t>(s->n));
  const Fit fit = fit_line(points);
  const PlotAxes axes{{45, 5, 70}, {0, 10, 80}};
  Canvas g;
  for (auto _ : state) {
    g.set_mode(GraphicsMode::kEga);
    draw_fit(g, axes, points, fit);
    benchmark::DoNotOptimize(g.picture().pixels.data());
  }
}
BENCHMARK(FitPlot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tessera::regression

BENCHMARK_MAIN();

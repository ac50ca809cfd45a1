// Drawing a full diagram (frame, 500 points, 20 polylines, labels) and
// encoding it as PNG, as sixel, and as the vector files SVG (0) and PDF (1).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/sixel.h"
#include "platform/vector.h"
#include "canvas/canvas.h"

namespace tessera {
namespace {

// Starts with set_mode, so each call draws the same picture on a cleared raster, however often it
// is repeated.
void draw_diagram(Canvas& c) {
  c.set_mode(GraphicsMode::kEga);
  // The strokes run along three sides of the frame: 5 * 66 = 330 pixels down to (100, 330), 14 *
  // 30 = 420 right to (520, 330), then 330 up to (520, 0).
  c.move_to(100, 0);
  for (int i = 0; i < 5; ++i) c.draw_strokes("NL6;D66;");
  c.draw_strokes("NL6");
  for (int i = 0; i < 14; ++i) c.draw_strokes("NU3;R30;");
  for (int i = 0; i < 5; ++i) c.draw_strokes("NR6;U66;");
  c.draw_strokes("NR6");
  static const char* labels[] = {"LA", "CE", "ND", "SM", "EU", "GD", "TB", "DY", "HO", "ER", "TM", "YB", "LU"};
  for (int i = 0; i < 13; ++i) c.print_at(25, 13 + 4 * i, labels[i], false);
  c.print_at(1, 7, "10000", true);
  c.print_at(5, 8, "1000", true);
  c.print_at(10, 9, "100", true);
  c.print_at(15, 10, "10", true);
  c.print_at(19, 11, "1", true);
  // No line end here, since one on row 24 would scroll the picture.
  c.print_at(24, 10, "0.1", false);
  for (int i = 0; i < 500; ++i)
    c.plot_point(100.0f + static_cast<float>(i % 420), 20.0f + static_cast<float>((i * 37) % 300));
  for (int p = 0; p < 20; ++p) {
    for (int k = 0; k < 15; ++k) {
      const float x = 100.0f + 30.0f * static_cast<float>(k);
      const float v = 10.0f * (p + 1) * std::exp(-0.15f * static_cast<float>(k));
      // One decade is 66 pixels high: v = 10 lands at 264 - 66 = 198, v = 1 at 264 and v = 0.1 on
      // the bottom edge at 330.
      const float y = std::log(v) / std::log(10.0f) * -66.0f + 264.0f;
      if (k == 0)
        c.plot_point(x, y);
      else
        c.line_to(x, y);
      // Leaves the current point at the centre, so the next line_to continues the polyline from
      // this marker.
      c.circle(x, y, 2);
    }
  }
}

void BM_DrawDiagram(benchmark::State& state) {
  Canvas c;
  for (auto _ : state) {
    draw_diagram(c);
    // Keeps the compiler from dropping drawing whose result is otherwise unread.
    benchmark::DoNotOptimize(c.picture().pixels.data());
  }
}
BENCHMARK(BM_DrawDiagram)->Unit(benchmark::kMillisecond);

void BM_EncodePng(benchmark::State& state) {
  Canvas c;
  // Drawn once outside the loop, so only the encoding is timed.
  draw_diagram(c);
  std::size_t bytes = 0;
  for (auto _ : state) bytes = encode_png(c.picture()).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

// The vector files of a hardcopy (the writer is loaded before the timing).
void BM_EncodeVector(benchmark::State& state) {
  Canvas c;
  draw_diagram(c);
  const VectorFormat format = state.range(0) == 0 ? VectorFormat::kSvg : VectorFormat::kPdf;
  std::size_t bytes = encode_vector(c.picture(), format).size();
  for (auto _ : state) bytes = encode_vector(c.picture(), format).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeVector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Terminal pixel areas: the old display size, a laptop terminal, a full HD one.
void BM_EncodeSixel(benchmark::State& state) {
  Canvas c;
  draw_diagram(c);
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes = encode_sixel(c.picture(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).size();
  // Reports the size from the last iteration beside the timing.
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeSixel)->Args({640, 480})->Args({1280, 800})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();

// The interpreter allocates nothing per step: every allocation of the test
// binary is counted while a run goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "stacklang/interpreter.h"
#include "stacklang/sample_subroutine.h"

namespace {
bool counting = false;
long allocations = 0;
}  // namespace

// g++ 12 takes the free() of a replaced operator delete for a mismatch with
// the new-expressions it inlines; here the pair is malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace tessera::stacklang {
namespace {

// Counts what it hears without allocating.
struct Quiet : RunEvents {
  long steps = 0, points = 0;
  void traced(const TraceStep& t) override { steps += t.counter >= 0; }
  void point_finished(const FinishedPoint&) override { ++points; }
};

TEST(Run, AllocatesNothingPerStep) {
  std::vector<std::string> traced = kMgNumberLines;
  traced.insert(traced.begin(), "o TRON");
  Translation t = translate(traced);
  CurrentAnalysis w2 = diabase_w2();
  RunState s;
  Quiet ev;
  std::atomic<bool> stop{false};
  RunControl control{Selection::kFileOrder, nullptr, &ev, &stop};
  counting = true;
  for (int i = 0; i < 500; ++i) run(s, t, w2, control);
  counting = false;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(s.n, 500);
  EXPECT_EQ(ev.points, 500);
  EXPECT_EQ(ev.steps, 500 * 30);  // 31 lines, the GTEND skipped
  EXPECT_EQ(s.points[500].marker, 1);
  // 100 Mg / (Mg + Fe) of W-2: MgO / 40.3 = 0.15806, FeO / 71.85 = 0.11608.
  EXPECT_NEAR(s.points[500].x, 57.6584f, 0.0001f);
  EXPECT_NEAR(s.points[500].y, -2.92537f, 0.0001f);  // ln((0.626 + 2.20) / 52.68)
  EXPECT_FLOAT_EQ(s.registers[1] + s.registers[2] + s.registers[3] + s.registers[4] + s.registers[5], 100.0f);
}

}  // namespace
}  // namespace tessera::stacklang

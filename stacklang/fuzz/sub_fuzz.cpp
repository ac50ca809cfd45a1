// Any bytes given to the .SUB reader give at most 999 lines of 10 characters
// without control bytes, which the writer saves and the reader reads back
// unchanged; translating them and running them over analyses never indexes
// outside a table.  Runs are traced so each step can be counted, and stopped
// from outside after a bounded number of steps (a subroutine may loop for
// ever); TROFF is run as TRON for that reason.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "stacklang/interpreter.h"
#include "stacklang/subfile.h"

namespace {

using namespace tessera;
using namespace tessera::stacklang;

constexpr long kStepBudget = 5000;

struct Budget : RunEvents {
  std::atomic<bool> stop{false};
  long steps = 0;
  void traced(const TraceStep& t) override {
    if (t.line.size() != 10) std::abort();
    if (++steps >= kStepBudget) stop = true;
  }
  void point_finished(const FinishedPoint& p) override {
    if (p.number < 0 || p.number > kMaxPoints) std::abort();
  }
};

CurrentAnalysis analysis(float a, float b, float c) {
  CurrentAnalysis x;
  x.labels = {"SIO2 ", "MGO  ", "ZRO2 ", "SIO2 ", "X    "};
  x.values = {a, b, c, 1e-31f, -2.5f};
  return x;
}

struct Records : ChainSource {
  CurrentAnalysis next = analysis(1e-30f, 9.999999e-31f, 0);
  int left = 2;
  const CurrentAnalysis* next_analysis() override { return left-- > 0 ? &next : nullptr; }
};

void check_result(const RunState& s, const RunResult& r) {
  if (s.n < 0 || s.n > kMaxPoints || s.depth < 0 || s.depth > kMaxDepth) std::abort();
  if (r.outcome == Outcome::kFailed && r.error == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view image(reinterpret_cast<const char*>(data), size);
  SubFileRead read = read_sub(image);
  if (read.lines.size() > static_cast<std::size_t>(kMaxLines)) std::abort();
  for (const std::string& l : read.lines) {
    if (l.size() != 10) std::abort();
    for (char c : l)
      if (static_cast<unsigned char>(c) < 32) std::abort();
  }
  SubFileRead again = read_sub(write_sub(read.lines, image));
  if (again.lines != read.lines || again.mended()) std::abort();

  Translation t = translate(read.lines);
  if (t.size() != static_cast<int>(read.lines.size())) std::abort();

  std::vector<std::string> runnable = read.lines;
  for (std::string& l : runnable)
    if (l[0] == 'o' && l.compare(2, 5, "TROFF") == 0) l.replace(2, 5, "TRON ");
  Translation r = translate(runnable);

  RunState s;
  s.n = kMaxPoints - 3;  // reach the end of the point table now and then
  s.trace = true;
  Budget budget;
  Records file;
  RunControl file_order{Selection::kFileOrder, &file, &budget, &budget.stop};
  RunControl picking{Selection::kPicking, nullptr, &budget, &budget.stop};
  const CurrentAnalysis rocks[] = {analysis(49.9f, 7.23f, 0.02f), analysis(0, -1, 3e38f),
                                   analysis(9.999999e-31f, 1e-30f, 1e-31f)};
  for (const CurrentAnalysis& a : rocks) {
    check_result(s, run(s, r, a, file_order));
    check_result(s, run(s, r, a, picking));
  }
  return 0;
}

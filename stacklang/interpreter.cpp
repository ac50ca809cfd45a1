/*
 * Steps through a translated subroutine on a value stack for one analysis and reports how that
 * ended. run() builds a short-lived Machine; its go() refuses the run or opens the next point,
 * then loops over the cells, pushing constants and data values and handing operations to
 * operate(). What must outlast the call sits in the caller's RunState, so a waiting CHAIN can
 * resume in a later run(). A ProgramError raised within a step unwinds to the single catch in
 * go(), which turns it into a failed result.
 */
#include "stacklang/interpreter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/checked.h"
#include "core/mbf.h"
#include "core/failure.h"

namespace tessera::stacklang {

namespace {

constexpr float kDegree = 0.017453f;    // not the full pi / 180
constexpr float kRadian = 57.29577f;
constexpr float kLog10e = 0.43429452f;  // LOG10 is ln(x) times this
constexpr float kStoredOneE31 = 1e-31f; // bytes B3 CE 01 1A: read as not analysed
constexpr int kNormalizedRegisters = 20;

constexpr std::string_view kNoLine = "          ";

// Applied as values enter the tables, so the words that test for a missing value need compare with
// kNotAnalysed only.
float table_value(float v) { return v == kStoredOneE31 ? kNotAnalysed : v; }

[[noreturn]] void out_of_bounds(int step, const char* what) { fail(error::kSubscriptOutOfRange, step, what); }

// The machine of one run: the state, the program and the step being run.
class Machine {
 public:
  Machine(RunState& s, const Translation& p, const RunControl& c) : s_(s), p_(p), c_(c) {}

  RunResult go(const CurrentAnalysis& analysis);

 private:
  // kChainWaits and kTableFull leave the loop at once, before the trace and the counter;
  // kEndOfPoint is still traced and counted first.
  enum class Next { kStep, kEndOfPoint, kChainWaits, kTableFull };

  // At depth 0 this is cell 0, so one-operand words also work on an empty stack.
  float& top() { return s_.stack[s_.depth]; }
  void push(float v, int step) {
    if (s_.depth >= kMaxDepth) out_of_bounds(step, "stack full");
    s_.stack[++s_.depth] = v;
  }
  // Pops the right operand; the left one is the new top.
  float pop(int step) {
    // At depth 1 the left operand is cell 0: "c 5, o -" pops 5 and leaves 0 - 5 = -5 there. Only
    // depth 0 fails.
    if (s_.depth <= 0) out_of_bounds(step, "stack empty");
    return s_.stack[s_.depth--];
  }
  float& reg(int index, int step) {
    if (index < 0 || index >= kRegisters) out_of_bounds(step, "no such register");
    return s_.registers[index];
  }
  // The loop adds its own 1 afterwards: a test failing at step 3 leaves 4 here and step 5 runs
  // next.
  void skip_unless(bool passes) {
    if (!passes) ++s_.counter;
  }
  // Clears cell 0 only and leaves the depth alone, so values still stacked at a HOLD carry over
  // into the next point.
  void start_point() { s_.stack[0] = 0; }
  void finish(const FinishedPoint& p) {
    if (c_.events) c_.events->point_finished(p);
  }

  Next operate(const Operation& o, int step);
  void end_of_point();

  RunState& s_;
  const Translation& p_;
  const RunControl& c_;
  int chained_ = 0;
};

Machine::Next Machine::operate(const Operation& o, int step) {
  using namespace checked;
  switch (o.op) {
    case Op::kNothing: break;
    // Emptying lowers the depth but does not clear cell 0; a sum left there stays the left operand
    // of later words until a new point starts.
    case Op::kSetX: s_.points[s_.n].x = top(); s_.depth = 0; break;
    case Op::kSetY: s_.points[s_.n].y = top(); s_.depth = 0; break;
    case Op::kIsBelowDetection: skip_unless(top() == kBelowDetection); break;
    case Op::kIsNotAnalysed: skip_unless(top() == kNotAnalysed); break;
    case Op::kIsZip: skip_unless(top() == kNotAnalysed || top() == kBelowDetection || top() == 0.0f); break;
    // The right operand is popped into a local first because top() depends on the depth that pop()
    // lowers; within one call the order of the two would be unspecified.
    case Op::kAdd: { float b = pop(step); top() = add(top(), b, step); break; }
    case Op::kDivide: { float b = pop(step); top() = divide(top(), b, step); break; }
    case Op::kMultiply: { float b = pop(step); top() = multiply(top(), b, step); break; }
    case Op::kSubtract: { float b = pop(step); top() = subtract(top(), b, step); break; }
    case Op::kPower: { float b = pop(step); top() = power(top(), b, step); break; }
    case Op::kSwap:
      if (s_.depth <= 0) out_of_bounds(step, "stack empty");
      std::swap(s_.stack[s_.depth], s_.stack[s_.depth - 1]);
      break;
    case Op::kRecallAdd: top() = add(top(), reg(o.index, step), step); break;
    case Op::kRecallSubtract: top() = subtract(top(), reg(o.index, step), step); break;
    case Op::kRecallMultiply: top() = multiply(reg(o.index, step), top(), step); break;
    case Op::kRecallDivide: top() = divide(top(), reg(o.index, step), step); break;
    case Op::kRecall: push(reg(o.index, step), step); break;
    // The register is assigned only after the checked operation returns, so a failing one leaves
    // it unchanged.
    case Op::kStoreAdd: { float& r = reg(o.index, step); r = add(r, top(), step); break; }
    case Op::kStoreSubtract: { float& r = reg(o.index, step); r = subtract(r, top(), step); break; }
    case Op::kStoreMultiply: { float& r = reg(o.index, step); r = multiply(r, top(), step); break; }
    case Op::kStoreDivide: { float& r = reg(o.index, step); r = divide(r, top(), step); break; }
    case Op::kStore: reg(o.index, step) = top(); break;
    case Op::kLog: top() = log(top(), step); break;
    case Op::kLog10: top() = log(top(), step) * kLog10e; break;
    case Op::kExp: top() = exp(top(), step); break;
    case Op::kSin: top() = std::sin(top() * kDegree); break;
    case Op::kCos: top() = std::cos(top() * kDegree); break;
    case Op::kTan: top() = finite(std::tan(top() * kDegree), step); break;
    case Op::kAtn: top() = std::atan(top()) * kRadian; break;
    case Op::kSqr: top() = sqrt(top(), step); break;
    case Op::kAbs: top() = std::fabs(top()); break;
    case Op::kNeg: top() = -top(); break;
    case Op::kLineMode: s_.line_mode = o.index; break;
    case Op::kColour: s_.colour = o.index; break;
    case Op::kMarker: s_.marker = o.index; break;
    case Op::kCopyValues:
      // Registers fill from 1 whatever the first position: positions 48 to 50 go to registers 1 to
      // 3. An index of 0 copies nothing, and `last` must lie within the value table.
      if (o.index >= 1)
        for (int p = o.index; p <= o.last; ++p) s_.registers[p - o.index + 1] = s_.values[p];
      break;
    case Op::kChain:
      if (c_.selection == Selection::kPicking) {
        ++s_.chain_count;
        // Undoes the raise made by go(), so the resumed run raises N to this same point again.
        --s_.n;
        s_.chain_waiting = true;
        return Next::kChainWaits;
      } else {
        const CurrentAnalysis* next = c_.chain ? c_.chain->next_analysis() : nullptr;
        if (!next) return Next::kEndOfPoint;  // the last record: nothing to join
        ++s_.chain_count;
        ++chained_;
        // Replaces only the analysis tables; stack and registers stay, which lets later steps
        // combine both records.
        make_current(s_, p_, *next);
      }
      break;
    case Op::kOmit: s_.omit = true; break;
    case Op::kHold: {
      // Colour, marker and omit flag set so far are not used here and stay set for the point that
      // the end of the run finishes.
      Point& pt = s_.points[s_.n];
      pt.colour = s_.default_colour();
      pt.marker = RunState::default_marker();
      pt.line_mode = s_.line_mode;
      finish({s_.n, pt.x, pt.y, s_.chain_count, true});
      if (s_.n >= kMaxPoints) return Next::kTableFull;
      ++s_.n;
      start_point();
      break;
    }
    case Op::kNormalize:
      if (o.number == 0) {
        for (int k = 1; k <= kNormalizedRegisters; ++k) s_.registers[k] = 0;
      } else {
        // With registers 1, 1, 2 and the number 100 the sum is 4 and they become 25, 25, 50. A sum
        // of 0 is left alone, as it cannot be a divisor.
        float sum = 0;
        for (int k = 1; k <= kNormalizedRegisters; ++k) sum = add(sum, s_.registers[k], step);
        if (sum != 0)
          for (int k = 1; k <= kNormalizedRegisters; ++k)
            s_.registers[k] = divide(multiply(s_.registers[k], o.number, step), sum, step);
      }
      break;
    case Op::kIsEqual: skip_unless(top() == o.number); break;
    case Op::kIsGreater: skip_unless(top() > o.number); break;
    case Op::kIsLess: skip_unless(top() < o.number); break;
    // Holds one less than the target, since the loop adds 1: GT099 sets 98.
    case Op::kGoToStep: s_.counter = o.index; break;
    case Op::kGoToLabel:
      // Index 0 means no label matched; the run goes on with the next step.
      if (o.index > 0) s_.counter = o.index;
      break;
    case Op::kTraceOn:
      s_.trace = true;
      if (c_.events) c_.events->trace_started();
      break;
    case Op::kTraceOff: s_.trace = false; break;
    // Fails only when the step is reached; here the index carries the error number.
    case Op::kFault: fail(o.index, step, "a number too large for a single"); break;
  }
  return Next::kStep;
}

void Machine::end_of_point() {
  Point& pt = s_.points[s_.n];
  // An omitted point keeps its number, X and Y; colour -1 marks it.
  if (s_.omit) {
    pt.colour = -1;
    finish({s_.n, pt.x, pt.y, s_.chain_count, false});
    return;
  }
  pt.marker = s_.marker >= 0 ? s_.marker : RunState::default_marker();
  pt.colour = s_.colour >= 0 ? s_.colour : s_.default_colour();
  pt.line_mode = s_.line_mode;
  finish({s_.n, pt.x, pt.y, s_.chain_count, true});
}

RunResult Machine::go(const CurrentAnalysis& analysis) {
  RunResult r;
  if (!p_.runnable()) {
    const TranslationIssue& i = p_.issues.front();
    r.outcome = Outcome::kFailed;
    r.step = i.line;
    r.error = i.code;
    r.detail = i.what;
    return r;
  }
  // Tested before N is raised, so N never passes the last cell of the point table.
  if (s_.n >= kMaxPoints) {
    r.outcome = Outcome::kPointTableFull;
    r.error = error::kSubscriptOutOfRange;
    r.detail = kPointTableFull;
    return r;
  }
  ++s_.n;
  r.first_point = s_.n;
  make_current(s_, p_, analysis);
  if (s_.chain_waiting) {
    s_.chain_waiting = false;
    ++s_.counter;  // on after the CHAIN step
  } else {
    // Registers, line mode and trace flag are absent here because they carry over between runs.
    s_.counter = 1;
    s_.depth = 0;
    s_.chain_count = 0;
    s_.omit = false;
    s_.colour = -1;
    s_.marker = -1;
    start_point();
  }

  const int steps = p_.size();
  RunEvents* events = c_.events;
  const std::atomic<bool>* stop = c_.stop;
  Next next = Next::kStep;
  int step = s_.counter;
  try {
    while (s_.counter <= steps) {
      // Kept apart from the counter, which jumps and tests change, so that errors name the step
      // that ran.
      step = s_.counter;
      if (stop && stop->load(std::memory_order_relaxed)) {
        r.outcome = Outcome::kStopped;
        break;
      }
      // Constants count from 2001 (cell 2001 is constants[0]), data names from 1001 (cell 1001 is
      // name_values[1]); 1 marks an operation.
      const int cell = p_.cells[step - 1];
      if (cell > 2999) {
        // a label: nothing
      } else if (cell > 1999) {
        push(p_.constants[cell - 2001], step);
      } else if (cell > 999) {
        push(s_.name_values[cell - 1000], step);
      } else if (cell == 1) {
        next = operate(p_.operations[step - 1], step);
        if (next == Next::kChainWaits || next == Next::kTableFull) break;
      }
      // Comes after the step, so TRON traces itself, TROFF does not, and a failed test shows the
      // line it skips.
      if (s_.trace && events) {
        int c = s_.counter;
        events->traced({c, c >= 1 && c <= steps ? std::string_view(p_.lines[c - 1]) : kNoLine, s_.depth, top()});
      }
      ++s_.counter;
      if (next == Next::kEndOfPoint) break;
    }
    if (r.outcome != Outcome::kStopped) {
      if (next == Next::kChainWaits) {
        r.outcome = Outcome::kChainWaiting;
      } else if (next == Next::kTableFull) {
        r.outcome = Outcome::kPointTableFull;
        r.error = error::kSubscriptOutOfRange;
        r.detail = kPointTableFull;
      } else {
        // Inside the try, so an error thrown by point_finished also becomes a failed result.
        end_of_point();
      }
    }
  } catch (const ProgramError& e) {
    r.outcome = Outcome::kFailed;
    r.error = e.code;
    r.detail = e.detail;
  }
  r.step = step;
  r.chained = chained_;
  // A stop or a failure leaves point N unfinished; a waiting CHAIN has put N
  // back on the last point finished.
  bool unfinished = r.outcome == Outcome::kStopped || r.outcome == Outcome::kFailed;
  // A failure on the first point, say 5, gives first 5 and last 4, an empty range.
  r.last_point = unfinished ? s_.n - 1 : s_.n;
  return r;
}

}  // namespace

void RunState::main_menu_shown() {
  for (Point& p : points) p.x = p.y = 0;
  n = 0;
  line_mode = -1;
  chain_waiting = false;
}

void make_current(RunState& state, const Translation& program, const CurrentAnalysis& analysis) {
  const std::vector<float>& v = analysis.values;
  // Fills every position, so nothing of a longer previous analysis remains.
  for (int p = 1; p <= kValuePositions; ++p)
    state.values[p] = p <= static_cast<int>(v.size()) ? table_value(v[p - 1]) : 0.0f;
  // Values beyond the labels bind to no name, though the value table still holds them.
  const std::size_t columns = std::min(analysis.labels.size(), v.size());
  const int names = std::min(static_cast<int>(program.data_names.size()), kMaxDataNames);
  for (int k = 1; k <= names; ++k) {
    float value = 0;
    for (std::size_t i = 0; i < columns; ++i)
      if (analysis.labels[i] == program.data_names[k - 1]) {
        value = table_value(v[i]);  // the first column so labelled
        break;
      }
    // Written even without a match, so a missing column reads 0 and not the previous record's
    // value.
    state.name_values[k] = value;
  }
}

RunResult run(RunState& state, const Translation& program, const CurrentAnalysis& analysis,
              const RunControl& control) {
  return Machine(state, program, control).go(analysis);
}

}  // namespace tessera::stacklang

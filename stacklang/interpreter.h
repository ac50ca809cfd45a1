// The run of a translated subroutine over analyses.
//
// Everything a run reads and changes lives in one RunState that the program
// owns: the point table and the current point N, the registers, line mode,
// trace flag, the stack and step counter, and a CHAIN that waits for the next
// picked analysis.  A run reports what happened as a RunResult (how it ended,
// the points it finished, an error with its number and step); what must reach
// the printer in step order (trace lines, finished points for the listing) is
// handed to RunEvents as it happens.  The interpreter allocates nothing per
// step.
//
// Mended faults of the old interpreter, all visible to a user:
//   - cell 0 of the stack (the left operand of a two-operand word on a single
//     value) is 0 at the start of every point, so "d SIO2, o +, o =X" gives
//     each analysis its own SiO2; a word that would take the depth below 0
//     fails with error 9 like every other bound of the model;
//   - a trace line whose counter names no line (after GT000, a jump past the
//     end, a failed test on the last step) shows 10 blanks;
//   - every number that becomes an index is checked first (register numbers,
//     jump targets, value-table positions, the colour digit);
//   - CHAIN on the last analysis ends the point by the end-of-point rule;
//   - at 500 points collection ends with kPointTableFull instead of failing
//     every later run.
//   - showing the main menu resets N with the points it clears, so a run
//     after an error or a stop has no (0,0) points before its own.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

#include "core/analysis.h"
#include "stacklang/subroutine.h"

namespace tessera::stacklang {

inline constexpr int kMaxDepth = 1000;    // stack cells 0 to 1000
inline constexpr int kMaxPoints = 500;    // points 1 to 500 (0 is never made)

// The error report's message when a run needs a 501st point.
inline constexpr std::string_view kPointTableFull = "POINT TABLE FULL - 500 POINTS";

struct Point {
  float x = 0, y = 0;
  int line_mode = 0;
  int marker = 0;
  int colour = 0;
};

// How the analyses reach the run; it decides what CHAIN does.
enum class Selection {
  kFileOrder,  // all data, or all of one code: CHAIN joins the next record
  kPicking,    // picked one by one: CHAIN waits for the next pick
};

struct RunState {
  // Kept from run to run until the program restarts (a restart is a fresh
  // RunState).
  std::array<Point, kMaxPoints + 1> points{};
  int n = 0;  // the current point
  std::array<float, kRegisters> registers{};
  int line_mode = -1;
  bool trace = false;
  bool editor_opened = false;  // makes the default colour 2 instead of 0

  // Reset at the start of each run, or carried over by a waiting CHAIN.
  int counter = 1;
  int depth = 0;
  std::array<float, kMaxDepth + 1> stack{};
  int chain_count = 0;
  bool omit = false;
  int colour = -1;  // none set
  int marker = -1;  // none set
  bool chain_waiting = false;

  // The current analysis: value-table positions 1 to 50 (1E-31 read as not
  // analysed, 0 past the analysis's columns) and the value of each data name.
  std::array<float, kValuePositions + 1> values{};
  std::array<float, kMaxDataNames + 1> name_values{};

  int default_colour() const { return editor_opened ? 2 : 0; }
  static constexpr int default_marker() { return 0; }

  // What showing the main menu does: X and Y of every point become 0, the
  // line mode -1, and N and a CHAIN left waiting are reset with them, so a
  // run after an error or a stop regresses only its own points.
  void main_menu_shown();
};

// A step as the trace shows it, after it ran.  `line` is 10 blanks when the
// counter names no line.
struct TraceStep {
  int counter = 0;
  std::string_view line;
  int depth = 0;
  float top = 0;
};

// A point finished by the end of a run or by HOLD.
struct FinishedPoint {
  int number = 0;
  float x = 0, y = 0;
  int chain_count = 0;  // analyses joined to it: the listing names this many earlier records too
  bool listed = false;  // false when OMIT took it out of the listing
};

// What the program hears while a run goes on.  A ProgramError thrown from
// here (a printer failure) ends the run as a failure of the step.
class RunEvents {
 public:
  virtual ~RunEvents() = default;
  virtual void trace_started() {}  // TRON: the trace header goes to the printer
  virtual void traced(const TraceStep&) {}
  virtual void point_finished(const FinishedPoint&) {}
};

// The analyses after the current one, in file order, for CHAIN.
class ChainSource {
 public:
  virtual ~ChainSource() = default;
  // The next record with its labels from its own code line (none when its
  // code has no code line); nullptr after the last record.
  virtual const CurrentAnalysis* next_analysis() = 0;
};

struct RunControl {
  Selection selection = Selection::kFileOrder;
  ChainSource* chain = nullptr;  // file order; without one CHAIN is on the last record
  RunEvents* events = nullptr;
  // Read before every step; true stops the run between two steps.  A flag a
  // signal handler may set (Ctrl+C); a relaxed load costs nothing measurable,
  // where a call per step would.
  const std::atomic<bool>* stop = nullptr;
};

enum class Outcome {
  kFinished,        // the end-of-point rule ran
  kChainWaiting,    // picking: CHAIN waits for the next pick; N went back by 1
  kStopped,         // stopped from outside before `step`
  kFailed,          // `error` at `step`
  kPointTableFull,  // a 501st point was needed: collection ends (error 9)
};

struct RunResult {
  Outcome outcome = Outcome::kFinished;
  int step = 0;
  int error = 0;
  std::string detail;
  int first_point = 0;  // points finished by this run: first_point to last_point
  int last_point = -1;
  int chained = 0;      // analyses CHAIN consumed in file order
};

// Raises N, makes `analysis` current and runs `program` over it from step 1,
// or, when a CHAIN waits, from the step after it with everything as it was.
// An untranslatable program is refused as kFailed with its first issue.
RunResult run(RunState& state, const Translation& program, const CurrentAnalysis& analysis,
              const RunControl& control = {});

// Sets up the value table and data-name values of `analysis`.
void make_current(RunState& state, const Translation& program, const CurrentAnalysis& analysis);

}  // namespace tessera::stacklang

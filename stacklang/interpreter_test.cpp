#include "stacklang/interpreter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "core/mbf.h"
#include "core/failure.h"
#include "stacklang/trace.h"

namespace tessera::stacklang {
namespace {

using Lines = std::vector<std::string>;

CurrentAnalysis rock(std::initializer_list<std::pair<std::string, float>> columns) {
  CurrentAnalysis a;
  for (auto& [label, value] : columns) {
    std::string l = label;
    l.resize(5, ' ');
    a.labels.push_back(l);
    a.values.push_back(value);
  }
  return a;
}

// USGS reference materials BHVO-2 (basalt) and GSP-2 (granodiorite).
const CurrentAnalysis kBasalt = rock({{"SIO2", 49.9f}, {"AL2O3", 13.5f}, {"MGO", 7.23f}});
const CurrentAnalysis kGranodiorite = rock({{"SIO2", 66.6f}, {"AL2O3", 14.9f}, {"MGO", 0.96f}});

// Records what a run hands to the program, in order.
struct Recorder : RunEvents {
  std::vector<TraceStep> steps;
  std::vector<std::string> lines;  // copies: a TraceStep's line lives in the program
  std::vector<FinishedPoint> points;
  int headers = 0;
  std::function<void(const TraceStep&)> on_trace;

  void trace_started() override { ++headers; }
  void traced(const TraceStep& t) override {
    if (on_trace) on_trace(t);
    steps.push_back(t);
    lines.emplace_back(t.line);
  }
  void point_finished(const FinishedPoint& p) override { points.push_back(p); }
};

// The X and Y that a subroutine makes of one analysis on a fresh state.
RunResult run_once(const Lines& lines, RunState& state, const CurrentAnalysis& a = kBasalt,
                   Recorder* events = nullptr) {
  RunControl control;
  control.events = events;
  return run(state, translate(lines), a, control);
}

TEST(Run, ArithmeticWordsAndDegreeFactor) {
  struct Case {
    Lines lines;
    float top;  // single-precision hand computations, each operation rounded
  };
  const Case cases[] = {
      {{"c 2", "c 3", "o ^"}, 8},
      {{"c 2", "c 3", "o -"}, -1},
      {{"c 2", "c 3", "o /"}, 0.6666667f},
      {{"c 2", "c 3", "o *"}, 6},
      {{"c 2", "c 3", "o +"}, 5},
      {{"c -2", "c 3", "o ^"}, -8},
      {{"c 1", "c 2", "o SWAP", "o -"}, 1},
      {{"c 180", "o SIN"}, 5.2603082e-05f},  // pi / 180 would leave -8.7e-08
      {{"c 30", "o SIN"}, 0.49999237f},
      {{"c 60", "o COS"}, 0.50001526f},
      {{"c 45", "o TAN"}, 0.99997371f},
      {{"c 1", "o ATN"}, 44.999992f},
      {{"c 100", "o LOG10"}, 2.0000002f},  // ln(x) x 0.43429452, not log10
      {{"c 1", "o LOG"}, 0},
      {{"c 1", "o EXP"}, 2.7182817f},
      {{"c 16", "o SQR"}, 4},
      {{"c -3", "o ABS"}, 3},
      {{"c 3", "o NEG"}, -3},
      {{"d MGO", "d SIO2", "o /"}, 0.14488977f},
      {{"d NONE", "c 1", "o +"}, 1},  // a missing column pushes 0
  };
  for (const Case& c : cases) {
    RunState s;
    Lines lines = c.lines;
    lines.push_back("o =X");
    RunResult r = run_once(lines, s);
    ASSERT_EQ(r.outcome, Outcome::kFinished) << lines[0] << " " << lines.back() << ": " << r.detail;
    EXPECT_EQ(s.points[1].x, c.top) << c.lines.back();
  }
}

TEST(Run, FailuresStopTheRunWithTheirNumberAndStep) {
  struct Case {
    Lines lines;
    int error;
    int step;
  };
  const Case cases[] = {
      {{"c 1", "c 0", "o /"}, 11, 3},
      {{"c 0", "o LOG"}, 5, 2},
      {{"c 0", "o LOG10"}, 5, 2},
      {{"c -1", "o SQR"}, 5, 2},
      {{"c -8", "c .5", "o ^"}, 5, 3},
      {{"c 0", "c -1", "o ^"}, 5, 3},
      {{"c 3E38", "c 3E38", "o +"}, 6, 3},
      {{"c 3E38", "c -3E38", "o -"}, 6, 3},
      {{"c 1E20", "c 1E20", "o *"}, 6, 3},
      {{"c 100", "o EXP"}, 6, 2},
      {{"c 1E20", "o SM01", "o RM01*"}, 6, 3},
      {{"c 1", "o RM00/"}, 11, 2},
      {{"o +"}, 9, 1},  // no left operand even in cell 0
      {{"o SWAP"}, 9, 1},
      {{"c 1", "c 2", "o =X", "o +"}, 9, 4},  // =X emptied the stack
      {{"o RM51"}, 9, 1},
      {{"c 1", "o SM99"}, 9, 2},
      {{"c 1", "o =9E99"}, 6, 2},
      {{"c 3E38", "o SM01", "o NM5"}, 6, 3},  // the product overflows
  };
  for (const Case& c : cases) {
    RunState s;
    Recorder ev;
    RunResult r = run_once(c.lines, s, kBasalt, &ev);
    EXPECT_EQ(r.outcome, Outcome::kFailed) << c.lines.back();
    EXPECT_EQ(r.error, c.error) << c.lines.back();
    EXPECT_EQ(r.step, c.step) << c.lines.back();
    EXPECT_TRUE(ev.points.empty()) << "a failed run finishes no point";
  }

  // A full stack: 1000 pushes fit, the 1001st does not.
  RunState s;
  Lines full(1000, "o RM01");
  EXPECT_EQ(run_once(full, s).outcome, Outcome::kFinished);
  full.push_back("d SIO2");
  RunResult r = run_once(full, s);
  EXPECT_EQ(r.error, 9);
  EXPECT_EQ(r.step, 1001);
}

TEST(Run, CellZeroStartsEveryPointAtZero) {
  RunState s;
  Translation sum = translate({"d SIO2", "o +", "o =X"});
  run(s, sum, kBasalt);
  run(s, sum, kGranodiorite);
  EXPECT_FLOAT_EQ(s.points[1].x, 49.9f);
  EXPECT_FLOAT_EQ(s.points[2].x, 66.6f);  // not the sum of both

  // Within a point 0 op x still works; HOLD starts a new point.
  RunState h;
  run_once({"c 5", "o -", "o =X", "o HOLD", "d SIO2", "o +", "o =X"}, h);
  EXPECT_FLOAT_EQ(h.points[1].x, -5.0f);
  EXPECT_FLOAT_EQ(h.points[2].x, 49.9f);
}

TEST(Run, PointPerAnalysisAndTheEndOfPointRule) {
  RunState s;
  Recorder ev;
  RunControl control{Selection::kFileOrder, nullptr, &ev};
  Translation t = translate({"d SIO2", "o =X", "d MGO", "o =Y"});
  RunResult first = run(s, t, kBasalt, control);
  run(s, t, kGranodiorite, control);
  EXPECT_EQ(first.first_point, 1);
  EXPECT_EQ(first.last_point, 1);
  EXPECT_EQ(s.n, 2);
  EXPECT_EQ(s.depth, 0) << "=X and =Y empty the stack";
  EXPECT_FLOAT_EQ(s.points[1].x, 49.9f);
  EXPECT_FLOAT_EQ(s.points[1].y, 7.23f);
  EXPECT_FLOAT_EQ(s.points[2].x, 66.6f);
  EXPECT_FLOAT_EQ(s.points[2].y, 0.96f);
  ASSERT_EQ(ev.points.size(), 2u);
  EXPECT_EQ(ev.points[1].number, 2);
  EXPECT_TRUE(ev.points[1].listed);
  EXPECT_EQ(s.points[1].marker, 0);
  EXPECT_EQ(s.points[1].colour, 0);
  EXPECT_EQ(s.points[1].line_mode, -1);

  // Set attributes, the colour after the editor was opened, and a line mode
  // kept from run to run until the main menu.
  s.editor_opened = true;
  run(s, translate({"o TRI", "o LON"}), kBasalt);
  run(s, translate({"o COLR4"}), kBasalt);
  EXPECT_EQ(s.points[3].marker, 2);
  EXPECT_EQ(s.points[3].colour, 2);
  EXPECT_EQ(s.points[3].line_mode, 1);
  EXPECT_EQ(s.points[4].marker, 0);
  EXPECT_EQ(s.points[4].colour, 4);
  EXPECT_EQ(s.points[4].line_mode, 1);
  s.main_menu_shown();
  EXPECT_EQ(s.line_mode, -1);
  EXPECT_EQ(s.points[1].x, 0.0f);
  EXPECT_EQ(s.n, 0);  // the next run makes point 1 again, not a fifth after four (0,0)
  EXPECT_EQ(run(s, t, kBasalt, control).first_point, 1);
}

TEST(Run, NotAnalysedValuesAndOmit) {
  float stored_1e31 = mbf_to_float(MbfBytes{0xB3, 0xCE, 0x01, 0x1A});
  struct Case {
    float zro2;
    bool listed;
  };
  const Case cases[] = {{kNotAnalysed, false}, {stored_1e31, false}, {0.5f, true}, {kBelowDetection, true}};
  Translation t = translate({"d ZRO2", "o =NA", "o OMIT", "d SIO2", "o =X"});
  for (const Case& c : cases) {
    RunState s;
    Recorder ev;
    run(s, t, rock({{"SIO2", 50}, {"ZRO2", c.zro2}}), {Selection::kFileOrder, nullptr, &ev});
    ASSERT_EQ(ev.points.size(), 1u);
    EXPECT_EQ(ev.points[0].listed, c.listed) << c.zro2;
    EXPECT_EQ(s.points[1].colour, c.listed ? 0 : -1) << c.zro2;
    EXPECT_EQ(s.points[1].x, 50.0f) << "an omitted point keeps its X";
  }
}

TEST(Run, ZipPassesForZeroAndTheMarkersOnly) {
  struct Case {
    float value;
    bool passes;
  };
  const Case cases[] = {{0, true}, {kBelowDetection, true}, {kNotAnalysed, true}, {1e-31f, true},
                        {1e-29f, false}, {-1e-30f, false}, {0.001f, false}};
  Translation t = translate({"d V", "o =ZIP", "o OMIT"});
  for (const Case& c : cases) {
    RunState s;
    Recorder ev;
    run(s, t, rock({{"V", c.value}}), {Selection::kFileOrder, nullptr, &ev});
    EXPECT_EQ(!ev.points.at(0).listed, c.passes) << c.value;
  }
}

TEST(Run, FirstColumnOfALabelAndTheValueTable) {
  CurrentAnalysis a = rock({{"MGO", 1}, {"SIO2", 2}, {"SIO2", 3}});
  RunState s;
  run_once({"d SIO2", "o =X", "o D0105", "o D0200"}, s, a);
  EXPECT_EQ(s.points[1].x, 2.0f);  // the first SIO2 column, not the last
  EXPECT_EQ(s.registers[1], 1.0f);
  EXPECT_EQ(s.registers[2], 2.0f);
  EXPECT_EQ(s.registers[3], 3.0f);
  EXPECT_EQ(s.registers[4], 0.0f);  // past the analysis's columns
  EXPECT_EQ(s.registers[5], 0.0f);

  // Value positions above 50 are taken as 50; "DOTS" (s = 0) copies nothing;
  // DOT sets the marker and leaves the registers.
  CurrentAnalysis wide;
  for (int i = 1; i <= 51; ++i) {
    wide.labels.push_back("X    ");
    wide.values.push_back(static_cast<float>(i));
  }
  RunState w;
  w.registers[1] = -1;
  run_once({"o DOTS", "o DOT"}, w, wide);
  EXPECT_EQ(w.registers[1], -1.0f);
  EXPECT_EQ(w.points[1].marker, 0);
  run_once({"o D4899"}, w, wide);
  EXPECT_EQ(w.registers[1], 48.0f);
  EXPECT_EQ(w.registers[3], 50.0f);
  EXPECT_EQ(w.registers[4], 0.0f);
}

TEST(Run, RegistersKeepTheirValuesAcrossAnalyses) {
  RunState s;
  Translation t = translate({"o RM01", "o =Y", "d SIO2", "o SM01", "o RM01+", "o =X"});
  run(s, t, kBasalt);
  run(s, t, kGranodiorite);
  EXPECT_FLOAT_EQ(s.points[1].x, 99.8f);   // SM01 then RM01+ doubles the top
  EXPECT_FLOAT_EQ(s.points[2].y, 49.9f);   // register 1 from the first analysis
  EXPECT_FLOAT_EQ(s.registers[1], 66.6f);

  struct Case {
    const char* word;
    float top;
    float reg;
  };
  // Register 3 holds 4, the top 10.
  const Case cases[] = {
      {"o RM03+", 14, 4}, {"o RM03-", 6, 4}, {"o RM03*", 40, 4}, {"o RM03/", 2.5f, 4},
      {"o SM03+", 10, 14}, {"o SM03-", 10, -6}, {"o SM03*", 10, 40}, {"o SM03/", 10, 0.4f},
      {"o SM03", 10, 10},
  };
  for (const Case& c : cases) {
    RunState r;
    r.registers[3] = 4;
    run_once({"c 10", c.word, "o =X"}, r);
    EXPECT_FLOAT_EQ(r.points[1].x, c.top) << c.word;
    EXPECT_FLOAT_EQ(r.registers[3], c.reg) << c.word;
  }
  RunState push;
  push.registers[3] = 4;
  run_once({"c 10", "o RM03", "o -", "o =X"}, push);
  EXPECT_FLOAT_EQ(push.points[1].x, 6.0f);
}

TEST(Run, NormalizeRegistersOneToTwenty) {
  RunState s;
  s.registers[1] = 1;
  s.registers[2] = 1;
  s.registers[3] = 2;
  s.registers[21] = 7;
  run_once({"o NM100"}, s);
  EXPECT_FLOAT_EQ(s.registers[1], 25.0f);
  EXPECT_FLOAT_EQ(s.registers[2], 25.0f);
  EXPECT_FLOAT_EQ(s.registers[3], 50.0f);
  EXPECT_EQ(s.registers[21], 7.0f);

  s.registers[0] = 3;
  run_once({"o NM0"}, s);
  EXPECT_EQ(s.registers[1], 0.0f);
  EXPECT_EQ(s.registers[3], 0.0f);
  EXPECT_EQ(s.registers[0], 3.0f);
  EXPECT_EQ(s.registers[21], 7.0f);
  EXPECT_EQ(run_once({"o NM100"}, s).outcome, Outcome::kFinished) << "a sum of 0 changes nothing";
  EXPECT_EQ(s.registers[1], 0.0f);
}

TEST(Run, JumpsAndTests) {
  struct Case {
    const char* first;
    float x;
  };
  // 2 and 3 make X = 1 and end; 5 is the label ABCDEF; 6 and 7 make X = 2.
  const Case cases[] = {
      {"o GT006", 2}, {"o GTABC", 2}, {"o GTXYZ", 1},  // no such label: the next step
      {"o GT999", 0}, {"o GT8", 0},                    // past the end: the run ends
      {"o <1E3", 1}, {"o >1E3", 0},                    // a failed test skips step 2
  };
  for (const Case& c : cases) {
    RunState s;
    RunResult r = run_once({c.first, "c 1", "o =X", "o GT999", "n ABCDEF", "c 2", "o =X"}, s);
    EXPECT_EQ(r.outcome, Outcome::kFinished) << c.first;
    EXPECT_EQ(s.points[1].x, c.x) << c.first;
  }

  // GT000 runs the subroutine again from step 1: count register 1 up to 3.
  RunState s;
  run_once({"o RM01", "c 1", "o +", "o SM01", "o <3", "o GT000", "o =X"}, s);
  EXPECT_EQ(s.points[1].x, 3.0f);
}

TEST(Run, TraceLines) {
  RunState s;
  Recorder ev;
  // 1 TRON, 2 push 5, 3 failed test, 4 skipped, 5 jump to 7, 6 skipped,
  // 7 label, 8 to 13 count register 1 and GT000 once; then TROFF, TRON and a
  // failed test on the last step.
  Lines lines = {"o TRON", "c 5",    "o >9",  "c 1",    "o GT007", "c 2",  "n END",  "o RM01", "c 1",
                 "o +",    "o SM01", "o <1.5", "o GT000", "o TROFF", "o =X", "o TRON", "o =7"};
  run_once(lines, s, kBasalt, &ev);
  struct Expected {
    int counter;
    const char* line;
    int depth;
  };
  const Expected expected[] = {
      {1, "o TRON    ", 0}, {2, "c 5       ", 1}, {4, "c 1       ", 1}, {6, "c 2       ", 1},
      {7, "n END     ", 1}, {8, "o RM01    ", 2}, {9, "c 1       ", 3}, {10, "o +       ", 2},
      {11, "o SM01    ", 2}, {12, "o <1.5    ", 2}, {0, "          ", 2},  // GT000: no line 0
      {1, "o TRON    ", 2}, {2, "c 5       ", 3}, {4, "c 1       ", 3},
  };
  ASSERT_GE(ev.steps.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(ev.steps[i].counter, expected[i].counter) << i;
    EXPECT_EQ(ev.lines[i], expected[i].line) << i;
    EXPECT_EQ(ev.steps[i].depth, expected[i].depth) << i;
  }
  EXPECT_EQ(ev.steps[1].top, 5.0f);
  // TROFF prints nothing; the second TRON prints its header and its line; the
  // failed "=Z" test on the last step leaves a counter that names no line.
  EXPECT_EQ(ev.headers, 3);
  ASSERT_EQ(ev.steps.back().counter, 18);
  EXPECT_EQ(ev.lines.back(), "          ");
  EXPECT_EQ(ev.lines[ev.lines.size() - 2], "o TRON    ");
}

// A jump two or more steps past the end leaves the counter it names, as any
// jump does: GT099 in a four-line subroutine traces 98 and the run ends.
TEST(Run, TraceOfAFarJump) {
  RunState s;
  Recorder ev;
  RunResult r = run_once({"o TRON", "c 1", "o =X", "o GT099"}, s, kBasalt, &ev);
  EXPECT_EQ(r.outcome, Outcome::kFinished);
  EXPECT_EQ(s.points[1].x, 1.0f);
  ASSERT_EQ(ev.steps.size(), 4u);
  EXPECT_EQ(trace_line(ev.steps.back()), "  98                   0        0.0000000  ");
}

// A file in file order: the records after the current one.
struct Records : ChainSource {
  std::vector<CurrentAnalysis> after;
  std::size_t next = 0;
  const CurrentAnalysis* next_analysis() override { return next < after.size() ? &after[next++] : nullptr; }
};

TEST(Run, ChainInFileOrder) {
  Records file;
  file.after = {kGranodiorite, rock({})};
  file.after[1].values = {11, 12};  // a code without a code line: values but no labels
  Recorder ev;
  RunControl control{Selection::kFileOrder, &file, &ev};
  RunState s;
  Translation t = translate({"d SIO2", "o CHAIN", "d SIO2", "o +", "o =X", "o CHAIN", "d SIO2", "o =Y", "o D0101"});
  RunResult r = run(s, t, kBasalt, control);
  EXPECT_EQ(r.outcome, Outcome::kFinished);
  EXPECT_EQ(r.chained, 2);
  EXPECT_EQ(s.n, 1);
  EXPECT_FLOAT_EQ(s.points[1].x, 116.5f);
  EXPECT_EQ(s.points[1].y, 0.0f) << "the previous record's labels must not bind";
  EXPECT_EQ(s.registers[1], 11.0f);
  ASSERT_EQ(ev.points.size(), 1u);
  EXPECT_EQ(ev.points[0].chain_count, 2);

  // CHAIN on the last record ends the point by the end-of-point rule.
  RunState last;
  Recorder ev2;
  RunResult l = run(last, translate({"d SIO2", "o =X", "o CHAIN", "o OMIT", "c 1", "o =X"}), kBasalt,
                    {Selection::kFileOrder, &file, &ev2});
  EXPECT_EQ(l.outcome, Outcome::kFinished);
  EXPECT_EQ(l.chained, 0);
  EXPECT_EQ(last.points[1].x, 49.9f);
  ASSERT_EQ(ev2.points.size(), 1u);
  EXPECT_TRUE(ev2.points[0].listed);
  EXPECT_EQ(ev2.points[0].chain_count, 0);
}

TEST(Run, ChainWhilePickingWaitsForTheNextPick) {
  RunState s;
  s.n = 4;
  Recorder ev;
  RunControl picking{Selection::kPicking, nullptr, &ev};
  Translation t = translate({"o SQU", "d SIO2", "o CHAIN", "d SIO2", "o +", "o =X"});
  RunResult r = run(s, t, kBasalt, picking);
  EXPECT_EQ(r.outcome, Outcome::kChainWaiting);
  EXPECT_EQ(r.step, 3);
  EXPECT_EQ(s.n, 4);  // back by one
  EXPECT_TRUE(ev.points.empty());
  EXPECT_TRUE(s.chain_waiting);

  RunResult resumed = run(s, t, kGranodiorite, picking);
  EXPECT_EQ(resumed.outcome, Outcome::kFinished);
  EXPECT_EQ(s.n, 5);
  EXPECT_FLOAT_EQ(s.points[5].x, 116.5f);  // the stack as it was
  EXPECT_EQ(s.points[5].marker, 1);        // and the marker set before
  ASSERT_EQ(ev.points.size(), 1u);
  EXPECT_EQ(ev.points[0].chain_count, 1);
  EXPECT_FALSE(s.chain_waiting);

  // The main menu drops a waiting CHAIN: the next run starts at step 1.
  run(s, t, kBasalt, picking);
  s.main_menu_shown();
  run(s, t, kBasalt, picking);
  EXPECT_EQ(s.counter, 3);
  EXPECT_EQ(s.chain_count, 1);
}

TEST(Run, HoldFinishesAPointWithTheDefaults) {
  RunState s;
  Recorder ev;
  Lines lines = {"d SIO2", "o =X", "d MGO", "o =Y", "o SQU", "o COLR5", "o OMIT", "o HOLD",
                 "d AL2O3", "o =X"};
  RunResult r = run_once(lines, s, kBasalt, &ev);
  EXPECT_EQ(r.first_point, 1);
  EXPECT_EQ(r.last_point, 2);
  EXPECT_EQ(s.n, 2);
  ASSERT_EQ(ev.points.size(), 2u);
  EXPECT_TRUE(ev.points[0].listed);  // OMIT, marker and colour do not reach HOLD
  EXPECT_FLOAT_EQ(ev.points[0].x, 49.9f);
  EXPECT_FLOAT_EQ(ev.points[0].y, 7.23f);
  EXPECT_EQ(s.points[1].marker, 0);
  EXPECT_EQ(s.points[1].colour, 0);
  EXPECT_FALSE(ev.points[1].listed);  // the end of the run sees the omit flag
  EXPECT_EQ(s.points[2].colour, -1);
  EXPECT_FLOAT_EQ(s.points[2].x, 13.5f);
}

TEST(Run, CollectionEndsAtFiveHundredPoints) {
  Translation t = translate({"c 1", "o =X", "o HOLD", "c 2", "o =X"});
  RunState s;
  s.n = 498;
  EXPECT_EQ(run(s, t, kBasalt).outcome, Outcome::kFinished);  // points 499 and 500
  EXPECT_EQ(s.n, 500);
  EXPECT_EQ(s.points[500].x, 2.0f);
  RunResult full = run(s, t, kBasalt);
  EXPECT_EQ(full.outcome, Outcome::kPointTableFull);
  EXPECT_EQ(full.error, 9);
  EXPECT_EQ(full.detail, "POINT TABLE FULL - 500 POINTS");
  EXPECT_EQ(s.n, 500);
  EXPECT_EQ(s.points[500].x, 2.0f);

  // HOLD on point 500 finishes it and ends the collection.
  RunState h;
  h.n = 499;
  Recorder ev;
  RunResult r = run(h, t, kBasalt, {Selection::kFileOrder, nullptr, &ev});
  EXPECT_EQ(r.outcome, Outcome::kPointTableFull);
  EXPECT_EQ(r.last_point, 500);
  EXPECT_EQ(h.n, 500);
  EXPECT_EQ(h.points[500].x, 1.0f);
  ASSERT_EQ(ev.points.size(), 1u);
  EXPECT_EQ(ev.points[0].number, 500);
}

TEST(Run, StopFromOutsideBetweenTwoSteps) {
  RunState s;
  Recorder ev;
  std::atomic<bool> stop{false};
  // Ctrl+C arrives with the tenth trace line, step 2 of the third round.
  ev.on_trace = [&](const TraceStep&) {
    if (ev.steps.size() == 9) stop = true;
  };
  RunControl control{Selection::kFileOrder, nullptr, &ev, &stop};
  RunResult r = run(s, translate({"o TRON", "c 1", "o SM01+", "o GT001"}), kBasalt, control);
  EXPECT_EQ(r.outcome, Outcome::kStopped);
  EXPECT_EQ(r.step, 3);  // step 3 of the third round did not run
  EXPECT_EQ(s.registers[1], 2.0f);
  EXPECT_EQ(ev.steps.size(), 10u);
  EXPECT_TRUE(ev.points.empty());
}

TEST(Run, RefusedAndFailingEvents) {
  RunState s;
  std::vector<std::string> lines(51, "d SIO2");
  RunResult r = run_once(lines, s);
  EXPECT_EQ(r.outcome, Outcome::kFailed);
  EXPECT_EQ(r.error, 9);
  EXPECT_EQ(r.step, 51);
  EXPECT_EQ(s.n, 0) << "a refused run makes no point";

  // A printer that fails under the trace fails the step.
  Recorder ev;
  ev.on_trace = [](const TraceStep&) { fail(error::kDeviceFault, 0, "printer"); };
  RunResult p = run_once({"c 1", "o TRON", "c 2"}, s, kBasalt, &ev);
  EXPECT_EQ(p.outcome, Outcome::kFailed);
  EXPECT_EQ(p.error, 25);
  EXPECT_EQ(p.step, 2);
}

}  // namespace
}  // namespace tessera::stacklang

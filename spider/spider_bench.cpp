// Speed of the multi-element computation and of whole headless runs:
//   Extract           the 19 elements of an analysis of 39 columns, in ppm
//   ExtractNormalize  the same, normalized
//   GroupRun          kvmulteg from start to exit over 100 analyses as one
//                     group: both tables and one diagram of 100 polylines
//   SingleRun         the same 100 analyses singly: 100 diagrams
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/datafile.h"
#include "spider/program.h"
#include "spider/spider.h"
#include "tests/bench_runs.h"

namespace tessera {
namespace {

const char* kCodeLine =
    "RCKSIO2 TIO2 AL2O3FE2O3MNO  MGO  CAO  NA2O K2O  P2O5 *LA  *CE  *ND  *SM  *EU  *GD  *TB  *DY  *HO  *ER  *TM  "
    "*YB  *LU  *RB  *BA  *TH  *U   *NB  *TA  *SR  *ZR  *HF  *Y   *SC  *CR  *CO  *NI  *ZN  *CS  ";

std::vector<std::string> labels() {
  std::vector<std::string> l;
  const std::string line = kCodeLine;
  for (std::size_t i = 3; i + 5 <= line.size(); i += 5) l.push_back(line.substr(i, 5));
  return l;
}

std::vector<float> values(int i) {
  std::vector<float> v;
  for (std::size_t k = 0; k < labels().size(); ++k)
    v.push_back(0.5f + static_cast<float>((static_cast<std::size_t>(i) * 7 + k * 13) % 50) * 0.731f);
  return v;
}

std::vector<AnalysisRecord> hundred() {
  std::vector<AnalysisRecord> recs;
  for (int i = 0; i < 100; ++i) recs.push_back(make_record("RCK", "BENCH " + std::to_string(i + 1), values(i)));
  return recs;
}

CurrentAnalysis one_analysis() {
  CurrentAnalysis a;
  a.name = "BENCH";
  a.labels = labels();
  a.values = values(0);
  return a;
}

void Extract(benchmark::State& state) {
  const CurrentAnalysis a = one_analysis();
  for (auto _ : state) benchmark::DoNotOptimize(spider::extract(a));
}
BENCHMARK(Extract);

void ExtractNormalize(benchmark::State& state) {
  const CurrentAnalysis a = one_analysis();
  for (auto _ : state) benchmark::DoNotOptimize(spider::normalize(spider::extract(a), a.name));
}
BENCHMARK(ExtractNormalize);

void Run(benchmark::State& state, const std::string& script) {
  time_headless_runs(state, spider::program_info(spider::kEgaProfile), kCodeLine, hundred(), script);
}

void GroupRun(benchmark::State& state) { Run(state, " RGROCKS.DAT<ENTER>A<ENTER>YY  <ESC>"); }
BENCHMARK(GroupRun)->Unit(benchmark::kMillisecond);

void SingleRun(benchmark::State& state) {
  Run(state, " RSROCKS.DAT<ENTER>A<ENTER>YY " + std::string(100, ' ') + "<ESC>");
}
BENCHMARK(SingleRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessera

BENCHMARK_MAIN();

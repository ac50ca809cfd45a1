// Writes the demo drive's analysis data files through the suite's own data
// file writer, from published compositions (see README.md for the sources).
// Run from the samples folder: make_samples
#include <cstdio>
#include <string>
#include <vector>

#include "framework/datafile.h"
#include "framework/mbf.h"
#include "framework/platform/files.h"

using tessera::AnalysisRecord;
using tessera::make_record;

namespace {

constexpr float B = tessera::kBelowDetection;  // "<x" in the source

// MIN: SIO2 TIO2 AL2O3 CR2O3 FE2O3 FEO MNO MGO NIO CAO NA2O K2O H2O
std::vector<AnalysisRecord> minerals() {
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"SC OLIVINE", {40.81f, 0, 0, 0, 0, 9.55f, 0.14f, 49.42f, 0.37f, B, 0, 0, 0}},
      {"KAK AUGITE", {50.73f, 0.74f, 8.73f, 0, 1.08f, 5.37f, 0.13f, 16.65f, 0, 15.82f, 1.27f, 0.00f, 0.04f}},
      {"KAK HORNBL", {40.37f, 4.72f, 14.90f, 0, 3.30f, 7.95f, 0.09f, 12.80f, 0, 10.30f, 2.60f, 2.05f, 0.94f}},
      {"PYROPE", {41.46f, 0.47f, 23.73f, 0, 0, 10.68f, 0.28f, 18.51f, 0, 5.17f, 0, 0, B}},
      {"PLAGIOCLASE", {51.25f, 0.05f, 30.91f, 0, 0.34f, 0.15f, 0.01f, 0.14f, 0, 13.64f, 3.45f, 0.18f, 0.05f}},
      {"ANORTHOCLAS", {66.44f, 0, 20.12f, 0, 0, 0.20f, 0, 0, 0, 0.87f, 9.31f, 2.35f, B}},
      {"MICROCLINE", {64.24f, 0.01f, 18.30f, 0, 0.00f, 0.04f, 0.04f, 0.03f, 0, 0.02f, 1.30f, 15.14f, 0}},
      {"CHROMITE", {0, 0, 9.92f, 60.50f, 0, 13.04f, 0.11f, 15.20f, 0, 0, 0, 0, 0}},
      {"ANORTHITE", {44.00f, 0.03f, 36.03f, 0, 0, 0.62f, 0, B, 0, 19.09f, 0.53f, 0.03f, 0}},
      {"DIOPSIDE", {55.81f, 0, 0.11f, 0, 0, 0.25f, 0.04f, 17.79f, 0, 25.28f, 0.25f, 0, 0}},
      {"GROSSULAR", {39.47f, 0.39f, 22.27f, 0, 2.77f, 13.76f, 0.59f, 6.55f, 0, 14.39f, 0, 0, 0}},
      {"BIOTITE", {38.31f, 1.57f, 15.98f, 0, 0, 10.03f, 0, 19.67f, 0, 0, 0, 10.06f, 3.85f}},
      {"PHLOGOPITE", {43.20f, 0, 12.22f, 0, 0, 0, 0, 28.98f, 0, 0, 0, 11.29f, 4.32f}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("MIN", r.name, r.v));
  return out;
}

// REE: *LA *CE *ND *SM *EU *GD *TB *DY *HO *ER *TM *YB *LU, ppm; USGS rock
// reference materials.  An element the source does not give is not analysed.
std::vector<AnalysisRecord> rare_earths() {
  const float NA = tessera::kNotAnalysed;
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"BHVO-2", {15, 38, 25.0f, 6.2f, NA, 6.3f, 0.9f, NA, 1.04f, NA, NA, 2.0f, 0.28f}},
      {"W-2", {10, 23, 13, 3.3f, 1.0f, NA, 0.63f, 3.6f, 0.76f, 2.5f, 0.38f, 2.1f, 0.33f}},
      {"BCR-2", {25, 53, 28, 6.7f, 2.0f, 6.8f, 1.07f, NA, 1.33f, NA, 0.54f, 3.5f, 0.51f}},
      {"AGV-2", {38, 68, 30, 5.7f, 1.54f, 4.69f, 0.64f, 3.6f, 0.71f, 1.79f, 0.26f, 1.6f, 0.25f}},
      {"GSP-2", {180, 410, 200, 27, 2.3f, 12, NA, 6.1f, 1.0f, 2.2f, 0.29f, 1.6f, 0.23f}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("REE", r.name, r.v));
  return out;
}

// RCK: SIO2 TIO2 AL2O3 FE2O3 MNO MGO CAO NA2O K2O P2O5 *LA *CE *ND *SM *EU *GD
// *TB *DY *HO *ER *TM *YB *LU *RB *BA *TH *U *NB *TA *SR *ZR *HF *Y *SC *CR *CO
// *NI *ZN *CS; oxides in weight % (FE2O3 total iron), trace elements in ppm;
// USGS rock reference materials.  An element the source does not give is not
// analysed.
std::vector<AnalysisRecord> rocks() {
  const float NA = tessera::kNotAnalysed;
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  // clang-format off
  const Row rows[] = {
      {"BHVO-2", {49.9f, 2.73f, 13.5f, 12.3f, 0.1666f, 7.23f, 11.4f, 2.22f, 0.52f, 0.27f,
                  15, 38, 25.0f, 6.2f, NA, 6.3f, 0.9f, NA, 1.04f, NA, NA, 2.0f, 0.28f,
                  9.8f, 130, 1.2f, NA, 18, 1.4f, 389, 172, 4.1f, 26, 32, 280, 45, 119, 103, NA}},
      {"W-2", {52.68f, 1.06f, 15.45f, 10.83f, 0.167f, 6.37f, 10.86f, 2.20f, 0.626f, 0.14f,
               10, 23, 13, 3.3f, 1.0f, NA, 0.63f, 3.6f, 0.76f, 2.5f, 0.38f, 2.1f, 0.33f,
               21, 170, 2.4f, 0.53f, 7.9f, 0.5f, 190, 100, 2.6f, 23, 36, 92, 43, 70, 80, 0.99f}},
      {"BCR-2", {54.1f, 2.26f, 13.5f, 13.8f, 0.196f, 3.59f, 7.12f, 3.16f, 1.79f, 0.35f,
                 25, 53, 28, 6.7f, 2.0f, 6.8f, 1.07f, NA, 1.33f, NA, 0.54f, 3.5f, 0.51f,
                 48, 683, 6.2f, 1.69f, NA, NA, 346, 188, 4.8f, 37, 33, 18, 37, NA, 127, 1.1f}},
      {"AGV-2", {59.3f, 1.05f, 16.91f, 6.69f, 0.099f, 1.79f, 5.2f, 4.19f, 2.88f, 0.48f,
                 38, 68, 30, 5.7f, 1.54f, 4.69f, 0.64f, 3.6f, 0.71f, 1.79f, 0.26f, 1.6f, 0.25f,
                 68.6f, 1140, 6.1f, 1.88f, 15, 0.89f, 658, 230, 5.08f, 20, 13, 17, 16, 19, 86, 1.16f}},
      {"GSP-2", {66.6f, 0.66f, 14.9f, 4.9f, 0.041f, 0.96f, 2.1f, 2.78f, 5.38f, 0.29f,
                 180, 410, 200, 27, 2.3f, 12, NA, 6.1f, 1.0f, 2.2f, 0.29f, 1.6f, 0.23f,
                 245, 1340, 105, 2.4f, 27, NA, 240, 550, 14, 28, 6.3f, 20, 7.3f, 17, 120, 1.2f}},
  };
  // clang-format on
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("RCK", r.name, r.v));
  return out;
}

}  // namespace

int main() {
  tessera::write_file_atomically("MINERALS.DAT", tessera::write_analyses(minerals()));
  std::puts("wrote MINERALS.DAT");
  tessera::write_file_atomically("REE.DAT", tessera::write_analyses(rare_earths()));
  std::puts("wrote REE.DAT");
  tessera::write_file_atomically("SPIDER.DAT", tessera::write_analyses(rocks()));
  std::puts("wrote SPIDER.DAT");
  return 0;
}

// Writes the demo drive's analysis data files through the suite's own data
// file writer, from published compositions (see README.md for the sources).
// Run from the samples folder: make_samples
#include <cstdio>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/mbf.h"
#include "platform/files.h"
#include "stacklang/subfile.h"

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

// GAR: SIO2 TIO2 AL2O3 CR2O3 FE2O3 FEO MNO MGO CAO; the Smithsonian garnets.
std::vector<AnalysisRecord> garnets() {
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"PYROPE", {41.46f, 0.47f, 23.73f, 0, 0, 10.68f, 0.28f, 18.51f, 5.17f}},
      {"GROSSULAR", {39.47f, 0.39f, 22.27f, 0, 2.77f, 13.76f, 0.59f, 6.55f, 14.39f}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("GAR", r.name, r.v));
  return out;
}

// MIC: SIO2 TIO2 AL2O3 FEO MGO K2O H2O; the micas of the microprobe mount.
std::vector<AnalysisRecord> micas() {
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"BIOTITE", {38.31f, 1.57f, 15.98f, 10.03f, 19.67f, 10.06f, 3.85f}},
      {"PHLOGOPITE", {43.20f, 0, 12.22f, 0, 28.98f, 11.29f, 4.32f}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("MIC", r.name, r.v));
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

// PLG: SIO2A AL2OA FE2OA CAOA NA2OA K2OA BAOA, and KFS: the same oxides in the
// potassium-feldspar columns (SIO2K ... BAOK); single feldspars of the
// Smithsonian microbeam standards, the oxides outside the feldspar table
// left out.
std::vector<AnalysisRecord> feldspars() {
  return {
      make_record("PLG", "PLAGIOCLASE", {51.25f, 30.91f, 0.34f, 13.64f, 3.45f, 0.18f, 0}),
      make_record("KFS", "ANORTHOCLAS", {66.44f, 20.12f, 0, 0.87f, 9.31f, 2.35f, 0}),
      make_record("KFS", "MICROCLINE", {64.24f, 18.30f, 0, 0.02f, 1.30f, 15.14f, 0}),
  };
}

// FSP: the PLG columns, then the KFS columns.  Coexisting plagioclase and
// alkali feldspar of Elkins & Grove (1990), Table 5: their mole fractions
// recast to oxide weight % through NaAlSi3O8, KAlSi3O8 and CaAl2Si2O8 with
// the feldspar table's molecular weights, to two decimals.  The name carries
// the run, its temperature and its pressure.
std::vector<AnalysisRecord> feldspar_pairs() {
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"L3 890C 1KB", {50.13f, 31.85f, 0, 14.59f, 2.88f, 0.55f, 0, 64.73f, 19.07f, 0, 0.63f, 1.91f, 13.66f, 0}},
      {"KL1 890C 1KB", {61.42f, 23.99f, 0, 5.46f, 7.43f, 1.70f, 0, 65.39f, 19.61f, 0, 0.93f, 4.79f, 9.28f, 0}},
      {"M1 880C 1KB", {58.30f, 26.19f, 0, 8.01f, 6.27f, 1.22f, 0, 65.14f, 19.29f, 0, 0.72f, 3.40f, 11.45f, 0}},
      {"G4 800C 1KB", {65.04f, 21.32f, 0, 2.42f, 8.51f, 2.70f, 0, 66.07f, 19.31f, 0, 0.52f, 5.53f, 8.57f, 0}},
      {"K1 800C 2KB", {61.19f, 24.15f, 0, 5.65f, 7.34f, 1.67f, 0, 65.45f, 18.95f, 0, 0.37f, 3.19f, 12.04f, 0}},
      {"G2 700C 2KB", {62.79f, 23.24f, 0, 4.52f, 8.51f, 0.94f, 0, 65.62f, 18.78f, 0, 0.18f, 3.12f, 12.30f, 0}},
      {"A1 700C 2KB", {65.21f, 21.48f, 0, 2.51f, 9.30f, 1.49f, 0, 66.07f, 18.98f, 0, 0.25f, 4.65f, 10.05f, 0}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("FSP", r.name, r.v));
  return out;
}

// BAS: SIO2 TIO2 AL2O3 FE2O3 FEO MNO MGO CAO NA2O K2O P2O5, weight %; USGS
// rock reference materials.  FE2O3 holds total iron where the certificate
// gives no split (FEO 0); W-2 has its Fe2O3 and FeO.
std::vector<AnalysisRecord> basalts() {
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"BHVO-2", {49.9f, 2.73f, 13.5f, 12.3f, 0, 0.1666f, 7.23f, 11.4f, 2.22f, 0.52f, 0.27f}},
      {"W-2", {52.68f, 1.06f, 15.45f, 1.53f, 8.34f, 0.167f, 6.37f, 10.86f, 2.20f, 0.626f, 0.14f}},
      {"BCR-2", {54.1f, 2.26f, 13.5f, 13.8f, 0, 0.196f, 3.59f, 7.12f, 3.16f, 1.79f, 0.35f}},
      {"AGV-2", {59.3f, 1.05f, 16.91f, 6.69f, 0, 0.099f, 1.79f, 5.2f, 4.19f, 2.88f, 0.48f}},
      {"GSP-2", {66.6f, 0.66f, 14.9f, 4.9f, 0, 0.041f, 0.96f, 2.1f, 2.78f, 5.38f, 0.29f}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("BAS", r.name, r.v));
  return out;
}

// ELT: 37 elements from Na to U in order of atomic number, oxides in weight %
// and the rest in ppm, of the same reference materials:
//   NA2O MGO AL2O3 SIO2 P2O5 K2O CAO *SC TIO2 *CR MNO FEO *CO *NI *ZN *RB *SR
//   *Y *ZR *NB *SB *CS *BA *LA *CE *ND *SM *EU *GD *TB *TM *YB *LU *HF *TA
//   *TH *U
// FEO is total iron as FeO, Fe2O3T x 0.8998.  An element the source does not
// give is not analysed.
std::vector<AnalysisRecord> early_late() {
  const float NA = tessera::kNotAnalysed;
  struct Row {
    const char* name;
    float fe2o3t;
    std::vector<float> v;  // FEO taken from fe2o3t
  };
  const Row rows[] = {
      {"BHVO-2", 12.3f, {2.22f, 7.23f, 13.5f, 49.9f, 0.27f, 0.52f, 11.4f, 32, 2.73f, 280, 0.1666f, 0, 45, 119, 103, 9.8f,
                         389, 26, 172, 18, NA, NA, 130, 15, 38, 25.0f, 6.2f, NA, 6.3f, 0.9f, NA, 2.0f, 0.28f, 4.1f,
                         1.4f, 1.2f, NA}},
      {"W-2", 10.83f, {2.20f, 6.37f, 15.45f, 52.68f, 0.14f, 0.626f, 10.86f, 36, 1.06f, 92, 0.167f, 0, 43, 70, 80, 21, 190,
                       23, 100, 7.9f, 0.79f, 0.99f, 170, 10, 23, 13, 3.3f, 1.0f, NA, 0.63f, 0.38f, 2.1f, 0.33f, 2.6f,
                       0.5f, 2.4f, 0.53f}},
      {"BCR-2", 13.8f, {3.16f, 3.59f, 13.5f, 54.1f, 0.35f, 1.79f, 7.12f, 33, 2.26f, 18, 0.196f, 0, 37, NA, 127, 48, 346,
                        37, 188, NA, NA, 1.1f, 683, 25, 53, 28, 6.7f, 2.0f, 6.8f, 1.07f, 0.54f, 3.5f, 0.51f, 4.8f, NA,
                        6.2f, 1.69f}},
      {"AGV-2", 6.69f, {4.19f, 1.79f, 16.91f, 59.3f, 0.48f, 2.88f, 5.2f, 13, 1.05f, 17, 0.099f, 0, 16, 19, 86, 68.6f, 658,
                        20, 230, 15, NA, 1.16f, 1140, 38, 68, 30, 5.7f, 1.54f, 4.69f, 0.64f, 0.26f, 1.6f, 0.25f, 5.08f,
                        0.89f, 6.1f, 1.88f}},
      {"GSP-2", 4.9f, {2.78f, 0.96f, 14.9f, 66.6f, 0.29f, 5.38f, 2.1f, 6.3f, 0.66f, 20, 0.041f, 0, 7.3f, 17, 120, 245,
                       240, 28, 550, 27, NA, 1.2f, 1340, 180, 410, 200, 27, 2.3f, 12, NA, 0.29f, 1.6f, 0.23f, 14, NA,
                       105, 2.4f}},
  };
  constexpr int kFeo = 11;
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) {
    std::vector<float> v = r.v;
    v[kFeo] = r.fe2o3t * 0.8998f;
    out.push_back(make_record("ELT", r.name, v));
  }
  return out;
}

// MAJ: SIO2 AL2O3 FE2O3 MGO CAO NA2O K2O TIO2 P2O5 MNO H2O FEO, weight %; USGS
// rock reference materials.  FE2O3 is total iron as Fe2O3; FEO is the
// analysed ferrous iron where the source gives it (W-2), else not analysed,
// and so is H2O.
std::vector<AnalysisRecord> majors() {
  const float NA = tessera::kNotAnalysed;
  struct Row {
    const char* name;
    std::vector<float> v;
  };
  const Row rows[] = {
      {"BHVO-2", {49.9f, 13.5f, 12.3f, 7.23f, 11.4f, 2.22f, 0.52f, 2.73f, 0.27f, 0.1666f, NA, NA}},
      {"W-2", {52.68f, 15.45f, 10.83f, 6.37f, 10.86f, 2.20f, 0.626f, 1.06f, 0.14f, 0.167f, NA, 8.34f}},
      {"BCR-2", {54.1f, 13.5f, 13.8f, 3.59f, 7.12f, 3.16f, 1.79f, 2.26f, 0.35f, 0.196f, NA, NA}},
      {"AGV-2", {59.3f, 16.91f, 6.69f, 1.79f, 5.2f, 4.19f, 2.88f, 1.05f, 0.48f, 0.099f, NA, NA}},
      {"GSP-2", {66.6f, 14.9f, 4.9f, 0.96f, 2.1f, 2.78f, 5.38f, 0.66f, 0.29f, 0.041f, NA, NA}},
  };
  std::vector<AnalysisRecord> out;
  for (const Row& r : rows) out.push_back(make_record("MAJ", r.name, r.v));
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

// Subroutines of the regression program, each X against Y.
// HARKER.SUB: SiO2 against MgO.
const std::vector<std::string> kHarker = {"d SIO2", "o =X", "d MGO", "o =Y"};

// MGNUMBER.SUB: SiO2 against the Mg number 100 Mg / (Mg + Fe), all iron as
// FeO (FEO + 0.8998 FE2O3), molecular weights 40.3 and 71.85.
const std::vector<std::string> kMgNumber = {
    "d SIO2", "o =X",   "d MGO",  "c 40.3", "o /",     "o SM01", "d FE2O3", "c 0.8998", "o *",   "d FEO",
    "o +",    "c 71.85", "o /",   "o RM01+", "o SM02", "o RM01", "o RM02/", "c 100",    "o *",   "o =Y",
};

// LAYB.SUB: SiO2 against La/Yb; an analysis without Yb (0, below detection
// or not analysed) is left out of the listing and gets no ratio.
const std::vector<std::string> kLaYb = {
    "d SIO2", "o =X", "d *YB", "o =ZIP", "o GTNOY", "d *LA", "d *YB", "o /", "o =Y", "o GTEND", "n NOYB", "o OMIT",
    "n END",
};

}  // namespace

int main() {
  tessera::write_file_atomically("MINERALS.DAT", tessera::write_analyses(minerals()));
  std::puts("wrote MINERALS.DAT");
  tessera::write_file_atomically("REE.DAT", tessera::write_analyses(rare_earths()));
  std::puts("wrote REE.DAT");
  tessera::write_file_atomically("FELDSPAR.DAT", tessera::write_analyses(feldspars()));
  std::puts("wrote FELDSPAR.DAT");
  tessera::write_file_atomically("FSPPAIRS.DAT", tessera::write_analyses(feldspar_pairs()));
  std::puts("wrote FSPPAIRS.DAT");
  tessera::write_file_atomically("GARNETS.DAT", tessera::write_analyses(garnets()));
  std::puts("wrote GARNETS.DAT");
  tessera::write_file_atomically("MICAS.DAT", tessera::write_analyses(micas()));
  std::puts("wrote MICAS.DAT");
  tessera::write_file_atomically("BASALTS.DAT", tessera::write_analyses(basalts()));
  std::puts("wrote BASALTS.DAT");
  tessera::write_file_atomically("EARLYLAT.DAT", tessera::write_analyses(early_late()));
  std::puts("wrote EARLYLAT.DAT");
  tessera::write_file_atomically("MAJORS.DAT", tessera::write_analyses(majors()));
  std::puts("wrote MAJORS.DAT");
  tessera::write_file_atomically("SPIDER.DAT", tessera::write_analyses(rocks()));
  std::puts("wrote SPIDER.DAT");
  tessera::write_file_atomically("HARKER.SUB", tessera::stacklang::write_sub(kHarker));
  std::puts("wrote HARKER.SUB");
  tessera::write_file_atomically("MGNUMBER.SUB", tessera::stacklang::write_sub(kMgNumber));
  std::puts("wrote MGNUMBER.SUB");
  tessera::write_file_atomically("LAYB.SUB", tessera::stacklang::write_sub(kLaYb));
  std::puts("wrote LAYB.SUB");
  return 0;
}

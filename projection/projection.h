// The Di-Ol-Sil projection of basalts after Walker and others (1979): nine
// oxides, optionally with a fixed olivine and a fixed plagioclase composition
// added (or removed, for a negative percentage), become molecular proportions
// and the diopside (DI), olivine (OL) and silica (SIL) components.  A
// silica-saturated analysis (SIL >= 0) is expressed in ternary percentages of
// the Di-Ol-Sil triangle; an undersaturated one (SIL < 0) in direct
// coordinates and transformed ones of the Di-Ol-(-Sil) triangle.  Each
// analysis that passes the checks gives one point of the rhombic diagram.
//
// Pure functions over float in the written order of evaluation.  An overflow
// fails with ProgramError 6, a percentage over a sum that is exactly 0 with
// ProgramError 11 (checked arithmetic); project and compute name the sample
// (and the sum that is 0) in the failure's detail, the error handler's line.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tessera {
struct CurrentAnalysis;
}

namespace tessera::projection {

inline constexpr int kOxides = 9;

// Positions in kTable; also the order of the oxide sum.
enum Index { SIO2, AL2O3, FEO, FE2O3, MNO, MGO, CAO, NA2O, K2O };

struct Oxide {
  std::string_view label;  // column label, 5 characters
  float factor;            // 1 / formula weight: weight percent to molecular proportion
  float olivine;           // the added olivine, weight percent
  float plagioclase;       // the added plagioclase, weight percent
};

extern const std::array<Oxide, kOxides> kTable;

using Amounts = std::array<float, kOxides>;

// Statement locations shown by the error handler.
inline constexpr int kAdditionLine = 530;
inline constexpr int kSumLine = 560;
inline constexpr int kComponentLine = 580;
inline constexpr int kTernaryLine = 600;    // over DI + OL + SIL
inline constexpr int kDiOlLine = 610;       // over OL + DI
inline constexpr int kDirectLine = 620;     // over DI + OL + SIL
inline constexpr int kTransformedLine = 640;  // over |SIL| + DI + OL

// The nine amounts by column label, 0 where the analysis has no such column.
Amounts extract(const CurrentAnalysis& a);

// The added fraction of a typed percentage: percent / 100.
inline float fraction(float percent) { return percent / 100.0f; }

// The olivine or plagioclase composition of kTable mixed in at `fraction`:
// amount * (1 - fraction) + fraction * mineral, oxide by oxide.  A negative
// fraction removes the mineral.
Amounts add_olivine(const Amounts& a, float fraction);
Amounts add_plagioclase(const Amounts& a, float fraction);

// SIO2 + AL2O3 + FEO + FE2O3 + MNO + MGO + CAO + NA2O + K2O, in that order.
float oxide_sum(const Amounts& a);

// Each amount times its factor.
Amounts molecular(const Amounts& a);

struct Components {
  float di = 0, ol = 0, sil = 0;
};

// DI = CAO - AL2O3 + NA2O + K2O
// OL = (2 FE2O3 + FEO + MGO + MNO - K2O - NA2O - CAO + AL2O3) * 0.5
// SIL = SIO2 - (3 CAO + 11 NA2O + 11 K2O + 2 FE2O3 + AL2O3 + FEO + MGO + MNO) * 0.5
// of molecular proportions, each evaluated left to right.
Components components(const Amounts& molecular);

// How an analysis is projected, decided in this order.
enum class Kind {
  kNothing,      // DI, OL and SIL all exactly 0: no point
  kDiNegative,   // DI < 0: "DI < 0, CHECK ANALYSIS", no point
  kOlNegative,   // OL < 0: "OL < 0, CHECK ANALYSIS", no point
  kTernary,      // SIL >= 0: ternary percentages
  kTransformed,  // SIL < 0: direct and transformed coordinates
};

// A position in diagram units: the Di-Ol-Sil triangle and the Di-Ol-(-Sil)
// triangle side by side, each of height 100.
struct Point {
  float x = 0, y = 0;
};

// The corners of the rhombus: 100/sqrt(3), 200/sqrt(3) and 300/sqrt(3).
inline constexpr Point kNegativeSilVertex{0, 100};
inline constexpr Point kOlVertex{57.7351f, 0};
inline constexpr Point kSilVertex{173.205f, 0};
inline constexpr Point kDiVertex{115.4701f, 100};
// The midpoint of OL and SIL, under the diagonal from OL to DI.
inline constexpr Point kEnTick{115.4701f, 0};

// SIL >= 0: each component / (DI + OL + SIL) * 100.
struct Ternary {
  float di = 0, ol = 0, sil = 0;
};

// SIL < 0.  The direct coordinates over DI + OL + SIL (as Walker and others
// plot them) and the transformed ones over |SIL| + DI + OL (sil < 0).
struct Transformed {
  float di_of_di_ol = 0;  // DI / (OL + DI) * 100, in both blocks
  float di = 0, ol = 0, sil = 0;
  float rel_sil = 0, rel_di = 0, rel_ol = 0;
};

struct Projection {
  Kind kind = Kind::kNothing;
  Ternary ternary;          // kTernary
  Transformed transformed;  // kTransformed
  std::optional<Point> point;  // kTernary and kTransformed
};

// Decides the case and forms the percentages and the point.  The checks come
// first, so a sum of 0 needs components that cancel exactly: DI = OL = 0 with
// SIL < 0, or SIL = -(DI + OL).  Such a sum fails with ProgramError 11 whose
// detail names the sum and `sample`.
Projection project(const Components& c, std::string_view sample);

struct Additions {
  float olivine_percent = 0;
  float plagioclase_percent = 0;
};

// One analysis from its amounts to its projection.
struct Result {
  // The typed percentages / 100, for every analysis, 0 included.
  float olivine_fraction = 0, plagioclase_fraction = 0;
  Amounts amounts{};  // after the additions
  float sum = 0;      // of `amounts`
  Components components;
  Projection projection;
};

// Olivine is added when its percentage is not 0, then plagioclase to that
// result when its percentage is not 0; then the sum, the molecular
// proportions, the components and the projection.
Result compute(const Amounts& amounts, const Additions& added, std::string_view sample);

}  // namespace tessera::projection

// Iron partition and anhydrous normalization of whole-rock major-element
// analyses.
//
// Total iron (held as Fe2O3, or first gathered into Fe2O3 from a file that
// already splits it) is divided into Fe2O3 and FeO either by the TiO2 + 1.5
// rule (Fe2O3 is at most TiO2 + 1.5 wt %, the excess goes to FeO) or by a
// molecular FeO/FeOT ratio R; the analysis can then be recalculated to 100 %
// on the eleven anhydrous oxides.  Or the analyses are only recalculated to
// 100 % anhydrous, with their iron as read.  Every processed analysis gives a
// "WRM" record of twelve values in the stored column order.
//
// Pure single-precision computation in the written order of evaluation.
// Failures are numbered ProgramErrors naming the analysis: an analysed FeO
// above the total iron (5), eleven oxides that sum to 0 (11), a result that
// is not finite (6).  Nothing yields inf or nan.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"

namespace tessera::ironox {

// Constants of the computation.
inline constexpr float kK2OToKppm = 8301.6f;
inline constexpr float kTiO2ToTippm = 5995.0f;
inline constexpr float kFeOToFe2O3 = 1.1114f;
inline constexpr float kFe2O3ToFeO = 0.8998f;
inline constexpr float kTiRuleOffset = 1.5f;
inline constexpr float kFe2O3ToMoles = 0.01252331f;  // Fe2O3 weight to moles of FeO1.5
inline constexpr float kFeOWeight = 71.85f;
inline constexpr float kFeO15Weight = 79.845f;
inline constexpr float kTarget = 100.0f;

// Statement locations shown by the error handler.
namespace where {
inline constexpr int kPpm = 3010;
inline constexpr int kGather = 3020;
inline constexpr int kAnalysedPartition = 3050;
inline constexpr int kTiRule = 3060;
inline constexpr int kRatioRule = 3070;
inline constexpr int kTotals = 3080;
inline constexpr int kNormalize = 3100;
inline constexpr int kScale = 3110;
}  // namespace where

enum class Rule { kTiO2, kRatio };

// The answers of one run.
struct Settings {
  bool recalculate_only = false;  // only 100 % anhydrous; the rest is not asked
  Rule rule = Rule::kTiO2;
  float ratio = 0;           // molecular FeO/FeOT, for Rule::kRatio
  bool partitioned = false;  // the file holds iron in both Fe2O3 and FeO
  bool normalize = false;    // recalculate to 100 % anhydrous after the rule
};

// A molecular FeO/FeOT ratio can be used only from 0 to 1: outside it (85
// typed for 85 %) one of the two oxides comes out negative.
bool valid_ratio(float r);

// The quantities read from an analysis, weight per cent; 0 when the label is
// absent.  CR2O3, SRO, BAO, ZRO2, NIO and SO2 are read but take part in
// nothing.
struct Majors {
  float sio2 = 0, tio2 = 0, al2o3 = 0, cr2o3 = 0, mgo = 0, cao = 0, mno = 0, feo = 0, fe2o3 = 0, na2o = 0, k2o = 0,
        f = 0, cl = 0, p2o5 = 0, h2o = 0, sro = 0, bao = 0, zro2 = 0, nio = 0, co2 = 0, so2 = 0;
};

// Column labels of the quantities, in the order above.
struct Binding {
  std::string_view label;
  float Majors::*quantity;
};
extern const std::array<Binding, 21> kBindings;

// All quantities 0, then each column whose label is one of kBindings gives
// that quantity its value; of two equal labels the later column wins.
Majors majors_of(const CurrentAnalysis& a);

// The stored column order of a "WRM" record.
inline constexpr int kStored = 12;
extern const std::array<std::string_view, kStored> kStoredLabels;  // "SIO2 ", "AL2O3", "FE2O3", "FEO  ", ...

// What one analysis gives.  The table columns T, A, C and the analysed total
// are from before normalization, the rest from after it.
struct Result {
  bool printed = false;      // false in recalculate-only mode: nothing is printed
  std::string_view flag;     // "", "NA " or "BDL": the analysed FeO was a marker
  float total_iron = 0;      // T: total iron as Fe2O3
  float analysed_feo = 0;    // A (0 when flagged)
  float computed_fe2o3 = 0;  // C = (T x 0.8998 - A) x 1.1114
  float analysed_total = 0;  // the oxide total with A and C
  float feo = 0, fe2o3 = 0;  // after the rule (and normalization)
  float total = 0;           // after the rule, or the eleven oxides after normalization
  float k_ppm = 0, ti_ppm = 0;
  std::array<float, kStored> stored{};  // the "WRM" values, kStoredLabels order
};

// The computation for one analysis with the run's settings.  `name` (the
// sample name) identifies the analysis in the failures: an analysed FeO above
// the total iron (C < 0, most often a partitioned file answered as total
// iron) fails with error 5, a normalization of eleven oxides summing to 0
// with 11, a ratio outside 0 to 1 with 5, an overflow with 6.
Result compute(const Majors& m, const Settings& s, std::string_view name);
Result compute(const CurrentAnalysis& a, const Settings& s);

// Recalculates the eleven anhydrous oxides (SIO2, AL2O3, FE2O3, FEO, MGO, CAO,
// NA2O, K2O, TIO2, P2O5, MNO) to 100: each one above the below-detection
// marker 1E-30 is multiplied by 100 / their sum; the markers, zeros and
// negative values stay as they are, and H2O, F, CL and CO2 are not changed.
// Returns the sum of the eleven after scaling.  A sum of 0 fails with 11.
float normalize(Majors& m, std::string_view name);

// The attribute block of a stored record: the source block (2 bytes per
// source column) rearranged to the stored column order, each 2-byte item
// moving with its label; a stored column whose label the source does not
// have, or whose item lies past the end of the block, stays blank.  For the
// source order SIO2 AL2O3 FE2O3 MGO CAO NA2O K2O TIO2 P2O5 MNO H2O FEO this
// is items 1 to 3, 12, 4 to 11.  nullopt when the result is 24 blanks: the
// record is then written without an attribute block.
std::optional<std::string> stored_attributes(const std::vector<std::string>& labels, std::string_view attributes);

}  // namespace tessera::ironox

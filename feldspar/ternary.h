// The ternary-feldspar thermometer of Fuhrman and Lindsley (1988) and its
// composition search.
//
// For a coexisting plagioclase and potassium feldspar the model gives three
// temperatures, one from each of the anorthite, albite and orthoclase
// equilibria.  Their disagreement, the sum of differences
//   | |T-ab| - |T-an| | + | |T-an| - |T-or| | + | |T-or| - |T-ab| |,
// measures how far the pair is from equilibrium under the model.  The search
// tries a fixed pattern of compositions around the measured pair (rings of
// steps of 0.005 to 0.02 in mole fraction, at most 626 evaluations) and keeps
// the pair whose three temperatures agree best.
//
// Points of the pattern that reach a mole fraction of 0 or below, or whose
// temperatures cannot be computed, are passed through but not evaluated: a
// measured pair that can be computed is never refused because of a
// neighbour (an albite with An 0.015 against a microcline gets its
// temperatures).  The measured pair itself must be computable: a logarithm of
// a value of 0 or less fails with error 5, a zero denominator with error 11,
// an overflow with error 6.
#pragma once

#include <array>

namespace tessera::feldspar {

// Mole fractions of one feldspar (they need not sum to 1; celsian takes no
// part).
struct Fractions {
  float an = 0, ab = 0, or_ = 0;
};

struct PairFractions {
  Fractions plagioclase;
  Fractions potassium;
};

// The three component temperatures, degrees Celsius.
struct TernaryTemperatures {
  float an = 0, ab = 0, or_ = 0;
};

// Statement locations of the ternary model, for the error handler.
inline constexpr int kLineTernaryLog = 3210;     // a fraction of 0 or below in a logarithm
inline constexpr int kLineTernaryDivide = 3220;  // a zero denominator
inline constexpr int kLineTernaryMean = 3230;

// The best sum of differences the search starts from; a search that finds no
// pair below it has found no composition.
inline constexpr float kNoComposition = 10000;
// Above this best sum the fit is poor and the result is to be treated with
// suspicion.
inline constexpr float kPoorFit = 80;
// The search stops after a ring once the best sum is below this.
inline constexpr float kGoodFit = 10;
inline constexpr int kMaxEvaluations = 626;

// The three temperatures of one composition pair at `pressure` bar.  Fails
// (error 5, 11 or 6, the detail naming the feldspar and the end member) when
// the pair cannot be computed.
TernaryTemperatures ternary_temperatures(const PairFractions& pair, float pressure);

float sum_of_differences(const TernaryTemperatures& t);

struct SearchResult {
  // Some evaluated pair gave a sum below kNoComposition.  When false the
  // record below is empty (sum kNoComposition, temperatures, mean and
  // fractions 0): there is no composition to report.
  bool found = false;
  float sum = kNoComposition;        // best sum of differences
  TernaryTemperatures temperatures;  // of the best pair
  float mean = 0;                    // (T-ab + T-an + T-or) / 3 of the best pair
  PairFractions fractions;           // the best pair
  int evaluations = 0;               // pairs evaluated, the measured one counted each time it is
  int skipped = 0;                   // points of the pattern passed through without evaluation
  int rings = 0;                     // potassium-feldspar rings run, 1 to 5

  // The fit is poor (best sum above kPoorFit); the result is still reported.
  bool poor_fit() const { return sum > kPoorFit; }
};

// The composition search around the measured pair at `pressure` bar.  Fails
// as ternary_temperatures() when the measured pair cannot be computed.
SearchResult composition_search(const PairFractions& measured, float pressure);

}  // namespace tessera::feldspar

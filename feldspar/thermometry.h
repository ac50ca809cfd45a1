// Two-feldspar thermometry: the temperatures of a coexisting plagioclase and
// potassium feldspar at one pressure, by four published thermometers:
//   Price (1985) eq. 28, general model;
//   Haselton et al. (1983) eq. 5;
//   Whitney and Stormer, sanidine;
//   Fuhrman and Lindsley (1988), the mean of the ternary model after its
//   composition search (ternary.h).
// The first three share one numerator of the albite exchange.  Temperatures
// are in degrees Celsius, pressures in bar.  A logarithm of a value of 0 or
// less fails with error 5, a division by zero with error 11, an overflow with
// error 6; the detail names the thermometer and what is missing.
#pragma once

#include "feldspar/feldspar.h"
#include "feldspar/ternary.h"

namespace tessera::feldspar {

// Statement locations, for the error handler.
inline constexpr int kLinePressure = 3100;
inline constexpr int kLineWhitney = 3130;
inline constexpr int kLinePrice = 3140;
inline constexpr int kLineHaselton = 3150;

// The pressure of a run in bar from the kbar typed (x 1000).
float pressure_in_bar(float kbar);

// Mole fractions from the end-member percentages (divided by 100).
Fractions mole_fractions(const Formula& f);
PairFractions mole_fractions(const Pair& p);

// N = ((ab-k x 17030 + P x 0.364) + 18810) x or-k x or-k
//     - ((28230 - ab-p x 39520) x an-p) x an-p
float common_numerator(const PairFractions& x, float pressure);

float price(const PairFractions& x, float pressure);
float haselton(const PairFractions& x, float pressure);
// Each feldspar's aluminium term comes from its own Si and Al cations.
float whitney_stormer(const Pair& p, const PairFractions& x, float pressure);

struct Temperatures {
  float price = 0;
  float haselton = 0;
  float whitney = 0;
  SearchResult ternary;  // Fuhrman and Lindsley
};

// All four thermometers for one analysis, in the order composition search,
// Whitney and Stormer, Price, Haselton (the first that fails is reported).
Temperatures thermometry(const Pair& p, float pressure);

}  // namespace tessera::feldspar

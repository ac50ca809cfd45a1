// The early/late comparison: for 37 elements, from Na to U in order of atomic
// number, the ratio of an early analysis to a late one, drawn as a bar on a
// linear axis from 0 to 3 around the ratio 1.  Oxides are used as they stand
// (weight percent): the ratio of two oxide values is the ratio of the
// element's contents.  Pure functions over float.
//
// Geometry (EGA pixels): bar centre of element i at x = 30 + 16i, half-width
// 3; the ratio 1 at y = 224, 97 pixels per unit of ratio, so the ratio 3 lies
// at y = 30 and the ratio 0 at y = 321.
#pragma once

#include <array>
#include <string_view>

#include "elements/normalize.h"

namespace tessera {
struct CurrentAnalysis;
}

namespace tessera::earlylate {

inline constexpr int kElements = 37;

struct Element {
  std::string_view label;   // column label looked up, 5 characters
  std::string_view symbol;  // diagram label
  int label_row;            // 24 for even i, 25 for odd i, so neighbours do not overlap
  int label_column;         // 4 + 2i
};

// Na, Mg, Al, Si, P, K, Ca, Sc, Ti, Cr, Mn, Fe, Co, Ni, Zn, Rb, Sr, Y, Zr, Nb,
// Sb, Cs, Ba, La, Ce, Nd, Sm, Eu, Gd, Tb, Tm, Yb, Lu, Hf, Ta, Th, U.
extern const std::array<Element, kElements> kTable;

using Values = elements::Values<kElements>;

// All 37 values 0, then each column whose label is an element's label gives
// that element its value; of two equal labels the later column wins.
Values extract(const CurrentAnalysis& a);

// The two analyses of a run: the first kept is the early one, the second the
// late one; any further analysis is not kept.
class ComparisonStore {
 public:
  // Keeps `v`; true when it completed the pair (the diagram is due).
  bool keep(const Values& v);
  bool has_early() const { return kept_ >= 1; }
  bool complete() const { return kept_ >= 2; }
  const Values& early() const { return early_; }
  // The late analysis; the early one while no second has been kept, so that a
  // selection of one compares the analysis with itself.
  const Values& late() const { return complete() ? late_ : early_; }

 private:
  int kept_ = 0;
  Values early_{};
  Values late_{};
};

// Pixel geometry of the diagram.
inline constexpr float kRatioOneY = 224;
inline constexpr float kPixelsPerUnit = 97;
inline constexpr float kNoChange = 0.005f;  // |d| below this: the no-change circle
inline constexpr float kMarkerRadius = 3;
// A bar top beyond the picture is held one pixel outside it: the bar is drawn
// up to the edge and cut there, as any bar that leaves the frame.
inline constexpr float kAbovePicture = -1;
inline constexpr float kBelowPicture = 350;

inline float bar_left(int i) { return 27.0f + 16.0f * static_cast<float>(i); }
inline float bar_centre(int i) { return 30.0f + 16.0f * static_cast<float>(i); }
inline float bar_right(int i) { return 33.0f + 16.0f * static_cast<float>(i); }
// Where the baseline leaves slot i: the left edge of the next bar.
inline float slot_end(int i) { return 43.0f + 16.0f * static_cast<float>(i); }

struct Bar {
  // Both values above the absent limit.  An absent element (missing, zero,
  // negative or a marker in either analysis) gets no bar and a blank label.
  bool present = false;
  // early / late - 1 (the division first); 0 for an absent element.  A ratio
  // too large for a single is held at the largest single.
  float d = 0;
  // y of the bar top, d * (-97) + 224, held to kAbovePicture..kBelowPicture.
  float top = kRatioOneY;
  bool no_change = false;  // -0.005 < d < 0.005
};

using Bars = std::array<Bar, kElements>;

// The bars of the early values against the late ones.  Never fails: the
// ratio of two present values is a plain division, and one too large for a
// single is drawn at the edge of the picture.
Bars compare(const Values& early, const Values& late);

}  // namespace tessera::earlylate

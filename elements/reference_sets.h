// Named published reference compositions for normalizing element patterns:
// chondrite (CI), primitive mantle (PM) and N-MORB abundances in ppm, each
// with its citation.  Normalizing with a set is the same arithmetic as with
// the programs' built-in factors: each abundance becomes its reciprocal
// (reciprocals() of normalize.h) and the values are multiplied by it.
#pragma once

#include <array>
#include <string_view>

#include "elements/normalize.h"

namespace tessera::elements {

// The elements the sets give: the fourteen rare earths La to Lu (Pm has no
// stable isotope) and twelve more of the multi-element diagrams.
inline constexpr int kReferenceElements = 26;

struct ReferenceElement {
  std::string_view symbol;  // "LA", as the diagrams label it
  std::string_view label;   // the column label of the element in ppm, "*LA  "
};

// La Ce Pr Nd Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Rb Ba Th K Nb Ta Sr P Zr Hf Ti Y.
extern const std::array<ReferenceElement, kReferenceElements> kReferenceTable;

using ReferenceValues = Values<kReferenceElements>;

struct ReferenceSet {
  std::string_view name;       // "CI_SM89"
  std::string_view reservoir;  // "CI chondrite"
  std::string_view citation;   // the full reference
  ReferenceValues ppm;         // in kReferenceTable order; 0 where the set gives none
};

inline constexpr int kReferenceSets = 9;

// Boynton 1984; Sun & McDonough 1989 CI, PM and N-MORB; McDonough & Sun 1995
// CI and PM; Palme & O'Neill 2014 CI and PM; O'Neill 2016.
extern const std::array<ReferenceSet, kReferenceSets> kReferenceSetTable;

// The set of that name; nullptr when there is none.
const ReferenceSet* find_reference_set(std::string_view name);

}  // namespace tessera::elements

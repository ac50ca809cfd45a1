/*
 * Holds constant tables of reference compositions and finds one by its name. The element table
 * fixes the order of the 26 abundances in every set, so an index means the same element in both
 * tables. A caller looks up a set, turns its abundances into factors with reciprocals() and
 * multiplies values held in the same order. An abundance of 0 means the set gives none, and it
 * stays 0 as a factor instead of failing as a division.
 */
#include "elements/reference_sets.h"

namespace tessera::elements {

// The index here is the index into ppm of every set: TH is 16 and K is 17, so CI_SM89 gives them
// 0.029 and 545. Moving or inserting an element means changing all nine value lists in step. The
// first fourteen entries are the rare earths, which is where the sets marked "REE only" stop and
// their zeros begin.
const std::array<ReferenceElement, kReferenceElements> kReferenceTable{{
    {"LA", "*LA  "}, {"CE", "*CE  "}, {"PR", "*PR  "}, {"ND", "*ND  "}, {"SM", "*SM  "}, {"EU", "*EU  "},
    {"GD", "*GD  "}, {"TB", "*TB  "}, {"DY", "*DY  "}, {"HO", "*HO  "}, {"ER", "*ER  "}, {"TM", "*TM  "},
    {"YB", "*YB  "}, {"LU", "*LU  "}, {"RB", "*RB  "}, {"BA", "*BA  "}, {"TH", "*TH  "}, {"K", "*K   "},
    {"NB", "*NB  "}, {"TA", "*TA  "}, {"SR", "*SR  "}, {"P", "*P   "},  {"ZR", "*ZR  "}, {"HF", "*HF  "},
    {"TI", "*TI  "}, {"Y", "*Y   "},
}};

namespace {

// Shared by the three sets CI_SM89, PM_SM89 and NMORB_SM89. Their citation members are views of
// this literal, which lasts as long as the program.
constexpr std::string_view kSunMcDonough1989 =
    "Sun, S.-s., McDonough, W.F. (1989). Chemical and isotopic systematics of oceanic basalts: implications for "
    "mantle composition and processes. Geological Society, London, Special Publications 42, 313-345. "
    "doi:10.1144/GSL.SP.1989.042.01.19";
// Shared by CI_MS95 and PM_MS95.
constexpr std::string_view kMcDonoughSun1995 =
    "McDonough, W.F., Sun, S.-s. (1995). The composition of the Earth. Chemical Geology 120, 223-253. "
    "doi:10.1016/0009-2541(94)00140-4";
// Shared by CI_PO14 and PM_PO14.
constexpr std::string_view kPalmeONeill2014 =
    "Palme, H., O'Neill, H.St.C. (2014). Cosmochemical estimates of mantle composition. Treatise on Geochemistry "
    "(2nd ed.) 3, 1-39. doi:10.1016/B978-0-08-095975-7.00201-1";

}  // namespace

// Values as published (ppb converted to ppm); K, P and Ti as the element.
// McDonough & Sun (1995) give P in CI chondrite as 1080 ppm.
const std::array<ReferenceSet, kReferenceSets> kReferenceSetTable{{
    {"CI_B84", "CI chondrite, REE only",
     "Boynton, W.V. (1984). Cosmochemistry of the rare earth elements: meteorite studies. In: Henderson, P. (ed.), "
     "Rare Earth Element Geochemistry, Developments in Geochemistry 2, Elsevier, 63-114.",
     {0.310f, 0.808f, 0.122f, 0.600f, 0.195f, 0.0735f, 0.259f, 0.0474f, 0.322f, 0.0718f, 0.210f, 0.0324f, 0.209f,
      0.0322f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CI_SM89", "CI chondrite", kSunMcDonough1989,
     {0.237f, 0.612f, 0.095f, 0.467f, 0.153f, 0.058f, 0.2055f, 0.0374f, 0.254f, 0.0566f, 0.1655f, 0.0255f, 0.17f,
      0.0254f, 2.32f, 2.41f, 0.029f, 545, 0.246f, 0.014f, 7.26f, 1220, 3.87f, 0.1066f, 445, 1.57f}},
    {"PM_SM89", "primitive mantle", kSunMcDonough1989,
     {0.687f, 1.775f, 0.276f, 1.354f, 0.444f, 0.168f, 0.596f, 0.108f, 0.737f, 0.164f, 0.48f, 0.074f, 0.493f, 0.074f,
      0.635f, 6.989f, 0.085f, 250, 0.713f, 0.041f, 21.1f, 95, 11.2f, 0.309f, 1300, 4.55f}},
    {"NMORB_SM89", "N-type MORB", kSunMcDonough1989,
     {2.5f, 7.5f, 1.32f, 7.3f, 2.63f, 1.02f, 3.68f, 0.67f, 4.55f, 1.01f, 2.97f, 0.456f, 3.05f, 0.455f, 0.56f, 6.3f,
      0.12f, 600, 2.33f, 0.132f, 90, 510, 74, 2.05f, 7600, 28}},
    {"CI_MS95", "CI chondrite", kMcDonoughSun1995,
     {0.237f, 0.613f, 0.0928f, 0.457f, 0.148f, 0.0563f, 0.199f, 0.0361f, 0.246f, 0.0546f, 0.16f, 0.0247f, 0.161f,
      0.0246f, 2.3f, 2.41f, 0.029f, 550, 0.24f, 0.0136f, 7.25f, 1080, 3.82f, 0.103f, 440, 1.57f}},
    {"PM_MS95", "primitive mantle (pyrolite model)", kMcDonoughSun1995,
     {0.648f, 1.675f, 0.254f, 1.25f, 0.406f, 0.154f, 0.544f, 0.099f, 0.674f, 0.149f, 0.438f, 0.068f, 0.441f, 0.0675f,
      0.6f, 6.6f, 0.0795f, 240, 0.658f, 0.037f, 19.9f, 90, 10.5f, 0.283f, 1205, 4.3f}},
    {"CI_PO14", "CI chondrite", kPalmeONeill2014,
     {0.2414f, 0.6194f, 0.0939f, 0.4737f, 0.1536f, 0.05883f, 0.2069f, 0.03797f, 0.2558f, 0.05644f, 0.1655f, 0.02609f,
      0.1687f, 0.02503f, 2.32f, 2.42f, 0.03f, 546, 0.283f, 0.015f, 7.79f, 985, 3.63f, 0.1065f, 447, 1.46f}},
    {"PM_PO14", "primitive mantle", kPalmeONeill2014,
     {0.6832f, 1.7529f, 0.2657f, 1.341f, 0.4347f, 0.1665f, 0.5855f, 0.1075f, 0.7239f, 0.1597f, 0.4684f, 0.07383f,
      0.4774f, 0.07083f, 0.605f, 6.85f, 0.0849f, 260, 0.595f, 0.043f, 22, 87, 10.3f, 0.3014f, 1265, 4.13f}},
    {"CI_ON16", "CI chondrite, REE only",
     "O'Neill, H.St.C. (2016). The smoothness and shapes of chondrite-normalized rare earth element patterns in "
     "basalts. Journal of Petrology 57, 1463-1508. doi:10.1093/petrology/egw047",
     {0.2472f, 0.6308f, 0.095f, 0.4793f, 0.15419f, 0.0592f, 0.2059f, 0.0375f, 0.254f, 0.0554f, 0.1645f, 0.0258f,
      0.1684f, 0.0251f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
}};

// The match is exact, with no trimming or folding of case: "ci_sm89" or a name padded with blanks
// finds nothing. The pointer refers to the constant table itself, so it stays valid and the caller
// must not free it.
const ReferenceSet* find_reference_set(std::string_view name) {
  for (const ReferenceSet& s : kReferenceSetTable)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace tessera::elements

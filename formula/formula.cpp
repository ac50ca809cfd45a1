/*
 * Turns the oxide weight percents of one analysis into atoms on a chosen number of oxygens. The
 * table gives the factors that take an amount to oxygens and then to atoms, and compute() applies
 * them in one pass: weight totals, oxygens per oxide, their sum, and the scaling to the wanted
 * number. Sums run in fixed orders because single-precision addition depends on order. An overflow
 * or a zero oxygen sum leaves by exception, so a returned result is complete.
 */
#include "formula/formula.h"

#include "framework/checked.h"
#include "elements/oxides.h"

namespace tessera::formula {

// Statement locations of the computation, for the error handler.
constexpr int kLineTotal = 2050;
constexpr int kLineFactor = 2080;
constexpr int kLineAtoms = 2090;

const std::array<Oxide, kOxides> kTable = {{
    {"SIO2 ", 0.03328341f, 0, 0.5f, "SIO2    ##.###", "           SI  ##.###"},
    {"AL2O3", 0.029429074f, 0, 0.6666667f, "AL2O3   ##.###", "           AL  ##.###"},
    {"TIO2 ", 0.02503129f, 0, 0.5f, "TIO2    ##.###", "           TI  ##.###"},
    {"CR2O3", 0.019734245f, 0, 0.6666667f, "CR2O3   ##.###", "           CR  ##.###"},
    {"FE2O3", 0.018785223f, 0, 0.6666667f, "FE2O3   ##.###", "           FE3 ##.###"},
    {"FEO  ", 0.013917885f, 0, 1, "FEO     ##.###", "           FE2 ##.###"},
    {"NIO  ", 0.013385089f, 0, 1, "NIO     ##.###", "           NI  ##.###"},
    {"MNO  ", 0.014096419f, 0, 1, "MNO     ##.###", "           MN  ##.###"},
    {"MGO  ", 0.024801588f, 0, 1, "MGO     ##.###", "           MG  ##.###"},
    {"CAO  ", 0.017831668f, 0, 1, "CAO     ##.###", "           CA  ##.###"},
    {"NA2O ", 0.016134238f, 0, 2, "NA2O    ##.###", "           NA  ##.###"},
    {"K2O  ", 0.010615712f, 0, 2, "K2O     ##.###", "           K   ##.###"},
    {"P2O5 ", 0.03522367f, 0, 0.4f, "P2O5    ##.###", "           P   ##.###"},
    {"ZRO2 ", 0.01623113f, 0, 0.5f, "ZRO2    ##.###", "           ZR  ##.###"},
    {"ZNO  ", 0.012289541f, 0, 1, "ZNO     ##.###", "           ZN  ##.###"},
    {"SNO2 ", 0.013272281f, 0, 0.5f, "SNO2    ##.###", "           SN  ##.###"},
    {"LI2O ", 0.033467203f, 0, 2, "LI2O    ##.###", "           LI  ##.###"},
    {"BAO  ", 0.006520605f, 0, 1, "BAO     ##.###", "           BA  ##.###"},
    {"SRO  ", 0.009649715f, 0, 1, "SRO     ##.###", "           SR  ##.###"},
    {"RB2O ", 0.0053493096f, 0, 2, "RB2O    ##.###", "           RB  ##.###"},
    {"CS2O ", 0.0035483642f, 0, 2, "CS2O    ##.###", "           CS  ##.###"},
    {"H2O  ", 0, 18, 2, "H2O+    ##.###", "           OH  ##.###"},
    {"F    ", 0, 19, 1, "F       ##.###", "           F   ##.###"},
    {"CL   ", 0.028208744f, 0, 1, "CL      ##.###", "           CL  ##.###"},
}};

Result compute(const std::array<float, kOxides>& a, float oxygens) {
  Result r;
  // The oxide total, in its own order (not the printed one).
  constexpr Index kTotalOrder[] = {SIO2, TIO2, AL2O3, CR2O3, FE2O3, FEO,  NIO, MNO,  MGO, CAO, NA2O, K2O,
                                   P2O5, ZRO2, ZNO,  SNO2,  LI2O,  BAO,  SRO, RB2O, CS2O, H2O, F,    CL};
  r.total = checked::finite(elements::ordered_sum(a, kTotalOrder), kLineTotal);
  // Oxide percentages count oxygen that F and CL replace, so its weight is taken off again in
  // total_a: 1 of F and 1 of CL give 2 - 0.421 - 0.226 = 1.353.
  r.o_f = a[F] * 0.421f;
  r.o_cl = a[CL] * 0.226f;
  r.total_a = checked::finite((r.total - r.o_f) - r.o_cl, kLineTotal);

  const std::array<float, kOxides> eq = elements::oxygen_proportions(a, kTable);

  // Oxygen sum in four continuing steps; F and CL count as half an oxygen.
  constexpr Index kBeforeHalogens[] = {SIO2, AL2O3, TIO2, CR2O3, FE2O3, FEO, MNO, MGO,
                                       ZNO,  ZRO2,  CAO,  NA2O,  K2O,   LI2O, H2O};
  constexpr Index kAfterHalogens[] = {NIO, SNO2, RB2O, CS2O, BAO, SRO, P2O5};
  float s = elements::ordered_sum(eq, kBeforeHalogens);
  // The halogen pair is added as one term, so it rounds once before joining the sum. With 4
  // oxygens from the oxides, 19 of F adds 0.5 and makes 4.5.
  s = s + (0.5f * eq[F] + 0.5f * eq[CL]);
  // Passing s in continues the running sum; adding a separate subtotal could round differently.
  s = elements::ordered_sum(eq, kAfterHalogens, s);
  r.oxygen_sum = checked::finite(s, kLineFactor);

  // The factor is oxygens / s, so asking for 0 oxygens gives 0 atoms, while an empty analysis
  // divides by zero and is reported at kLineFactor.
  const elements::Normalized<kOxides> n = elements::on_oxygens(oxygens, s, eq, kTable, kLineFactor, kLineAtoms);
  r.factor = n.factor;
  r.atoms = n.atoms;
  return r;
}

}  // namespace tessera::formula

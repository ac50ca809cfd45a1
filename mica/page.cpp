/*
 * Builds one printed page as a vector of text lines, top to bottom, from a finished Result. Each
 * figure passes through a template whose # fields fix its width and decimals. Oxides with a cation
 * beside them come from three tables walked by one lambda; the other lines are pushed singly, in
 * the order they take on paper.
 */
#include "mica/page.h"

#include "core/format.h"

namespace tessera::mica {

namespace {

// One oxide index reads both r.inputs and the cation array, so the two halves of a printed line
// always belong together. Each oxide template is 14 characters wide, which keeps the atom column
// aligned.
struct Line {
  Oxide oxide;
  std::string_view oxide_template;
  std::string_view atom_template;
};

// The oxide lines of each sheet, in printed order.
constexpr Line kTetrahedral[] = {
    {SIO2, "SIO2    ##.###", "           SI  ##.###"},
    {AL2O3, "AL2O3   ##.###", "           AL  ##.###"},
};
// No aluminium here: AL2O3 is printed once, in the tetrahedral table, and the octahedral share has
// its own line in page().
constexpr Line kOctahedral[] = {
    {TIO2, "TIO2    ##.###", "           TI  ##.###"}, {FE2O3, "FE2O3   ##.###", "           FE3 ##.###"},
    {FEO, "FEO     ##.###", "           FE2 ##.###"},  {LI2O, "LI2O    ##.###", "           LI  ##.###"},
    {MNO, "MNO     ##.###", "           MN  ##.###"},  {MGO, "MGO     ##.###", "           MG  ##.###"},
    {SNO2, "SNO2    ##.###", "           SN  ##.###"}, {ZNO, "ZNO     ##.###", "           ZN  ##.###"},
    {P2O5, "P2O5    ##.###", "           P   ##.###"}, {ZRO2, "ZRO2    ##.###", "           ZR  ##.###"},
    {CR2O3, "CR2O3   ##.###", "           CR  ##.###"}, {NIO, "NIO     ##.###", "           NI  ##.###"},
};
constexpr Line kInterlayer[] = {
    {CAO, "CAO     ##.###", "           CA  ##.###"}, {NA2O, "NA2O    ##.###", "           NA  ##.###"},
    {K2O, "K2O     ##.###", "           K   ##.###"}, {BAO, "BAO     ##.###", "           BA  ##.###"},
    {SRO, "SRO     ##.###", "           SR  ##.###"}, {RB2O, "RB2O    ##.###", "           RB  ##.###"},
    {CS2O, "CS2O    ##.###", "           CS  ##.###"},
};

// Keeps the order of the values, so value k lands in field k of the template.
template <class Values>
std::vector<Item> items_of(const Values& values) {
  std::vector<Item> items;
  for (float v : values) items.emplace_back(v);
  return items;
}

}  // namespace

std::vector<std::string> page(const Result& r, std::string_view sample_name) {
  const Cations& c = r.cations;
  const HalfCell& h = r.half;
  std::vector<std::string> out;
  // Generic because the three tables are arrays of different lengths. An SIO2 input of 38.31 gives
  // "SIO2    38.310", with the SI cation appended to the same line.
  auto pairs = [&](const auto& lines) {
    for (const Line& l : lines)
      out.push_back(format_using(l.oxide_template, {r.inputs[l.oxide]}) +
                    format_using(l.atom_template, {c.cation[l.oxide]}));
  };

  // "SAMPLE NO.: " fills 12 columns; the name starts in the next print zone, column 15.
  out.push_back("SAMPLE NO.:   " + std::string(sample_name));
  out.emplace_back();
  // The page has always said 24 here, though the basis is 22 oxygens.
  out.emplace_back("NUMBER OF OXYGENS=24 ");
  out.emplace_back();
  out.push_back(std::string("    OXIDES:       ") + "     FORMULA ATOMS:");
  out.emplace_back();

  // The labels are crossed on the page: "AL6" is the tetrahedral and "AL4"
  // the octahedral aluminium, as users of the printed pages know them.
  out.emplace_back("                    TETRAHEDRAL CATIONS");
  pairs(kTetrahedral);
  out.push_back(format_using("                         AL6 ##.###", {c.al_iv}));
  out.emplace_back();
  out.emplace_back("                    OCTAHEDRAL CATIONS");
  out.push_back(format_using("                         AL4 ##.###", {c.al_vi}));
  pairs(kOctahedral);
  out.emplace_back();
  out.emplace_back("                    INTERLAYER CATIONS");
  pairs(kInterlayer);
  out.emplace_back();

  out.push_back(format_using("H2O     ##.###", {r.inputs[H2O]}));
  out.push_back(format_using("F       ##.###", {r.inputs[F]}));
  out.push_back(format_using("CL      ##.###", {r.inputs[CL]}));
  out.emplace_back();
  // Three digits before the point make room for totals of 100 and more; one blank less after the
  // label keeps the decimal points in line with the rows above.
  out.push_back(format_using("TOTAL  ###.###", {c.total}));
  out.push_back(format_using("TOTALa ###.###", {c.total_a}));
  out.emplace_back();

  out.emplace_back("                            HALF-CELL STATISTICS     ");
  // The minus is literal text in the template, so the field takes the charge as a positive number:
  // 1.2 prints as "- 1.2000".
  out.push_back(format_using("TETRAHEDRAL OCCUPANCY ##.####   ", {h.tetrahedral_occupancy}) +
                format_using("CHARGE ON TETRAHEDRAL LAYER = -##.####", {h.tetrahedral_charge}));
  out.push_back(format_using("OCTAHEDRAL OCCUPANCY  ##.####  ", {h.octahedral_occupancy}) +
                format_using(" CHARGE ON OCTAHEDRAL LAYER  =  ##.####", {h.octahedral_charge}));
  out.push_back(format_using("INTERLAYER OCCUPANCY  ##.####  ", {h.interlayer_occupancy}) +
                format_using(" COMPOSITE LAYER CHARGE =       ##.####", {h.composite_charge}));
  out.push_back(format_using("                                INTERLAYER CATIONIC CHARGE =   ##.####",
                             {h.interlayer_charge}));
  out.emplace_back();

  // The ratio is dereferenced only when present. Either branch pushes one line, so the page length
  // stays the same.
  if (h.li_al_ratio)
    out.push_back(format_using("LI-OCTAHEDRAL ALUMINUM REPLACEMENT RATIO  =  ##.##", {*h.li_al_ratio}));
  else
    out.emplace_back(
        "IMPOSSIBLE TO COMPUTE LI-AL OCTAHEDRAL REPLACEMENT RATIO--OCTAHEDRAL  SITE CONTAINS MORE THAN 2 (HALF "
        "CELL) CATIONS");
  out.emplace_back();

  out.emplace_back("                       STRUCTURAL FORMULA (HALF-CELL)");
  out.emplace_back("(AL4    ,TI     ,FE3     ,FE2     ,MG     ,MN     ,LI     ,ZN     ,SN    )");
  // Nine fields filled by position: octahedral_formula must give its values in the order of the
  // labels above, which is not that of kOctahedral.
  out.push_back(format_using("   #.###   #.###    #.###    #.###   #.###   #.###   #.###   #.###   #.###",
                             items_of(octahedral_formula(c))));
  out.emplace_back();
  out.emplace_back("(SI   ,AL6    )O (OH,F,CL) (K    ,NA    ,CA/2  ,RB    ,CS     ,BA/2  ,SR/2   )");
  // Eleven values by position; the third and fourth, for O and (OH,F,CL), go through fields
  // without decimals.
  out.push_back(format_using("  #.###  #.###  ##        #  #.###  #.###  #.###  #.###  #.###    #.###  #.###",
                             items_of(layer_formula(c))));
  return out;
}

}  // namespace tessera::mica

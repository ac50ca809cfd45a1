/*
 * Turns a finished Result into fixed-width printer lines without recomputing any value. The
 * formula block walks kLines in Oxide order, while the end-member block walks the work table in
 * row:: order, where TIO2 comes before AL2O3 and FEO before FE2O3, so an index of one must not be
 * used in the other. Columns line up only through the character counts of the templates given to
 * format_using. No state is kept between calls.
 */
#include "garnet/page.h"

#include "core/format.h"

namespace tessera::garnet {

namespace {

struct Line {
  Oxide oxide;
  std::string_view oxide_template;
  std::string_view label;  // cation label, 4 characters
};
// The formula block's lines, in printed order.
constexpr Line kLines[] = {
    {SIO2, "SIO2    ##.###", "SI  "},  {AL2O3, "AL2O3   ##.###", "AL  "}, {TIO2, "TIO2    ##.###", "TI  "},
    {CR2O3, "CR2O3   ##.###", "CR  "}, {FE2O3, "FE2O3   ##.###", "FE3 "}, {FEO, "FEO     ##.###", "FE2 "},
    {MNO, "MNO     ##.###", "MN  "},   {MGO, "MGO     ##.###", "MG  "},   {CAO, "CAO     ##.###", "CA  "},
};

// The end-member work table's oxide rows, in printed order.
constexpr std::string_view kRowLabels[] = {"SIO2 ", "TIO2 ", "AL2O3", "CR2O3", "FEO  ", "FE2O3",
                                           "MNO  ", "MGO  ", "CAO  "};
// Nine numeric fields follow the label, for WEIGHT through SUM in column:: order; the last is
// wider for SUM.
constexpr std::string_view kTableRow =
    "\\   \\ ###.##  #.####  #.####  #.####  #.####  #.####  #.####  #.####  ###.####";

}  // namespace

std::vector<std::string> page(const Result& r, std::string_view sample_name) {
  std::vector<std::string> out;
  // True for every outcome but kNotComputed, so a site excess, a reset or a stopped refinement
  // also gets the computed column.
  const bool iron = r.iron_computed();
  if (std::string_view m = message(r.iron); !m.empty()) out.emplace_back(m);

  out.push_back("SAMPLE NO.: " + std::string(sample_name));
  out.emplace_back("NUMBER OF OXYGENS=12 ");
  out.emplace_back();
  out.push_back(std::string("INITIAL OXIDES:") + (iron ? "  COMPUTED OXIDES:" : "") + "   FORMULA ATOMS:");
  out.emplace_back();
  for (const Line& l : kLines) {
    const float cation = r.formula.cations[l.oxide];
    std::string s = format_using(l.oxide_template, {r.analysed[l.oxide]});
    const std::string atom = std::string(l.label) + "##.###";
    // Both branches put the cation label at the same column: 7 blanks, 6 digits' width and 10
    // blanks here equal the 23 blanks of the other branch.
    if (iron && (l.oxide == FE2O3 || l.oxide == FEO)) {
      s += format_using("       ##.###", {r.current[l.oxide]});
      s += format_using("          " + atom, {cation});
    } else {
      s += format_using("                       " + atom, {cation});
    }
    out.push_back(s);
  }
  // The second total is printed even with the iron as analysed, when it equals the first.
  out.push_back(format_using("TOTAL  ###.###", {r.analysed_total}) + format_using("      ###.###", {r.current_total}) +
                format_using("              ##.###", {r.formula.sum}));
  out.emplace_back();
  out.emplace_back();
  out.emplace_back();
  // A line of nine blanks, not an empty one.
  out.emplace_back(9, ' ');

  out.emplace_back("                   GARNET END-MEMBER CALCULATION");
  out.emplace_back("OXIDE  WT %   MOL WT   Uvar    Andr   Pyrope  Spes    Gros    Alm     SUM");
  out.emplace_back();
  for (int k = row::SIO2; k <= row::CAO; ++k) {
    std::vector<Item> items{std::string(kRowLabels[k])};
    // Stops at ALMANDINE, so the SUM field gets no value in the oxide rows; only the Z row below
    // fills it.
    for (int c = column::WEIGHT; c <= column::ALMANDINE; ++c) items.emplace_back(r.table[k][c]);
    out.push_back(format_using(kTableRow, items));
  }
  out.emplace_back();
  {
    std::vector<Item> items{std::string(" Z   ")};
    for (int c = column::WEIGHT; c <= column::SUM; ++c) items.emplace_back(r.table[row::TOTAL][c]);
    out.push_back(format_using(kTableRow, items));
  }
  out.emplace_back();
  {
    std::vector<Item> items{std::string("END MEMBER PERCENTS:  ")};
    // Starts at UVAROVITE because percentages exist only for the end members and their sum.
    for (int c = column::UVAROVITE; c <= column::SUM; ++c) items.emplace_back(r.table[row::PERCENT][c]);
    out.push_back(format_using("\\                   \\##.##   ##.##   ##.##   ##.##   ##.##   ##.##   ###.##", items));
  }
  return out;
}

}  // namespace tessera::garnet

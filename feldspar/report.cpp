/*
 * Turns one computed feldspar pair into the text of its printed report, and puts the sample name
 * in front of a failure's detail. Each table row comes from a picture string filled with
 * plagioclase values first and potassium feldspar values second, so pictures, headings and
 * argument lists must change together. Nothing is computed or printed here; the caller sends the
 * lines on and ends the page.
 */
#include "feldspar/report.h"

#include "core/format.h"

namespace tessera::feldspar {

namespace {

constexpr std::string_view kStars = "*******************************************************************************";
constexpr std::string_view kTildes = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";
constexpr std::string_view kRule = "----------------------          ----------------------";
// Each backslash is doubled by C++ escaping, so the element field is two characters wide in the
// text. The potassium half starts in column 33, as in the headings and the rule.
constexpr std::string_view kOxideLine = "\\\\    ###.##    #.###           \\\\    ###.##    #.###";
constexpr std::string_view kLargeCations = "\\       \\       #.###                           #.###";
constexpr std::string_view kFramework = "Z=SI+AL+FE=    ##.###                          ##.###";
constexpr std::string_view kPercent = "\\     \\        ##.##                            ##.##";
constexpr std::string_view kFractions = "   #.###   #.###   #.###";

std::string fractions(const Fractions& f) { return format_using(kFractions, {f.an, f.ab, f.or_}); }

}  // namespace

// Comes to 23 lines plus one per oxide, and one more for a poor fit; two reports share a printer
// page, so added lines count twice.
std::vector<std::string> report_lines(std::string_view sample_name, const Pair& p, float kbar, const Temperatures& t) {
  const Formula& a = p.plagioclase;
  const Formula& k = p.potassium;
  std::vector<std::string> out;
  out.emplace_back(kStars);
  out.push_back("SAMPLE " + std::string(sample_name));
  out.emplace_back("PLAGIOCLASE FSP.                POTASSIUM FSP.");
  out.emplace_back("EL    OX.WT.%   FORM.           EL    OX.WT.%   FORM.");
  out.emplace_back(kRule);
  for (int i = 0; i < kOxides; ++i) {
    const std::string el(kTable[i].element);
    out.push_back(format_using(kOxideLine, {el, a.oxides[i], a.cations[i], el, k.oxides[i], k.cations[i]}));
  }
  out.emplace_back(kRule);
  // The blank label lets the totals reuse the oxide picture and line up under their columns.
  out.push_back(format_using(kOxideLine, {"   ", a.oxide_sum, a.cation_sum, "   ", k.oxide_sum, k.cation_sum}));
  out.push_back(format_using(kLargeCations, {"X=SUM ALK=", a.x, k.x}));
  out.push_back(format_using(kFramework, {a.z, k.z}));
  const std::pair<const char*, float EndMembers::*> members[] = {
      {"%AN", &EndMembers::an}, {"%AB", &EndMembers::ab}, {"%OR", &EndMembers::or_}, {"%CS", &EndMembers::cs}};
  for (const auto& [label, member] : members)
    out.push_back(format_using(kPercent, {label, a.percent.*member, k.percent.*member}));
  out.emplace_back(kTildes);
  out.push_back("TEMPERATURES CALCULATED FOR PRESSURE=" + format_using("##", {kbar}) + " KBAR");
  out.push_back("PRICE(1985) EQ. 28 GENERAL MODEL : TEMP.=" + format_using("####.#", {t.price}));
  out.push_back("HASELTON ET AL(1983) EQ. 5       : TEMP.=" + format_using("####.#", {t.haselton}));
  out.push_back("WHITNEY AND STORMER   SANIDINE   : TEMP.=" + format_using("####.#", {t.whitney}));
  const SearchResult& s = t.ternary;
  // Without a composition the sum is still 10000 and the fractions 0, so the lines below print
  // zeros and the warning follows, since 10000 exceeds 80.
  if (s.found)
    out.push_back("FUHRMAN AND LINDSLEY (1988) MEAN : TEMP.=" + format_using("####.#", {s.mean}) +
                  "  SUM OF DIFFERENCES=" + format_using("###.#", {s.sum}));
  else
    out.emplace_back("FUHRMAN AND LINDSLEY (1988) MEAN : NO COMPOSITION FOUND WITH A SUM OF DIFFERENCES BELOW 10000");
  out.emplace_back("FINAL FUHRMAN AND LINSLEY MOLE FRACTIONS:    AN      AB      OR");
  out.push_back("                             PLAGIOCLASE" + fractions(s.fractions.plagioclase));
  out.push_back("                      POTASSIUM FELDSPAR" + fractions(s.fractions.potassium));
  if (s.poor_fit()) out.emplace_back("FAILED TO CONVERGE WITHIN TOLERANCE-TREAT RESULT WITH SUSPICION");
  out.emplace_back(kStars);
  return out;
}

// Trailing blanks go, so "AB  " with detail "x" gives "SAMPLE AB: x"; an all-blank name leaves
// "SAMPLE : x".
std::string failure_detail(std::string_view sample_name, std::string_view detail) {
  std::string name(sample_name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "SAMPLE " + name + ": " + std::string(detail);
}

}  // namespace tessera::feldspar

/*
 * Composes the text of the printed iron table and the parameters for storing its records, while
 * printing and storing are left to the caller. The rule of the run picks the first and third
 * header lines, and the column line is shared. A table line is the sample name followed by numbers
 * set into fixed templates, so headings and values line up only while their widths agree.
 */
#include "ironox/page.h"

#include "core/format.h"

namespace tessera::ironox {

namespace {

constexpr std::string_view kTiHeading =
    "SAMPLE NO.       ANALYZED TOTAL     ANALYZED    COMPUTED    TOTALa        COMPUTED USING TIO2 + 1.5 CRITERION     "
    "      K     TI";
constexpr std::string_view kRatioHeading =
    "SAMPLE NO.       ANALYZED TOTAL     ANALYZED    COMPUTED    TOTALa      COMPUTED USING MOLECULAR FEO/FEOT=";
constexpr std::string_view kRatioHeadingEnd = "          K     TI";
constexpr std::string_view kColumns =
    "                 IRON AS FE2O3         FEO        FE2O3                       FEO            FE2O3          "
    "TOTALa     PPM    PPM";
constexpr std::string_view kTiRule =
    "-----------      ------------------------------------------------    "
    "---------------------------------------------    -----  -----";
constexpr std::string_view kRatioRule =
    "-----------      ------------------------------------------------    -------------------------------------------- "
    "    -----  -----";

// A table line; with a flagged analysed FeO the flag text stands in the
// analysed FeO field, between three templates.
constexpr std::string_view kLine =
    "        ##.##            ##.##        ##.##    ###.##           ##.##           ##.##          ###.##     #####  "
    "#####";
// With a flag text of three characters the flagged pieces add up to the width of kLine: 27 columns
// plus "BDL" end at column 30, where the analysed FeO field of kLine ends too. A change of spacing
// in kLine has to be repeated here.
constexpr std::string_view kFlaggedIron = "        ##.##              ";
constexpr std::string_view kFlaggedComputed = "        ##.##    ###.##          ";
constexpr std::string_view kFlaggedRule = " ##.##           ##.##          ###.##     #####  #####";

}  // namespace

std::vector<std::string> table_header(const Settings& s) {
  // The heading rounds the ratio to two decimals, so 0.855 shows as 0.86.
  if (s.rule == Rule::kRatio)
    return {std::string(kRatioHeading) + format_using("#.##", {s.ratio}) + std::string(kRatioHeadingEnd),
            std::string(kColumns), std::string(kRatioRule)};
  return {std::string(kTiHeading), std::string(kColumns), std::string(kTiRule)};
}

std::string table_line(std::string_view name, const Result& r) {
  // The name is not padded here; a length other than 12 shifts the columns after it.
  std::string line(name);
  if (r.flag.empty())
    return line + format_using(kLine, {r.total_iron, r.analysed_feo, r.computed_fe2o3, r.analysed_total, r.feo, r.fe2o3,
                                       r.total, r.k_ppm, r.ti_ppm});
  return line + format_using(kFlaggedIron, {r.total_iron}) + std::string(r.flag) +
         format_using(kFlaggedComputed, {r.computed_fe2o3, r.analysed_total}) +
         format_using(kFlaggedRule, {r.feo, r.fe2o3, r.total, r.k_ppm, r.ti_ppm});
}

// Only recalculate_only alters the result; the rule and normalizing do not.
StoreParameters store_parameters(const Settings& s) {
  return StoreParameters{.code = "WRM",
                         .row25_prefix = s.recalculate_only ? " Default majors file NORMALIZED 100% ANHYDROUS: "
                                                            : " Default majors file with MODIFIED IRON VALUES: ",
                         .row25_suffix = " ",
                         .centring_width = 34,
                         .prompt = "NEW MAJORS  file"};
}

}  // namespace tessera::ironox

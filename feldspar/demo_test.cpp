// The feldspar files of the demo drive, read as the batch loop reads them:
// their code lines name the columns the computation binds by label.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "feldspar/report.h"
#include "core/codes.h"
#include "core/datafile.h"
#include "core/format.h"

namespace tessera::feldspar {
namespace {

std::string sample(const std::string& name) {
  std::ifstream in(std::string(TESSERA_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<CurrentAnalysis> analyses(const std::string& file) {
  const std::vector<std::string> codes = parse_code_file(sample("CODES"));
  std::vector<CurrentAnalysis> out;
  for (const AnalysisRecord& rec : read_analyses(sample(file))) {
    CurrentAnalysis a;
    a.code = rec.code;
    a.name = rec.name;
    a.labels = lookup_code(codes, rec.code).value();
    for (std::size_t k = 0; k < a.labels.size(); ++k) a.values.push_back(rec.value(static_cast<int>(k)));
    out.push_back(a);
  }
  return out;
}

TEST(FeldsparDemo, SingleFeldsparsStoreTheirOwnEndMembers) {
  const std::vector<CurrentAnalysis> all = analyses("FELDSPAR.DAT");
  ASSERT_EQ(all.size(), 3u);
  std::vector<std::string> stored;
  for (const CurrentAnalysis& a : all) {
    const std::array<float, 4> v = stored_values(pair_of(a));
    stored.push_back(format_using("###.## ###.## ###.## ###.##", {v[0], v[1], v[2], v[3]}));
  }
  // %AB %OR %AN %CS of the plagioclase, the anorthoclase and the microcline.
  EXPECT_EQ(stored, (std::vector<std::string>{" 31.06   1.07  67.87   0.00", " 82.12  13.64   4.24   0.00",
                                              " 11.53  88.37   0.10   0.00"}));
  // The FEM records read back by label.
  EXPECT_EQ(lookup_code(parse_code_file(sample("CODES")), std::string(kStoreCode)).value(),
            (std::vector<std::string>{"%AB  ", "%OR  ", "%AN  ", "%CS  "}));
}

TEST(FeldsparDemo, PairsGiveTheirTemperatures) {
  const std::vector<CurrentAnalysis> all = analyses("FSPPAIRS.DAT");
  ASSERT_EQ(all.size(), 7u);
  // G4, run at 800 C and 1 kbar.
  const CurrentAnalysis& g4 = all[3];
  EXPECT_EQ(g4.name, "G4 800C 1KB ");
  const Temperatures t = thermometry(pair_of(g4), pressure_in_bar(1));
  EXPECT_EQ(format_using("####.#", {t.ternary.mean}), " 794.5");
  EXPECT_EQ(format_using("####.#", {t.price}), " 862.4");
  // Every pair has its report.
  for (const CurrentAnalysis& a : all) {
    const Pair p = pair_of(a);
    EXPECT_FALSE(report_lines(a.name, p, 1, thermometry(p, pressure_in_bar(1))).empty()) << a.name;
  }
}

}  // namespace
}  // namespace tessera::feldspar

// Whole runs of the garnet program, headless, as a user meets it: the two
// questions, the printed pages, the "GEM" target file read back by label,
// and a failing batch that ends in the common error handler.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/datafile.h"
#include "garnet/garnet.h"
#include "garnet/page.h"
#include "garnet/program.h"
#include "tests/harness.h"

namespace tessera::garnet {
namespace {

using testing::count_of;
using testing::Harness;
using testing::row_of;

// The columns of code GAR on the demo drive: SIO2 TIO2 AL2O3 CR2O3 FE2O3 FEO MNO MGO CAO.
std::vector<float> gar_columns(const Oxides& o) {
  return {o[SIO2], o[TIO2], o[AL2O3], o[CR2O3], o[FE2O3], o[FEO], o[MNO], o[MGO], o[CAO]};
}

// Smithsonian microbeam standards (NMNH preferred compositions), formula order.
constexpr Oxides kPyrope = {41.46f, 23.73f, 0.47f, 0, 0, 10.68f, 0.28f, 18.51f, 5.17f};         // NMNH 143968
constexpr Oxides kGrossular = {39.47f, 22.27f, 0.39f, 0, 2.77f, 13.76f, 0.59f, 6.55f, 14.39f};  // NMNH 87375

const char* kIronQuestion = "     DO YOU WANT TO COMPUTE STOCHIOMETRIC FE2 AND FE3 FROM THE DATA? (Y/N)";
const char* kStoreQuestion = "       Do you want to store computed garnet end member components? (Y/N)";
const char* kStandBy = "                               COMPUTING - STAND BY";

// What the printer receives for one analysis: its page, then a form feed.
std::string printed(const Oxides& o, bool iron, const std::string& name) { return testing::page_bytes(page(compute(o, iron), name)); }

class Kvpyrals : public ::testing::Test {
 protected:
  void SetUp() override { h.use_sample("CODES"); }
  testing::RunResult run(const std::string& keys) { return h.run(program_info(), keys); }
  std::vector<CurrentAnalysis> read_back(const std::string& file) const { return h.read_back(file); }
  Harness h;
};

TEST_F(Kvpyrals, IronComputedAndEndMembersStoredUnderTheDefaultTarget) {
  h.write("ROCKS.DAT", write_analyses({make_record("GAR", "PYROPE", gar_columns(kPyrope)),
                                       make_record("GAR", "GROSSULAR", gar_columns(kGrossular))}));
  auto r = run("RYY" "ROCKS.DAT<ENTER>B<ENTER>YY " "<ENTER><ENTER>" "<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps, 0);
  const std::string questions = r.first_showing(kStoreQuestion);
  EXPECT_EQ(row_of(questions, 1), kIronQuestion);
  EXPECT_EQ(row_of(questions, 3), kStoreQuestion);

  // One page per analysis, the refinement's message first on its page.
  EXPECT_EQ(r.printer, printed(kPyrope, true, "PYROPE      ") + printed(kGrossular, true, "GROSSULAR   "));
  const std::vector<std::string> lines = testing::printer_lines(r.printer);
  // The pyrope's Fe2O3 of the hand computation, AlVI taken from each pass.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "FE2O3    0.000        0.273          FE3  0.015"), lines.end());
  const auto second = std::find(lines.begin(), lines.end(), "\f");
  ASSERT_NE(second, lines.end());
  EXPECT_EQ(*(second + 1), "COMPUTED FE2O3 IS LESS THAN .009");
  EXPECT_EQ(*(second + 2), "SAMPLE NO.: GROSSULAR   ");

  // The target dialogue, under the last analysis's lines moved up by two.
  const std::string target = r.first_showing("END MEMBER FILE?");
  EXPECT_EQ(row_of(target, 8), std::string(26, ' ') + "Processing analysis: GROSSULAR");
  EXPECT_EQ(row_of(target, 9), kStandBy);
  EXPECT_EQ(row_of(target, 23), "             END MEMBER FILE?");
  // (80 - 11 - 26) / 2 = 21.5 gives column 22.
  EXPECT_EQ(row_of(target, 25), std::string(21, ' ') + " Default Target File: B:ROCKS.GEM");

  const std::vector<CurrentAnalysis> back = read_back("ROCKS.GEM");
  ASSERT_EQ(back.size(), 2u);
  const std::pair<Oxides, const char*> analyses[] = {{kPyrope, "PYROPE      "}, {kGrossular, "GROSSULAR   "}};
  const char* labels[] = {"%UVA ", "%AND ", "%PYR ", "%SPE ", "%GRO ", "%ALM ", "ZERO "};
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].code, "GEM");
    EXPECT_EQ(back[i].name, analyses[i].second);
    const std::vector<float> expected = stored_values(compute(analyses[i].first, true));
    ASSERT_EQ(back[i].labels.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(back[i].value_of(labels[k]), expected[k]) << labels[k];
  }
  EXPECT_EQ(back[0].value_of("%PYR "), 66.5363235f);
}

TEST_F(Kvpyrals, IronAsAnalysedAndTheBareDefaultTarget) {
  h.write("GARNETS", write_analyses({make_record("GAR", "GROSSULAR", gar_columns(kGrossular))}));
  // A key other than Y, y, N and n beeps and is ignored; lower-case n takes
  // the iron as analysed.  The data file name has no ".": the default
  // target is the bare code on the data file's drive.
  auto r = run("RX<CAPSLOCK>n<CAPSLOCK>Y" "GARNETS<ENTER>A<ENTER>YY" "<ENTER><ENTER>" "<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps, 1);
  EXPECT_EQ(r.screens_with("COMPUTING - STAND BY"), 0);
  EXPECT_EQ(r.printer, printed(kGrossular, false, "GROSSULAR   "));
  EXPECT_EQ(r.printer.find("COMPUTED OXIDES"), std::string::npos);
  EXPECT_NE(r.printer.find("\r\nTOTAL  100.190      100.190               "), std::string::npos);

  // (80 - 9 - 26) / 2 = 22.5 gives column 22.
  EXPECT_EQ(row_of(r.first_showing("END MEMBER FILE?"), 25), std::string(21, ' ') + " Default Target File: A:GEM");
  const std::vector<CurrentAnalysis> back = read_back("GEM");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].values, stored_values(compute(kGrossular, false)));

  // Without storing there is no target dialogue.
  h.write("GEM", "");
  auto no = run("RNN" "GARNETS<ENTER>A<ENTER>YY" "<ESC>");
  EXPECT_EQ(no.status, 0);
  EXPECT_EQ(no.printer, printed(kGrossular, false, "GROSSULAR   "));
  EXPECT_EQ(no.screens_with("END MEMBER FILE?"), 0);
  EXPECT_EQ(h.read("GEM"), "");
}

TEST_F(Kvpyrals, FailureNamesTheAnalysisAndStoresNothing) {
  Oxides no_si = kGrossular;
  no_si[SIO2] = 0;
  h.write("ROCKS.DAT", write_analyses({make_record("GAR", "PYROPE", gar_columns(kPyrope)),
                                       make_record("GAR", "NO SILICA", gar_columns(no_si)),
                                       make_record("GAR", "NEVER", gar_columns(kPyrope))}));
  auto r = run("RYYROCKS.DAT<ENTER>B<ENTER>YY " " " "<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.printer, printed(kPyrope, true, "PYROPE      "));
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   11");
  EXPECT_NE(row_of(e, 8).find("NO SILICA (record 2): SIO2 is 0, so Fe2O3 cannot be estimated"), std::string::npos);
  EXPECT_EQ(r.screens_with("END MEMBER FILE?"), 0);
  EXPECT_FALSE(h.exists("ROCKS.GEM"));
}

TEST_F(Kvpyrals, RealBinaryOnTheDemoDrive) {
  h.use_sample("GARNETS.DAT");
  auto r = h.run_binary("kvpyrals", "RYYgarnets.dat<ENTER>a<ENTER>YY <ENTER><ENTER><ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  EXPECT_EQ(r.printer.rfind("SAMPLE NO.: PYROPE      \r\n", 0), 0u);
  EXPECT_EQ(row_of(r.screens.front(), 1), std::string(31, ' ') + "PROGRAM: KVPYRALS");
  const std::vector<CurrentAnalysis> back = read_back("GARNETS.GEM");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].name, "GROSSULAR   ");
  EXPECT_EQ(back[1].value_of("%GRO "), stored_values(compute(kGrossular, true))[4]);
}

}  // namespace
}  // namespace tessera::garnet

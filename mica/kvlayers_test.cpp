// Whole runs of the mica program, headless, as a user meets it: the store
// question, the printed pages, the "CAT" target file read back by label, and
// a failing batch that ends in the common error handler.
#include <gtest/gtest.h>

#include <initializer_list>

#include "core/datafile.h"
#include "mica/mica.h"
#include "mica/page.h"
#include "mica/program.h"
#include "tests/harness.h"

namespace tessera::mica {
namespace {

using testing::count_of;
using testing::Harness;
using testing::row_of;

// The columns of code MIC on the demo drive.
constexpr Oxide kMicColumns[] = {SIO2, TIO2, AL2O3, FEO, MGO, K2O, H2O};

Inputs inputs(std::initializer_list<float> mic) {
  Inputs in{};
  auto v = mic.begin();
  for (Oxide o : kMicColumns) in[o] = *v++;
  return in;
}
std::vector<float> mic_columns(const Inputs& in) {
  std::vector<float> v;
  for (Oxide o : kMicColumns) v.push_back(in[o]);
  return v;
}

// Vendor values of a commercial microprobe mount: octahedral sheet over full.
const Inputs kBiotite = inputs({38.31f, 1.57f, 15.98f, 10.03f, 19.67f, 10.06f, 3.85f});
// A muscovite: Si below 8 and Al above 8 - Si.
const Inputs kMuscovite = inputs({46.0f, 0.3f, 35.0f, 1.5f, 0.8f, 10.5f, 4.4f});

const char* kStoreQuestion = "                   DO YOU WANT TO STORE COMPUTED CATIONS?(Y/N)";

// What the printer receives for one analysis: its page, then a form feed.
std::string printed(const Inputs& in, const std::string& name) { return testing::page_bytes(page(compute(in), name)); }

class Kvlayers : public ::testing::Test {
 protected:
  void SetUp() override { h.use_sample("CODES"); }
  testing::RunResult run(const std::string& keys) { return h.run(program_info(), keys); }
  std::vector<CurrentAnalysis> read_back(const std::string& file) const { return h.read_back(file); }
  Harness h;
};

TEST_F(Kvlayers, CationsStoredUnderTheDefaultTarget) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIC", "BIOTITE", mic_columns(kBiotite)),
                                       make_record("MIC", "MUSCOVITE", mic_columns(kMuscovite))}));
  auto r = run("RY" "ROCKS.DAT<ENTER>B<ENTER>YY " "<ENTER><ENTER>" "<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(row_of(r.first_showing(kStoreQuestion), 2), kStoreQuestion);

  EXPECT_EQ(r.printer, printed(kBiotite, "BIOTITE     ") + printed(kMuscovite, "MUSCOVITE   "));
  const std::string first = r.printer.substr(0, r.printer.find('\f'));
  EXPECT_NE(first.find("\r\nSIO2    38.310           SI   5.568\r\n"), std::string::npos);
  EXPECT_NE(first.find("\r\nIMPOSSIBLE TO COMPUTE LI-AL"), std::string::npos);

  const std::string target = r.first_showing("CATION FILE?");
  EXPECT_EQ(row_of(target, 23), "             CATION FILE?");
  // (80 - 11 - 26) / 2 = 21.5 gives column 22.
  EXPECT_EQ(row_of(target, 25), std::string(21, ' ') + " Default Target File: B:ROCKS.CAT");

  const std::vector<CurrentAnalysis> back = read_back("ROCKS.CAT");
  ASSERT_EQ(back.size(), 2u);
  const std::pair<Inputs, const char*> analyses[] = {{kBiotite, "BIOTITE     "}, {kMuscovite, "MUSCOVITE   "}};
  const char* labels[] = {"SI   ", "AL   ", "ALVI ", "TI   ", "FE3  ", "FE2  ",
                          "LI   ", "MN   ", "MG   ", "SN   ", "ZN   ", "NA   "};
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].code, "CAT");
    EXPECT_EQ(back[i].name, analyses[i].second);
    const Result c = compute(analyses[i].first);
    const std::vector<float> expected = stored_values(c);
    ASSERT_EQ(back[i].labels.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(back[i].value_of(labels[k]), expected[k]) << labels[k];
    EXPECT_EQ(back[i].value_of("ALVI "), c.cations.al_vi);
  }
}

TEST_F(Kvlayers, StoringOnRequestAndTheBareDefaultTarget) {
  h.write("MICAS", write_analyses({make_record("MIC", "BIOTITE", mic_columns(kBiotite))}));
  // "N": pages only, no target dialogue, no file.
  auto no = run("RN" "MICAS<ENTER>A<ENTER>YY" "<ESC>");
  EXPECT_EQ(no.status, 0);
  EXPECT_EQ(no.printer, printed(kBiotite, "BIOTITE     "));
  EXPECT_EQ(no.screens_with("CATION FILE?"), 0);
  EXPECT_FALSE(h.exists("CAT"));

  // "Y" with a data file name without ".": the default target is the bare
  // code on the data file's drive.
  auto yes = run("RY" "MICAS<ENTER>A<ENTER>YY" "<ENTER><ENTER>" "<ESC>");
  EXPECT_EQ(yes.status, 0);
  // (80 - 7 - 26) / 2 = 23.5 gives column 24.
  EXPECT_EQ(row_of(yes.first_showing("CATION FILE?"), 25), std::string(23, ' ') + " Default Target File: A:CAT");
  const std::vector<CurrentAnalysis> back = read_back("CAT");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].values, stored_values(compute(kBiotite)));
}

TEST_F(Kvlayers, FailureNamesTheAnalysisAndStoresNothing) {
  h.write("ROCKS.DAT", write_analyses({make_record("MIC", "BIOTITE", mic_columns(kBiotite)),
                                       make_record("MIC", "WATER ONLY", {0, 0, 0, 0, 0, 0, 4.0f}),
                                       make_record("MIC", "NEVER", mic_columns(kBiotite))}));
  auto r = run("RYROCKS.DAT<ENTER>B<ENTER>YY " " " "<ESC>");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.printer, printed(kBiotite, "BIOTITE     "));
  const std::string e = r.first_showing("Hit any key to return to main menu!");
  EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + "Error   11");
  EXPECT_NE(row_of(e, 8).find("WATER ONLY (record 2): none of the 21 oxides is given"), std::string::npos);
  EXPECT_EQ(r.screens_with("CATION FILE?"), 0);
  EXPECT_FALSE(h.exists("ROCKS.CAT"));
}

TEST_F(Kvlayers, RealBinaryOnTheDemoDrive) {
  h.use_sample("MICAS.DAT");
  auto r = h.run_binary("kvlayers", "RYmicas.dat<ENTER>a<ENTER>YY <ENTER><ENTER><ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(count_of(r.printer, '\f'), 2);
  EXPECT_EQ(r.printer.rfind("SAMPLE NO.:   BIOTITE     \r\n", 0), 0u);
  EXPECT_EQ(row_of(r.screens.front(), 1), std::string(31, ' ') + "PROGRAM: KVLAYERS");
  const std::vector<CurrentAnalysis> back = read_back("MICAS.CAT");
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].name, "BIOTITE     ");
  EXPECT_EQ(back[0].value_of("SI   "), compute(kBiotite).cations.cation[SIO2]);
}

}  // namespace
}  // namespace tessera::mica

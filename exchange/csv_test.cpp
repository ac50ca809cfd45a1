// CSV out and back: the header and cells of an export, the round trip of
// every demo file, the faults of a bad list, and every truncation of a small
// list either read or refused with its line, never anything else.
#include "exchange/csv.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "framework/codes.h"
#include "framework/mbf.h"
#include "tests/harness.h"

namespace tessera::exchange {
namespace {

const std::vector<std::string> kCodes = {"MINSIO2 MGO  FEO  ", "REE*LA  *CE  FEO  FEO  "};

TEST(CsvExport, HeaderUnionMarkersAndQuoting) {
  const std::vector<AnalysisRecord> recs = {
      make_record("MIN", "OL, SAN \"C\"", {40.81f, 49.42f, kBelowDetection}),
      make_record("REE", "BCR-2", {25, kNotAnalysed, 1, 2}),
      make_record("MIN", "SHORT", {0.1f})};
  const std::string csv = export_csv(recs, kCodes, "X.DAT", "CODES");
  EXPECT_EQ(csv,
            "record,code,sample,SIO2,MGO,FEO,*LA,*CE,FEO\r\n"
            "1,MIN,\"OL, SAN \"\"C\"\"\",40.81,49.42,BDL,,,\r\n"
            "2,REE,BCR-2,,,1,25,NA,2\r\n"
            "3,MIN,SHORT,0.1,,,,,\r\n");
  try {
    export_csv({make_record("ZZZ", "X", {1})}, kCodes, "X.DAT", "CODES");
    FAIL() << "a code without a code line was exported";
  } catch (const CsvError& e) {
    EXPECT_STREQ(e.what(), "X.DAT: code \"ZZZ\" has no code line in CODES");
  }
}

TEST(CsvRoundTrip, EveryDemoFileComesBackByteForByte) {
  const std::filesystem::path samples = std::filesystem::path(TESSERA_SOURCE_DIR) / "samples";
  const std::vector<std::string> codes = parse_code_file(testing::slurp(samples / "CODES"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    if (entry.path().extension() != ".DAT") continue;
    const std::string image = testing::slurp(entry.path());
    const std::vector<AnalysisRecord> recs = read_analyses(image);
    const std::string csv = export_csv(recs, codes, entry.path().filename(), "CODES");
    const Imported back = import_csv(csv, "X.CSV", "", codes);
    EXPECT_TRUE(back.new_code_lines.empty()) << entry.path();
    ASSERT_EQ(back.records.size(), recs.size()) << entry.path();
    for (std::size_t i = 0; i < recs.size(); ++i) {
      EXPECT_EQ(back.records[i].code, recs[i].code);
      EXPECT_EQ(back.records[i].name, recs[i].name);
      EXPECT_EQ(back.records[i].values, recs[i].values) << entry.path() << " record " << i + 1;
    }
    ++files;
  }
  EXPECT_GE(files, 3);

  // Values that need all nine digits, the ends of the range and the markers.
  const std::vector<std::string> five = {"AWKA    B    C    D    E    "};
  const std::vector<AnalysisRecord> awkward = {
      make_record("AWK", "AWKWARD", {1.0f / 3, 123456.79f, 1.7e38f, 1.2e-38f, -0.1f}),
      make_record("AWK", "MARKERS", {kBelowDetection, kNotAnalysed, 16777216.0f})};
  const Imported back = import_csv(export_csv(awkward, five, "A.DAT", "CODES"), "A.CSV", "", five);
  ASSERT_EQ(back.records.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(back.records[i].values, awkward[i].values) << i;
}

TEST(CsvImport, NewCodeGetsTheColumnsItsRowsFillAndZeroComesBackCanonical) {
  const Imported in = import_csv(
      "sample,SIO2,K2O,MGO\n\"A, B\",50.1,,0\nC,1E-30,,NA\n", "N.CSV", "NEW", {"MINSIO2 MGO  FEO  "});
  ASSERT_EQ(in.new_code_lines, std::vector<std::string>{"NEWSIO2 MGO  "});
  ASSERT_EQ(in.records.size(), 2u);
  EXPECT_EQ(in.records[0].name, "A, B        ");
  EXPECT_EQ(in.records[0].value(0), 50.1f);
  EXPECT_EQ(in.records[0].values.substr(4), std::string(4, '\0'));
  EXPECT_EQ(in.records[1].value(1), kNotAnalysed);
  EXPECT_EQ(code_file_with({"MINSIO2 "}, in.new_code_lines), "2\r\n\"MINSIO2 \"\r\n\"NEWSIO2 MGO  \"\r\n");
  // A known code is placed by its code line, whatever the column order.
  const Imported known = import_csv("code,sample,FEO,SIO2\nMIN,X,3,1\n", "K.CSV", "", kCodes);
  EXPECT_TRUE(known.new_code_lines.empty());
  EXPECT_EQ(known.records[0].value(0), 1);
  EXPECT_EQ(known.records[0].value(1), 0);
  EXPECT_EQ(known.records[0].value(2), 3);
}

TEST(CsvImport, FaultsNameTheFileTheLineAndTheFault) {
  std::string many = "sample";
  for (int i = 0; i < 51; ++i) many += ",C" + std::to_string(i);
  std::string rows = "sample,SIO2\n";
  for (int i = 0; i < 101; ++i) rows += "S,1\n";
  const struct {
    std::string csv;
    std::string message;
  } cases[] = {
      {"sample,SIO2\nA,1\nB\n", "B.CSV, line 3: 1 fields where the header has 2"},
      {"sample,SIO2\nA,1.2.3\n", "B.CSV, line 2: \"1.2.3\" under SIO2 is not a number"},
      {"sample,SIO2\nA,1e39\n", "B.CSV, line 2: \"1e39\" under SIO2 is not a number"},
      {"sample,SIO2\nA,0x10\n", "B.CSV, line 2: \"0x10\" under SIO2 is not a number"},
      {"sample,SIO2LONG\nA,1\n", "B.CSV, line 1: label \"SIO2LONG\" is longer than 5 characters"},
      {"sample,SIO2\n\"A,1\n", "B.CSV, line 2: a quoted field is not closed"},
      {"code,sample,SIO2\nMINX,A,1\n", "B.CSV, line 2: sample code \"MINX\" is longer than 3 characters"},
      {"code,sample,K2O\nMIN,A,1\n", "B.CSV, line 2: code MIN exists with other labels (no K2O)"},
      {many + "\n", "B.CSV, line 1: 51 value columns; a data file holds at most 50"},
      {rows, "B.CSV: 101 rows; a data file holds at most 100"},
      {"", "B.CSV: no header row"},
  };
  for (const auto& c : cases) {
    try {
      import_csv(c.csv, "B.CSV", "ABC", kCodes);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const CsvError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(CsvImport, EveryTruncationIsReadOrRefusedWithItsLine) {
  const std::string csv = "record,code,sample,SIO2,MGO\r\n1,MIN,\"OL \"\"1\"\"\",40.81,BDL\r\n2,MIN,OL 2,41,NA\r\n";
  for (std::size_t n = 0; n <= csv.size(); ++n) {
    try {
      const Imported in = import_csv(csv.substr(0, n), "T.CSV", "", kCodes);
      for (const AnalysisRecord& r : in.records) EXPECT_EQ(r.code, "MIN") << n;
    } catch (const CsvError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("T.CSV", 0), 0u) << n;
    }
  }
}

// The command as a user meets it: a bad list writes nothing and says one
// line; a good one writes the data file and the new code line.
TEST(CsvCommand, ImportWritesBothFilesOrNothing) {
  testing::Harness h;
  h.write("CODES", "1\r\n\"MINSIO2 MGO  \"\r\n");
  const std::string bin = std::string(TESSERA_BIN_DIR) + "/tessera-csv";
  auto status = [&](const std::string& cmd) { return h.command(cmd); };
  h.write("BAD.CSV", "sample,SIO2\nA,x\n");
  EXPECT_EQ(status(bin + " import BAD.CSV OUT.DAT NEW 2>err.txt"), 2);
  EXPECT_EQ(h.read("err.txt"), "tessera-csv: BAD.CSV, line 2: \"x\" under SIO2 is not a number\n");
  EXPECT_FALSE(h.exists("OUT.DAT"));

  h.write("GOOD.CSV", "sample,SIO2,K2O\nA,50,1\n");
  EXPECT_EQ(status(bin + " import GOOD.CSV OUT.DAT NEW"), 0);
  EXPECT_EQ(h.read("CODES"), "2\r\n\"MINSIO2 MGO  \"\r\n\"NEWSIO2 K2O  \"\r\n");
  EXPECT_EQ(status(bin + " export OUT.DAT >out.csv"), 0);
  EXPECT_EQ(h.read("out.csv"), "record,code,sample,SIO2,K2O\r\n1,NEW,A,50,1\r\n");
  EXPECT_EQ(status(bin + " --help >help.txt"), 0);
  EXPECT_NE(h.read("help.txt").find("tessera-csv"), std::string::npos);
  EXPECT_EQ(status(bin + " bogus 2>/dev/null"), 2);
}

}  // namespace
}  // namespace tessera::exchange

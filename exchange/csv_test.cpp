// CSV out and back: the header and cells of an export, the round trip of
// every demo file, the faults of a bad list, and every truncation of a small
// list either read or refused with its line, never anything else.
#include "exchange/csv.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "core/codes.h"
#include "core/mbf.h"
#include "tests/harness.h"

namespace tessera::exchange {
namespace {

// A code line is a three-character code followed by labels padded to five characters. REE holds
// FEO twice, to show that repeated labels keep separate columns.
const std::vector<std::string> kCodes = {"MINSIO2 MGO  FEO  ", "REE*LA  *CE  FEO  FEO  "};

TEST(CsvExport, HeaderUnionMarkersAndQuoting) {
  // The three records cover a name that needs quoting, both markers, and a record shorter than its
  // code line.
  const std::vector<AnalysisRecord> recs = {
      make_record("MIN", "OL, SAN \"C\"", {40.81f, 49.42f, kBelowDetection}),
      make_record("REE", "BCR-2", {25, kNotAnalysed, 1, 2}),
      make_record("MIN", "SHORT", {0.1f})};
  const std::string csv = export_csv(recs, kCodes, "X.DAT", "CODES");
  // MIN gives the first three columns and REE adds *LA, *CE and a second FEO. REE's values 25, NA,
  // 1, 2 therefore come out as 1 under the first FEO, 25 and NA under *LA and *CE, and 2 under the
  // last FEO. SHORT has a value for SIO2 only, so the rest of its cells are empty.
  EXPECT_EQ(csv,
            "record,code,sample,SIO2,MGO,FEO,*LA,*CE,FEO\r\n"
            "1,MIN,\"OL, SAN \"\"C\"\"\",40.81,49.42,BDL,,,\r\n"
            "2,REE,BCR-2,,,1,25,NA,2\r\n"
            "3,MIN,SHORT,0.1,,,,,\r\n");
  try {
    export_csv({make_record("ZZZ", "X", {1})}, kCodes, "X.DAT", "CODES");
    FAIL() << "a code without a code line was exported";
  } catch (const CsvError& e) {
    // The fault belongs to no line of a CSV text, so only the file is named.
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
    // The default code is empty because the export gives each row its own code.
    const Imported back = import_csv(csv, "X.CSV", "", codes);
    // The codes are in the sample code file already, so the import must not propose new lines.
    EXPECT_TRUE(back.new_code_lines.empty()) << entry.path();
    ASSERT_EQ(back.records.size(), recs.size()) << entry.path();
    for (std::size_t i = 0; i < recs.size(); ++i) {
      EXPECT_EQ(back.records[i].code, recs[i].code);
      EXPECT_EQ(back.records[i].name, recs[i].name);
      // The stored bytes are compared, not the numbers, so a change in the last bit of a value or
      // in a marker shows.
      EXPECT_EQ(back.records[i].values, recs[i].values) << entry.path() << " record " << i + 1;
    }
    ++files;
  }
  // Without a least count the test would pass on a directory where the loop found nothing.
  EXPECT_GE(files, 3);

  // Values that need all nine digits, the ends of the range and the markers.
  const std::vector<std::string> five = {"AWKA    B    C    D    E    "};
  const std::vector<AnalysisRecord> awkward = {
      make_record("AWK", "AWKWARD", {1.0f / 3, 123456.79f, 1.7e38f, 1.2e-38f, -0.1f}),
      make_record("AWK", "MARKERS", {kBelowDetection, kNotAnalysed, 16777216.0f, 0, -0.0f}),
      make_record("AWK", "SHORT", {1, 2})};
  const Imported back = import_csv(export_csv(awkward, five, "A.DAT", "CODES"), "A.CSV", "", five);
  ASSERT_EQ(back.records.size(), 3u);
  // Only the first two records are as long as their code line and can come back unchanged; the
  // third is checked apart because it grows from two values to five.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(back.records[i].values, awkward[i].values) << i;
  // A record shorter than its code line comes back as long as it, not analysed where it had no value.
  EXPECT_EQ(back.records[2].values, make_record("AWK", "SHORT", {1, 2, kNotAnalysed, kNotAnalysed, kNotAnalysed}).values);
}

TEST(CsvImport, NewCodeGetsTheColumnsItsRowsFillAndZeroComesBackCanonical) {
  // K2O is empty in both rows and is left out of the new code line. MGO stays, since a typed 0 is
  // a value. The comma in "A, B" checks that a quoted name is not split.
  const Imported in = import_csv(
      "sample,SIO2,K2O,MGO\n\"A, B\",50.1,,0\nC,1E-30,,NA\n", "N.CSV", "NEW", {"MINSIO2 MGO  FEO  "});
  ASSERT_EQ(in.new_code_lines, std::vector<std::string>{"NEWSIO2 MGO  "});
  ASSERT_EQ(in.records.size(), 2u);
  // Names come back padded with blanks to twelve characters.
  EXPECT_EQ(in.records[0].name, "A, B        ");
  EXPECT_EQ(in.records[0].value(0), 50.1f);
  // Each value takes four bytes, so this is MGO, the second one: zero is stored as four zero
  // bytes.
  EXPECT_EQ(in.records[0].values.substr(4), std::string(4, '\0'));
  EXPECT_EQ(in.records[1].value(1), kNotAnalysed);
  // The count on the first line goes from 1 to 2 with the added code line, and the CR LF line ends
  // are kept.
  EXPECT_EQ(code_file_with_added("1\r\n\"MINSIO2 \"\r\n", in.new_code_lines),
            "2\r\n\"MINSIO2 \"\r\n\"NEWSIO2 MGO  \"\r\n");
  // A known code is placed by its code line, whatever the column order.
  const Imported known = import_csv("code,sample,FEO,SIO2\nMIN,X,3,1\n", "K.CSV", "", kCodes);
  EXPECT_TRUE(known.new_code_lines.empty());
  EXPECT_EQ(known.records[0].value(0), 1);
  EXPECT_EQ(known.records[0].value(1), kNotAnalysed);  // MGO: no such column
  EXPECT_EQ(known.records[0].value(2), 3);
}

TEST(CsvImport, FaultsNameTheFileTheLineAndTheFault) {
  // Both texts go one past a limit: 51 value columns where 50 are allowed, and 101 rows where 100
  // are.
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
      {"sample,SIO2\nA,1e39\n",
       "B.CSV, line 2: \"1e39\" under SIO2 is too large for a data file, whose largest number is 1.7E38"},
      {"sample,SIO2\nA,0x10\n", "B.CSV, line 2: \"0x10\" under SIO2 is not a number"},
      {"sample,SIO2LONG\nA,1\n",
       "B.CSV, line 1: column \"SIO2LONG\" is no name the suite knows (SiO2, La (ppm)) and cannot be a label: a label "
       "is at most 5 characters, none of them lower case (SIO2, *LA)"},
      {"sample,SIO2\n\"A,1\n", "B.CSV, line 2: a quoted field is not closed"},
      {"code,sample,SIO2\nMINX,A,1\n", "B.CSV, line 2: sample code \"MINX\" is longer than 3 characters"},
      {"code,sample,SIO2\nM\"\"N,A,1\n", "B.CSV, line 2: a quote inside an unquoted field"},
      {"code,sample,SIO2\n\"M\"\"N\",A,1\n", "B.CSV, line 2: sample code \"M\"N\" holds a quote"},
      {"code,sample,\"SI\nO2\"\nMIN,A,1\n", "B.CSV, line 1: label \"SI\\nO2\" holds a line end"},
      {"code,sample,\"SI\rO\"\nMIN,A,1\n", "B.CSV, line 1: label \"SI\\rO\" holds a line end"},
      {"code,sample,K2O\nMIN,A,1\n", "B.CSV, line 2: code MIN exists with other labels (no K2O)"},
      {many + "\n", "B.CSV, line 1: 51 value columns; a data file holds at most 50"},
      {rows, "B.CSV: 101 rows; a data file holds at most 100"},
      {"", "B.CSV: no header row"},
  };
  for (const auto& c : cases) {
    try {
      // ABC is the code of the rows in those cases that have no code column.
      import_csv(c.csv, "B.CSV", "ABC", kCodes);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const CsvError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// Numbers as people type them: a leading "+", and nothing a data file would
// hold as 0 unless it is 0.
TEST(CsvImport, NumbersWithASignAndAtTheEndsOfTheRange) {
  // The small and large cases take different paths. 1e-40 still fits an IEEE single but would be
  // stored as 0, while 1e-50 is already out of range when read. 2e38 fits an IEEE single but not a
  // data file, while 1e400 fits neither. The long decimal has no exponent, so its size must come
  // from the place of its first non-zero digit.
  const struct {
    const char* text;
    float value;        // when read
    const char* fault;  // else
  } cases[] = {
      {"+5", 5, nullptr},
      {"-5", -5, nullptr},
      {"+.5e1", 5, nullptr},
      {"0.000", 0, nullptr},
      {"-0", 0, nullptr},
      {"3e-39", 3e-39f, nullptr},
      {"1.7e38", 1.7e38f, nullptr},
      {"+-5", 0, "is not a number"},
      {"++5", 0, "is not a number"},
      {"+", 0, "is not a number"},
      {"inf", 0, "is not a number"},
      {"nan", 0, "is not a number"},
      {"1e-40", 0, "is too small for a data file, whose smallest number is 2.9E-39 (it would be stored as 0)"},
      {"-1e-50", 0, "is too small for a data file, whose smallest number is 2.9E-39 (it would be stored as 0)"},
      {"0.00000000000000000000000000000000000000000000000001", 0, "is too small for a data file, whose smallest "
                                                                 "number is 2.9E-39 (it would be stored as 0)"},
      {"2e38", 0, "is too large for a data file, whose largest number is 1.7E38"},
      {"1e400", 0, "is too large for a data file, whose largest number is 1.7E38"},
  };
  for (const auto& c : cases) {
    // The start value of -1 is expected by no case, so a zero that was never written would show.
    float v = -1;
    const std::optional<std::string> fault = number_of(c.text, v);
    if (c.fault) {
      EXPECT_EQ(fault, c.fault) << c.text;
    } else {
      EXPECT_FALSE(fault) << c.text << ": " << fault.value_or("");
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  try {
    import_csv("sample,SIO2\nA,+5\nB,1e-50\n", "N.CSV", "NEW", {});
    ADD_FAILURE() << "1e-50 was taken";
  } catch (const CsvError& e) {
    EXPECT_STREQ(e.what(), "N.CSV, line 3: \"1e-50\" under SIO2 is too small for a data file, whose smallest number "
                           "is 2.9E-39 (it would be stored as 0)");
  }
}

TEST(CsvImport, EveryTruncationIsReadOrRefusedWithItsLine) {
  const std::string csv = "record,code,sample,SIO2,MGO\r\n1,MIN,\"OL \"\"1\"\"\",40.81,BDL\r\n2,MIN,OL 2,41,NA\r\n";
  // Both ends are included: n = 0 is the empty text, refused for want of a header, and n =
  // csv.size() is the whole list.
  for (std::size_t n = 0; n <= csv.size(); ++n) {
    try {
      const Imported in = import_csv(csv.substr(0, n), "T.CSV", "", kCodes);
      // A row cut before its last comma has fewer than five fields and is refused, so a record
      // that is read has its code complete.
      for (const AnalysisRecord& r : in.records) EXPECT_EQ(r.code, "MIN") << n;
    } catch (const CsvError& e) {
      // rfind() from position 0 tests for a prefix. Another type of exception would escape the
      // handler and fail the test.
      EXPECT_EQ(std::string(e.what()).rfind("T.CSV", 0), 0u) << n;
    }
  }
}

// The command as a user meets it: a bad list writes nothing and says one
// line; a good one writes the data file and the new code line.
TEST(CsvCommand, ImportWritesBothFilesOrNothing) {
  testing::Harness h;
  // The commands below that name no sample code file use this one.
  h.write("CODES", "1\r\n\"MINSIO2 MGO  \"\r\n");
  const std::string bin = std::string(TESSERA_BIN_DIR) + "/tessera-csv";
  auto status = [&](const std::string& cmd) { return h.command(cmd); };
  h.write("BAD.CSV", "sample,SIO2\nA,x\n");
  EXPECT_EQ(status(bin + " import BAD.CSV OUT.DAT NEW 2>err.txt"), 2);
  EXPECT_EQ(h.read("err.txt"), "tessera-csv: BAD.CSV, line 2: \"x\" under SIO2 is not a number\n");
  // The import must fail before it creates the data file.
  EXPECT_FALSE(h.exists("OUT.DAT"));

  h.write("GOOD.CSV", "sample,SIO2,K2O\nA,50,1\n");
  EXPECT_EQ(status(bin + " import GOOD.CSV OUT.DAT NEW"), 0);
  // NEW is not in CODES yet, so the import adds its line and raises the count.
  EXPECT_EQ(h.read("CODES"), "2\r\n\"MINSIO2 MGO  \"\r\n\"NEWSIO2 K2O  \"\r\n");
  // The export finds NEW only through the code line that the import has just written.
  EXPECT_EQ(status(bin + " export OUT.DAT >out.csv"), 0);
  EXPECT_EQ(h.read("out.csv"), "record,code,sample,SIO2,K2O\r\n1,NEW,A,50,1\r\n");

  // A new code line goes after the counted ones; notes and LF line ends stay.
  h.write("CODES", "1\n\"MINSIO2 MGO  \"\nkept by hand: MIN is olivine\n");
  h.write("OTHER.CSV", "sample,SIO2,NA2O\nB,50,1\n");
  EXPECT_EQ(status(bin + " import OTHER.CSV OTHER.DAT OTH"), 0);
  EXPECT_EQ(h.read("CODES"), "2\n\"MINSIO2 MGO  \"\n\"OTHSIO2 NA2O \"\nkept by hand: MIN is olivine\n");

  // A code the sample code file cannot hold, or a data file that cannot be
  // written, leaves both files as they were.
  const std::string codes = h.read("CODES");
  // The quoted field parses to the code Q", so this fault comes from the check of the code and not
  // from the parser.
  h.write("QUOTE.CSV", "code,sample,SIO2,K2O\n\"Q\"\"\",A,50,1\n");
  EXPECT_EQ(status(bin + " import QUOTE.CSV Q.DAT 2>err.txt"), 2);
  EXPECT_EQ(h.read("err.txt"), "tessera-csv: QUOTE.CSV, line 2: sample code \"Q\"\" holds a quote\n");
  EXPECT_FALSE(h.exists("Q.DAT"));
  // The directory does not exist, so the data file cannot be written. NEX is new to CODES, and its
  // line must not be left there when the data file fails.
  EXPECT_EQ(status(bin + " import GOOD.CSV nowhere/OUT.DAT NEX CODES 2>/dev/null"), 2);
  EXPECT_EQ(h.read("CODES"), codes);

  // Output over input is refused, the input intact.
  EXPECT_EQ(status(bin + " import GOOD.CSV GOOD.CSV NEW 2>err.txt"), 2);
  EXPECT_EQ(h.read("err.txt"), "tessera-csv: GOOD.CSV: the data file to write is the CSV file read\n");
  EXPECT_EQ(h.read("GOOD.CSV"), "sample,SIO2,K2O\nA,50,1\n");
  // The sample code file is protected from being the output just as the CSV file is.
  EXPECT_EQ(status(bin + " import GOOD.CSV CODES NEW 2>/dev/null"), 2);
  EXPECT_EQ(h.read("CODES"), codes);
  EXPECT_EQ(status(bin + " --help >help.txt"), 0);
  EXPECT_NE(h.read("help.txt").find("tessera-csv"), std::string::npos);
  // An unknown command ends with status 2, the same as a bad list.
  EXPECT_EQ(status(bin + " bogus 2>/dev/null"), 2);
}

}  // namespace
}  // namespace tessera::exchange

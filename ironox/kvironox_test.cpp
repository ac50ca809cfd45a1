// Whole runs of the iron partition program, headless: the questions after the
// batch message, the printed table, the stored "WRM" file read back, and the
// failures that leave nothing stored.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/codes.h"
#include "core/datafile.h"
#include "core/mbf.h"
#include "ironox/ironox.h"
#include "ironox/program.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;
using testing::printer_lines;
using testing::row_of;

constexpr float BDL = kBelowDetection;
const float NA = kNotAnalysed;

const char* kCodes = "1\r\n\"MAJSIO2 AL2O3FE2O3MGO  CAO  NA2O K2O  TIO2 P2O5 MNO  H2O  FEO  \"\r\n";

// USGS reference materials in the columns of MAJ, total iron as Fe2O3: W-2
// with its analysed FeO, BCR-2 without (FeO not analysed, H2O below
// detection) and with an attribute block.
AnalysisRecord w2() {
  return make_record("MAJ", "W-2", {52.68f, 15.45f, 10.83f, 6.37f, 10.86f, 2.20f, 0.626f, 1.06f, 0.14f, 0.167f, 0, 8.34f});
}
AnalysisRecord bcr2() {
  AnalysisRecord r =
      make_record("MAJ", "BCR-2", {54.1f, 13.5f, 13.8f, 3.59f, 7.12f, 3.16f, 1.79f, 2.26f, 0.35f, 0.196f, BDL, NA});
  r.attributes = "a1a2a3a4a5a6a7a8a9b0b1b2";
  r.has_attributes = true;
  return r;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The stored values of a record, compared bit for bit (the markers included).
void expect_values(const AnalysisRecord& r, const std::vector<float>& expected) {
  ASSERT_EQ(r.value_count(), static_cast<int>(expected.size())) << r.name;
  for (int i = 0; i < r.value_count(); ++i)
    EXPECT_EQ(bits(r.value(i)), bits(expected[static_cast<std::size_t>(i)]))
        << r.name << " value " << i << ": " << r.value(i) << " for " << expected[static_cast<std::size_t>(i)];
}

// Index of the first screen showing `text`; screens.size() when none does.
std::size_t first_index(const testing::RunResult& r, std::string_view text) {
  for (std::size_t i = 0; i < r.screens.size(); ++i)
    if (r.screens[i].find(text) != std::string::npos) return i;
  return r.screens.size();
}

class Kvironox : public ::testing::Test {
 protected:
  void SetUp() override {
    h.write("CODES", kCodes);
    h.write("ROCKS.DAT", write_analyses({w2(), bcr2()}));
  }
  testing::RunResult run(const std::string& keys) { return h.run(ironox::program_info(), keys); }
  std::vector<AnalysisRecord> stored(const std::string& name = "ROCKS.WRM") {
    EXPECT_TRUE(h.exists(name));
    return read_analyses(h.read(name));
  }
  Harness h;
};

// Expected numbers from a separate single-precision model of the rules (every
// operation rounded to float in the written order).

TEST_F(Kvironox, TiRuleNormalizedTableAndStoredRecords) {
  // Not recalculate-only, Ti rule, total iron, normalize; the default target.
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>YY NTTY<ENTER><ENTER><ESC>");
  ASSERT_EQ(r.status, 0);

  // The questions come after the batch message, in their order, each after
  // two empty lines.
  EXPECT_LT(first_index(r, "You are batch processing   2 analyses"), first_index(r, "PROGRAM EXPECTS"));
  const std::string q = r.first_showing("NORMALIZE ANALYSES");
  EXPECT_EQ(row_of(q, 1), "  PROGRAM EXPECTS TO READ A DATA FILE CONTAINING TOTAL IRON AS FE2O3 AND FEO");
  EXPECT_EQ(row_of(q, 3), "           FE2O3 IF IT HAS ALREADY BEEN PARTITIONED TO FE2O3 AND FEO");
  EXPECT_EQ(row_of(q, 6), "      RECALCULATE ANALYSES TO 100%, ANHYDROUS, STORE DATA, AND EXIT (Y/N)?");
  EXPECT_EQ(row_of(q, 9), "COMPUTE AND STORE FE2O3 AND FEO CALCULATED FROM I&B TI RULE (T) OR FROM INPUT");
  EXPECT_EQ(row_of(q, 10), "                   MOLECULAR FEO/FEOT RATIO (R)--(T/R)?");
  EXPECT_EQ(row_of(q, 13), "IS FE2O3 IN DATA FILE=FE2O3T (T) OR HAS IT ALREADY BEEN PARTITIONED (P) TO REAL");
  EXPECT_EQ(row_of(q, 14), "                             FE2O3 AND FEO (T/P)?");
  EXPECT_EQ(row_of(q, 17), "       NORMALIZE ANALYSES TO 100% ANHYDROUS BEFORE STORING DATA (Y/N)?");
  EXPECT_EQ(r.screens_with("ENTER VALUE FOR IRON RATIO"), 0);

  // Condensed print, the Ti-rule header, one line per analysis: T, A, C and
  // the analysed total from before normalization, the rest from after it.
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].starts_with("\x0fSAMPLE NO.       ANALYZED TOTAL")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("COMPUTED USING TIO2 + 1.5 CRITERION           K     TI"));
  EXPECT_TRUE(lines[2].starts_with("-----------      ---"));
  EXPECT_EQ(lines[3],
            "W-2                 10.83             8.34         1.56     99.45            8.39            1.57"
            "          100.00      5225   6390");
  EXPECT_EQ(lines[4],
            "BCR-2               13.80              NA         13.80     99.87            9.14            3.80"
            "          100.00     15031  13705");

  // Row 25 while the target is asked: (80 - 11 - 34) / 2 = 17.5 gives column 18.
  const std::string ask = r.first_showing("NEW MAJORS  file?");
  EXPECT_EQ(row_of(ask, 25), std::string(17, ' ') + " Default majors file with MODIFIED IRON VALUES: A:ROCKS.WRM");
  EXPECT_NE(r.last().find("PROGRAM: KVIRONOX"), std::string::npos);

  // The stored file: code WRM, the sample names, the twelve values after the
  // rule and normalization (the BDL water unscaled), and the attribute blocks
  // in the stored column order.
  std::vector<AnalysisRecord> back = stored();
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].code, "WRM");
  EXPECT_EQ(back[0].name, "W-2         ");
  EXPECT_EQ(back[1].name, "BCR-2       ");
  expect_values(back[0], {52.9690399f, 15.53477f, 1.56989896f, 8.38575935f, 6.40495014f, 10.9195852f, 2.21207094f,
                          0.629434705f, 1.06581593f, 0.140768141f, 0.167916283f, 0});
  expect_values(back[1], {54.7235947f, 13.6556101f, 3.80334044f, 9.13859749f, 3.6313808f, 7.20207024f, 3.19642448f,
                          1.81063271f, 2.28605032f, 0.354034334f, 0.198259234f, BDL});
  // W-2 was read without attribute blocks: its 2 zero bytes per value are
  // not blanks, so its record gets a 24-byte block.
  EXPECT_TRUE(back[0].has_attributes);
  EXPECT_EQ(back[0].attributes, std::string(24, '\0'));
  EXPECT_TRUE(back[1].has_attributes);
  EXPECT_EQ(back[1].attributes, "a1a2a3b2a4a5a6a7a8a9b0b1");
  // The analyses in memory keep theirs.
  EXPECT_EQ(read_analyses(h.read("ROCKS.DAT"))[1].attributes, "a1a2a3a4a5a6a7a8a9b0b1b2");
}

TEST_F(Kvironox, RatioIsAskedAgainUntilItLiesFromZeroToOne) {
  // 85 typed for 85 %, then -0.1, then 0.8; total iron, not normalized,
  // stored as B:IRON.WRM.
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>YY NR85<ENTER>-.1<ENTER>.8<ENTER>TNIRON.WRM<ENTER>B<ENTER><ESC>");
  ASSERT_EQ(r.status, 0);
  const std::string q = r.first_showing("(T/P)?");
  EXPECT_EQ(row_of(q, 13), "                         ENTER VALUE FOR IRON RATIO? 85");
  EXPECT_EQ(row_of(q, 14), "                         THE IRON RATIO LIES FROM 0 TO 1");
  EXPECT_EQ(row_of(q, 15), "                         ENTER VALUE FOR IRON RATIO? -.1");
  EXPECT_EQ(row_of(q, 16), "                         THE IRON RATIO LIES FROM 0 TO 1");
  EXPECT_EQ(row_of(q, 17), "                         ENTER VALUE FOR IRON RATIO? .8");
  EXPECT_EQ(row_of(q, 20), "IS FE2O3 IN DATA FILE=FE2O3T (T) OR HAS IT ALREADY BEEN PARTITIONED (P) TO REAL");

  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].ends_with("COMPUTED USING MOLECULAR FEO/FEOT=0.80          K     TI")) << lines[0];
  EXPECT_EQ(lines[3],
            "W-2                 10.83             8.34         1.56     99.45            7.80            2.17"
            "           99.51      5197   6355");

  std::vector<AnalysisRecord> back = stored("IRON.WRM");
  ASSERT_EQ(back.size(), 2u);
  expect_values(back[0], {52.68f, 15.45f, 2.16583443f, 7.79586601f, 6.37f, 10.86f, 2.2f, 0.626f, 1.06f, 0.14f,
                          0.167f, 0});
  expect_values(back[1], {54.1f, 13.5f, 2.75978899f, 9.93379116f, 3.59f, 7.12f, 3.16f, 1.79f, 2.26f, 0.35f, 0.196f,
                          BDL});
}

TEST_F(Kvironox, RecalculateOnlyPrintsNothingAndEachRunStoresItsOwn) {
  // A first run by the Ti rule, then recalculate-only on the same file (its
  // questions end after the first): the second file holds the second run's
  // records alone, normalized with their iron as read, markers unchanged.
  auto r = run("RROCKS.DAT<ENTER>A<ENTER>YY NTTN<ENTER><ENTER>"
               "R<ENTER><ENTER>YY Y<ENTER><ENTER><ESC>");
  ASSERT_EQ(r.status, 0);
  const std::string second = r.printer.substr(r.printer.rfind('\x0f'));
  EXPECT_EQ(second, "\x0f");
  EXPECT_EQ(testing::count_of(r.printer, '\x0f'), 2);

  const std::string ask = testing::screens_showing(r.screens, "NEW MAJORS  file?").back();
  EXPECT_EQ(row_of(ask, 25), std::string(17, ' ') + " Default majors file NORMALIZED 100% ANHYDROUS: A:ROCKS.WRM");
  const std::string q = testing::screens_showing(r.screens, "RECALCULATE ANALYSES").back();
  EXPECT_EQ(q.find("(T/R)?"), std::string::npos);

  std::vector<AnalysisRecord> back = stored();
  ASSERT_EQ(back.size(), 2u);
  expect_values(back[0], {48.4534073f, 14.2104244f, 9.9610939f, 7.67086983f, 5.85892582f, 9.98868656f, 2.02349091f,
                          0.575775087f, 0.974954605f, 0.128767595f, 0.153601348f, 0});
  expect_values(back[1], {54.1725845f, 13.5181131f, 13.8185158f, NA, 3.59481668f, 7.12955284f, 3.16423988f,
                          1.79240155f, 2.2630322f, 0.350469589f, 0.196262971f, BDL});
}

TEST_F(Kvironox, FailedBatchStoresNothing) {
  // W-2 with its iron already partitioned (Fe2O3 1.53, FeO 8.34), answered
  // as total iron; and an analysis without any of the eleven oxides, whose
  // normalization would divide by 0.  Each follows an analysis that went
  // well; the target file of an earlier run stays as it was.
  AnalysisRecord partitioned =
      make_record("MAJ", "W-2 SPLIT", {52.68f, 15.45f, 1.53f, 6.37f, 10.86f, 2.20f, 0.626f, 1.06f, 0.14f, 0.167f, 0, 8.34f});
  AnalysisRecord water = make_record("MAJ", "WATER", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.5f, 0});
  struct Case {
    const char* what;
    AnalysisRecord second;
    const char* answers;
    const char* error;
    const char* line;
    const char* detail;
  };
  const Case cases[] = {
      {"analysed FeO above total iron", partitioned, "NTTN", "Error    5", " in line  3050!",
       "Analysis W-2 SPLIT: analysed FeO above total iron (is its iron partitioned?)"},
      {"eleven oxides summing to 0, recalculate-only", water, "Y", "Error   11", " in line  3100!",
       "Analysis WATER: its eleven anhydrous oxides sum to 0"},
      {"eleven oxides summing to 0, normalize", water, "NTTY", "Error   11", " in line  3100!",
       "Analysis WATER: its eleven anhydrous oxides sum to 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.write("ROCKS.DAT", write_analyses({w2(), c.second, bcr2()}));
    h.write("ROCKS.WRM", "earlier");
    auto r = run(std::string("RROCKS.DAT<ENTER>A<ENTER>YY ") + c.answers + " <ESC>");
    ASSERT_EQ(r.status, 0);
    const std::string e = r.first_showing("Hit any key to return to main menu!");
    EXPECT_EQ(row_of(e, 5), std::string(27, ' ') + c.error);
    EXPECT_EQ(row_of(e, 6), c.line);
    EXPECT_NE(row_of(e, 8).find(c.detail), std::string::npos) << row_of(e, 8);
    EXPECT_EQ(r.screens_with("NEW MAJORS  file?"), 0);
    EXPECT_EQ(h.read("ROCKS.WRM"), "earlier");
    EXPECT_EQ(r.printer.find("BCR-2"), std::string::npos);
    EXPECT_NE(r.last().find("PROGRAM: KVIRONOX"), std::string::npos);
  }
}

TEST(KvironoxDemo, RealBinaryOnTheDemoDrive) {
  Harness h;
  h.use_sample("CODES");
  h.use_sample("MAJORS.DAT");
  auto r = h.run_binary("kvironox", "Rmajors.dat<ENTER>a<ENTER>YY NTTY<ENTER><ENTER><ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::vector<std::string> lines = printer_lines(r.printer);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_TRUE(lines[3].starts_with("BHVO-2              12.30              NA         12.30")) << lines[3];
  EXPECT_TRUE(lines[4].starts_with("W-2                 10.83             8.34         1.56")) << lines[4];

  // The stored records feed every other program by label: the demo's WRM
  // code line names the stored columns in their order.
  std::vector<AnalysisRecord> back = read_analyses(h.read("MAJORS.WRM"));
  ASSERT_EQ(back.size(), 5u);
  std::optional<std::vector<std::string>> labels = lookup_code(parse_code_file(h.read("CODES"), 0), back[0].code);
  ASSERT_TRUE(labels.has_value());
  ASSERT_EQ(labels->size(), ironox::kStoredLabels.size());
  for (std::size_t i = 0; i < labels->size(); ++i) EXPECT_EQ((*labels)[i], ironox::kStoredLabels[i]);
}

}  // namespace
}  // namespace tessera

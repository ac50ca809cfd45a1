// Whole runs of the import, headless: in this process for the screens and the
// written files, and as the real binary for the ways it ends on a fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/codes.h"
#include "core/datafile.h"
#include "core/mbf.h"
#include "core/failure.h"
#include "import/program.h"
#include "tests/harness.h"

namespace tessera::import {
namespace {

using testing::bytes;
using testing::Harness;
using testing::row_of;

// Removes screens.txt before the flow starts, because one test runs the import twice in the same
// Harness.
testing::RunResult run(Harness& h, const std::string& script) {
  std::filesystem::remove(h.path("screens.txt"));
  return h.run_flow(run_import, script);
}

// The keys of one import: any key at the title, the list on drive B, the
// code, no appended columns, the default target, no other file.
std::string keys_for(const std::string& list, const std::string& code = "ABC", const std::string& append = "N") {
  // The leading blank answers the title's wait for a key. A Y or N is a single key without ENTER,
  // so the two ENTERs after the append answer accept the default target name and its drive. An
  // append answer such as Y2 needs one more ENTER to end its number.
  return " " + list + "<ENTER>B<ENTER>" + code + "<ENTER>" + append + "<ENTER><ENTER>N";
}

bool temporary_files_left(const Harness& h) {
  for (const auto& e : std::filesystem::directory_iterator(h.dir()))
    if (e.path().filename().string().find(".tmp") != std::string::npos) return true;
  return false;
}

// The last token of a data line runs to the line end, so "12.50 extra text" is one token and gives
// 12.5. The comma cuts the third ID to BHVO-2, and BDL, NIL, 0 and ND all become the
// below-detection marker.
const char* const kThreeSamples =
    "3 4\r\n"
    "SAMPLE 1\r\n"
    "49.5 1.25 100 1\r\n"
    "W-2\r\n"
    "   52.68  1.06\t15.45 \t BDL\r\n"
    "BHVO-2, USGS\r\n"
    "NIL 0 ND 12.50 extra text\r\n";

TEST(Kvimport, ThreeSamplesGiveAFileTheWholeSuiteReads) {
  Harness h;
  h.write("LIST.TXT", kThreeSamples);
  testing::RunResult r = run(h, keys_for("LIST.TXT"));
  ASSERT_FALSE(r.error) << r.error->detail;
  EXPECT_EQ(r.status, 0);

  const std::string file = h.read("LIST.ABC");
  // Count line for 3, then the first record byte for byte.
  const std::string first = bytes({0x22, 53, 0x22, 0x0D, 0x0A,                                    // count
                                   0x22, 'A', 'B', 'C', 0x22, 0x0D, 0x0A,                         // code
                                   0x22, 'S', 'A', 'M', 'P', 'L', 'E', ' ', '1', ' ', ' ', ' ', ' ', 0x22, 0x0D, 0x0A,
                                   0x22, 16 + 50, 0x22, 0x2C, 0x22, 0x00, 0x00, 0x46, 0x86, 0x00, 0x00, 0x20, 0x81,
                                   0x00, 0x00, 0x48, 0x87, 0x00, 0x00, 0x00, 0x81, 0x22, 0x0D, 0x0A,  // values
                                   0x22, 0x28, 0x22, 0x2C, 0x0D, 0x0A});                           // no attributes
  // The record count and the byte count of the values are stored plus 50: 3 records give 53, and 4
  // values of 4 bytes give 16 + 50. A value has its lowest mantissa byte first and its exponent
  // last. For 49.5 the bytes 0x46 0x86 mean (0x80 + 0x46) / 256 * 2^6, that is 198 / 256 * 64.
  EXPECT_EQ(file.substr(0, first.size()), first);

  std::vector<AnalysisRecord> back = read_analyses(file);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[1].name, "W-2         ");
  EXPECT_EQ(back[2].name, "BHVO-2      ");
  const float B = kBelowDetection;
  const std::vector<float> expected[] = {{49.5f, 1.25f, 100.0f, 1.0f}, {52.68f, 1.06f, 15.45f, B}, {B, B, B, 12.5f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].code, "ABC");
    ASSERT_EQ(back[i].value_count(), 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(back[i].value(k), expected[i][k]) << i << " " << k;
  }
}

TEST(Kvimport, ScreensAndQuestions) {
  Harness h;
  h.write("LIST.TXT", kThreeSamples);
  testing::RunResult r = run(h, keys_for("LIST.TXT"));
  ASSERT_EQ(r.status, 0);
  const std::string& title = r.screens.front();
  EXPECT_EQ(row_of(title, 1), std::string(31, ' ') + "PROGRAM: KVIMPORT");
  // The program prints rows 3 and 4 as one string. This row has 77 characters and three blanks
  // fill it to column 80, so a change of the text before "ides" would shift the wrap.
  EXPECT_EQ(row_of(title, 3), "Reads ascii files whose first record is number of samples space number of ox-");
  EXPECT_EQ(row_of(title, 4), "ides, whose subsequent even numbered records contain sample IDs, and whose sub-");
  EXPECT_EQ(row_of(title, 5), "sequent odd numbered records contain data for a series of oxides or elements,");
  EXPECT_EQ(row_of(title, 6), "separated by space(s), and writes ROCKBASE readable files");
  EXPECT_EQ(row_of(title, 8), "                           Press any key to continue");

  // Returns the first screen that holds the text, so a longer text picks a later moment of the
  // same question, such as the code after it was typed.
  auto find_screen = [&](const std::string& text) -> std::string {
    for (const std::string& s : r.screens)
      if (s.find(text) != std::string::npos) return s;
    ADD_FAILURE() << "no screen shows " << text;
    return "";
  };
  std::string s = find_screen("What is the sample code");
  EXPECT_EQ(row_of(s, 7), std::string(14, ' ') + "Input file name? LIST.TXT" + std::string(9, ' ') + "Drive (A or B)? B");
  s = find_screen("(3 characters) ?? ABC");
  EXPECT_EQ(row_of(s, 9), std::string(17, ' ') + "What is the sample code (3 characters) ?? ABC");

  s = find_screen("YOUR INPUT FILE");
  // The text ends in column 40 and the next 14-column print zone starts in column 43. The number
  // brings a blank for its sign, which puts the 4 in column 44, three blanks after FOR.
  EXPECT_EQ(row_of(s, 1), "       YOUR INPUT FILE CONTAINS DATA FOR   4 OXIDES/ELEMENTS");
  EXPECT_EQ(row_of(s, 3), "       DO YOU WANT TO APPEND ADDITIONAL OXIDES TO THE INPUT DATA (Y/N) ?");

  s = find_screen("TARGET FILE");
  // Column (80 - 10 - 26) / 2 = 22.
  EXPECT_EQ(row_of(s, 25), std::string(21, ' ') + " Default Target File: B:LIST.ABC");
  EXPECT_EQ(row_of(s, 23), std::string(13, ' ') + "TARGET FILE?");
  // The script typed only ENTER for the name, so LIST.ABC is the default filled in by the program
  // before it asks for the drive on the same row.
  s = find_screen("TARGET FILE? LIST.ABC");
  EXPECT_EQ(row_of(s, 23), std::string(13, ' ') + "TARGET FILE? LIST.ABC" + std::string(13, ' ') + "Drive (A or B)?");

  s = r.screens.back();
  EXPECT_EQ(row_of(s, 25), "PROCESS ANOTHER FILE ? (Y/N)");
}

TEST(Kvimport, AppendedColumnsHoldTheNotAnalysedMarker) {
  Harness h;
  h.write("LIST.TXT", "1 2\nA\n1 2\n");
  testing::RunResult r = run(h, " LIST.TXT<ENTER>B<ENTER>ABC<ENTER>Y2<ENTER><ENTER><ENTER>N");
  ASSERT_EQ(r.status, 0);
  std::vector<AnalysisRecord> back = read_analyses(h.read("LIST.ABC"));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back[0].value_count(), 4);
  // The two values of the list take the first 8 bytes, and the two appended columns follow. The
  // marker contains 0x22, the quote character itself, so a reader that ended the values at the
  // next quote would cut this record short.
  EXPECT_EQ(back[0].values.substr(8), bytes({0x5F, 0x42, 0x22, 0x1D, 0x5F, 0x42, 0x22, 0x1D}));
}

TEST(Kvimport, DefaultTargetNames) {
  // The default keeps the name up to its first period and adds the sample code, so A.B.C gives
  // A.ABC. A name without a period gets one first.
  const std::pair<const char*, const char*> cases[] = {
      {"LIST.TXT", "LIST.ABC"}, {"LIST", "LIST.ABC"}, {"A.B.C", "A.ABC"}};
  for (const auto& [input, target] : cases) {
    Harness h;
    h.write(input, "1 1\nX\n5\n");
    testing::RunResult r = run(h, keys_for(input));
    ASSERT_EQ(r.status, 0) << input;
    EXPECT_TRUE(h.exists(target)) << input;
  }
}

TEST(Kvimport, SampleCodesAndLongIds) {
  Harness h;
  h.write("LIST.TXT", "1 1\nA VERY LONG SAMPLE ID\n5\n");
  // Empty and four-character codes are asked again; "AB" is padded to 3.
  testing::RunResult r = run(h, " LIST.TXT<ENTER>B<ENTER><ENTER>ROCK<ENTER>AB<ENTER>N<ENTER><ENTER>N");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps, 2);
  // The target name takes the code as typed, LIST.AB, while the record holds it padded with a
  // blank to three characters.
  std::vector<AnalysisRecord> back = read_analyses(h.read("LIST.AB"));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].code, "AB ");
  EXPECT_EQ(back[0].name, "A VERY LONG ");
}

TEST(Kvimport, ProcessAnotherFileStartsAgain) {
  Harness h;
  h.write("ONE.TXT", "1 1\nX\n5\n");
  h.write("TWO.TXT", "2 1\nX\n5\nY\n6\n");
  // Answering Y starts again from the title with a new Shell, so the second file needs the full
  // key sequence, including the blank for the title.
  testing::RunResult r = run(h, " ONE.TXT<ENTER>B<ENTER>ABC<ENTER>N<ENTER><ENTER>Y" + keys_for("TWO.TXT", "XYZ"));
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(read_analyses(h.read("ONE.ABC")).size(), 1u);
  EXPECT_EQ(read_analyses(h.read("TWO.XYZ")).size(), 2u);
  // The start-up initialised the hand-off area.
  EXPECT_EQ(h.read("handoff").substr(0, 13), "KVCODES     \r");
}

TEST(Kvimport, AFaultOfTheListEndsTheProgramWithoutATargetFile) {
  struct Case {
    const char* list;      // nullptr: no input file
    const char* says;
  };
  const Case cases[] = {
      {"2 3\nA\n1 2 3\nB\n4 5\n", "LIST.TXT, line 5: sample B has 2 values where 3 are announced"},
      {"3 2\nA\n1 2\n", "LIST.TXT, line 3: the file ends after 1 sample of the 3 announced"},
      {"ROCKS\n", "LIST.TXT, line 1: the first line must hold"},
      {"101 2\n", "LIST.TXT, line 1: 101 samples announced"},
      // Counts no integer holds are faults too, not an empty list.
      {"1e10 3\nA\n1 2 3\n", "LIST.TXT, line 1: 1e10 samples announced"},
      {"3000000000 3\nA\n1 2 3\n", "LIST.TXT, line 1: 3000000000 samples announced"},
      {"1 1e10\nA\n1 2 3\n", "LIST.TXT, line 1: 1e10 values per sample announced"},
      {nullptr, "input file B:LIST.TXT not found"},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.list != nullptr) h.write("LIST.TXT", c.list);
    // This is the default target of the run, so its unchanged content shows that the fault came
    // before anything was stored.
    h.write("LIST.ABC", "an earlier import");
    testing::RunResult r = h.run_binary("kvimport", keys_for("LIST.TXT"));
    EXPECT_NE(r.status, 0) << c.says;
    EXPECT_NE(r.status, 3) << c.says;
    EXPECT_NE(r.stderr_text.find(c.says), std::string::npos) << r.stderr_text;
    EXPECT_EQ(std::count(r.stderr_text.begin(), r.stderr_text.end(), '\n'), 1) << r.stderr_text;
    EXPECT_EQ(h.read("LIST.ABC"), "an earlier import") << c.says;
    EXPECT_FALSE(temporary_files_left(h)) << c.says;
  }
}

TEST(Kvimport, MoreThanFiftyValuesWithAppendedColumnsIsRefused) {
  Harness h;
  // The data line is all blanks, and read_samples would refuse it with code 5. Getting code 9
  // shows that the check of 48 + 3 = 51 columns comes before the samples are read.
  h.write("LIST.TXT", "1 48\nA\n" + std::string(48 * 2, ' ') + "\n");
  testing::RunResult r = run(h, " LIST.TXT<ENTER>B<ENTER>ABC<ENTER>Y3<ENTER><ENTER><ENTER>N");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, 9);
  EXPECT_NE(r.error->detail.find("51 values"), std::string::npos) << r.error->detail;
  EXPECT_FALSE(h.exists("LIST.ABC"));

  // A number of columns no integer holds is refused the same way.
  r = run(h, " LIST.TXT<ENTER>B<ENTER>ABC<ENTER>Y1E10<ENTER><ENTER><ENTER>N");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, 9);
  // No integer exists for the typed count, so the message cannot give a sum as it did with 51; it
  // prints the number as typed in and names the limit instead.
  EXPECT_NE(r.error->detail.find("and 1E+10 additional oxides make more than 50 values"), std::string::npos)
      << r.error->detail;
  EXPECT_FALSE(h.exists("LIST.ABC"));
}

TEST(Kvimport, TheDemoListImportsUnderItsCodeLine) {
  Harness h;
  h.use_sample("ROCKS.TXT");
  h.use_sample("CODES");
  testing::RunResult r = run(h, " ROCKS.TXT<ENTER>A<ENTER>RCK<ENTER>N<ENTER><ENTER>N");
  ASSERT_FALSE(r.error) << r.error->detail;
  std::vector<AnalysisRecord> rocks = read_analyses(h.read("ROCKS.RCK"));
  std::optional<std::vector<std::string>> labels = lookup_code(parse_code_file(h.read("CODES")), "RCK");
  ASSERT_TRUE(labels);
  ASSERT_EQ(rocks.size(), 5u);
  for (const AnalysisRecord& rock : rocks) EXPECT_EQ(rock.value_count(), static_cast<int>(labels->size()));
  // A value is found by the position of its label, which is why the counts above must agree. The
  // label needs its padding to five characters and must be in the code line, or the index would
  // pass the last value.
  auto value = [&](int rock, const std::string& label) {
    auto at = std::find(labels->begin(), labels->end(), label);
    return rocks[rock].value(static_cast<int>(at - labels->begin()));
  };
  EXPECT_EQ(rocks[4].name, "GSP-2       ");
  EXPECT_EQ(value(4, "*LA  "), 180.0f);
  EXPECT_EQ(value(0, "SIO2 "), 49.9f);
  EXPECT_EQ(value(0, "*EU  "), kBelowDetection);  // not given by the source: ND
}

}  // namespace
}  // namespace tessera::import

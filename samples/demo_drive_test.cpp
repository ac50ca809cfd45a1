// The demo drive's refresh: new code lines after the user's own, files the
// drive lacks copied, and nothing of the user's ever replaced.
#include "samples/demo_drive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/codes.h"
#include "core/failure.h"
#include "tests/harness.h"

namespace tessera::demo {
namespace {

// The first three characters of a code line are its code and the columns follow, so this is code
// MIN with SIO2 and TIO2.
const std::string kMin = "MINSIO2 TIO2 ";
const std::string kRee = "REE*LA  *CE  ";
const std::string kFem = "FEM%AB  %OR  ";
// The samples' CODES as the tests see it: the count 3, then three quoted lines, each ended by a
// plain line feed.
const std::string kSamples = "3\n\"" + kMin + "\"\n\"" + kRee + "\"\n\"" + kFem + "\"\n";

// Builds a CODES file whose count agrees with its lines. A test that needs a wrong count or
// uncounted text has to write that part by hand.
std::string codes(const std::vector<std::string>& lines, const std::string& eol = "\n") {
  std::string t = std::to_string(lines.size()) + eol;
  for (const std::string& l : lines) t += "\"" + l + "\"" + eol;
  return t;
}

TEST(DemoDrive, CodeLinesTheDriveLacksComeAfterItsOwn) {
  // It shares only its code with kMin, so the merge must go by the code: MIN counts as present and
  // its differing columns stay.
  const std::string mine = "MINSIO2 AL2O3";  // the user's own MIN line, other columns
  struct Case {
    const char* what;
    std::string user;
    // Each row gives the whole resulting text, so a change to the user's own bytes fails as surely
    // as a missing line. REEX reads as code REE with column X, which is why that row adds nothing.
    // In the one-line row the count goes from 2 to 4 with the blanks and comma around it kept, and
    // a line end is put in before the first new line. The end-of-file byte must remain last,
    // behind the added lines.
    std::string expected;
    std::vector<std::string> added;
  } cases[] = {
      {"one code of its own", codes({mine}), codes({mine, kRee, kFem}), {"REE", "FEM"}},
      {"line ends of the user's file", codes({mine}, "\r\n"), codes({mine, kRee, kFem}, "\r\n"), {"REE", "FEM"}},
      {"every code already there", codes({kFem, mine, "REEX"}), codes({kFem, mine, "REEX"}), {}},
      {"an empty file", "", kSamples, {"MIN", "REE", "FEM"}},
      {"entries on one line, a last line without its end", "  2 ,\"" + mine + "\", \"XYZA\"",
       "  4 ,\"" + mine + "\", \"XYZA\"\n\"" + kRee + "\"\n\"" + kFem + "\"\n", {"REE", "FEM"}},
      {"a DOS end-of-file byte", codes({mine}) + "\x1a", codes({mine, kRee, kFem}) + "\x1a", {"REE", "FEM"}},
  };
  for (const Case& c : cases) {
    const CodesMerge m = merge_code_lines(c.user, kSamples);
    EXPECT_EQ(m.text, c.expected) << c.what;
    EXPECT_EQ(m.added, c.added) << c.what;
    EXPECT_TRUE(m.left_out.empty()) << c.what;
  }
}

TEST(DemoDrive, ACodeFileThatCannotTakeTheLinesExactlyIsLeftAlone) {
  std::vector<std::string> full, all_but_one;
  // The numbers start at 10 so that each code has three characters, C10 to C59, all different and
  // none of them a code of the samples.
  for (int i = 0; i < 50; ++i) full.push_back("C" + std::to_string(10 + i) + "SIO2 ");
  // With 49 lines there is one place left, and it goes to MIN, the first of the samples' lines.
  all_but_one.assign(full.begin(), full.end() - 1);
  struct Case {
    const char* what;
    std::string user;
    std::vector<std::string> added, left_out;
  } cases[] = {
      // The reader would take the uncounted line for the first new one.
      {"text past the counted lines", codes({kMin}) + "\"OLDSIO2 \"\n", {}, {"REE", "FEM"}},
      {"50 code lines", codes(full), {}, {"MIN", "REE", "FEM"}},
      {"room for one", codes(all_but_one), {"MIN"}, {"REE", "FEM"}},
  };
  for (const Case& c : cases) {
    const CodesMerge m = merge_code_lines(c.user, kSamples);
    // What was added and what was left out are checked together, as a partly full file gives both,
    // and a reason is due whenever something is left out.
    EXPECT_EQ(m.added, c.added) << c.what;
    EXPECT_EQ(m.left_out, c.left_out) << c.what;
    EXPECT_FALSE(m.why.empty()) << c.what;
    if (c.added.empty()) {
      EXPECT_EQ(m.text, c.user) << c.what;
    } else {
      // Reading the merged text back shows that the raised count takes in the new line.
      EXPECT_EQ(parse_code_file(m.text).back(), kMin) << c.what;
    }
  }
  // A damaged file is not read as one: the refresh reports it.
  EXPECT_THROW(merge_code_lines("3\n\"" + kMin + "\"\n", kSamples), ProgramError);
}

TEST(DemoDrive, RefreshCopiesWhatIsMissingAndNeverReplacesTheUsersFiles) {
  testing::Harness h;
  const std::filesystem::path samples = h.path("samples"), drive = h.path("demo");
  std::filesystem::create_directories(samples);
  std::filesystem::create_directories(drive);
  testing::spit(samples / "CODES", kSamples);
  testing::spit(samples / "ROCKS.DAT", "SAMPLE ROCKS");
  testing::spit(samples / "RATIO.SUB", "A SUBROUTINE");
  testing::spit(samples / "DEMO.KEY", "RROCKS.DAT<ENTER>");
  // These names lie in the samples folder too, and the full listing of the drive further down
  // fails if one of them is copied.
  for (const char* tool : {"README.md", "CMakeLists.txt", "make_samples.cpp", "demo_drive.h"})
    testing::spit(samples / tool, "not a sample");
  // The lower-case name and the other line ends check that the file is found under any case and
  // keeps its own form.
  testing::spit(drive / "codes", codes({kMin}, "\r\n"));
  testing::spit(drive / "rocks.dat", "THE USER'S ROCKS");

  std::vector<std::string> said = refresh(samples.string(), drive.string());
  // The code lines are reported first, under the drive's spelling of the name, then the copied
  // files in name order. A file left as it is gets no line.
  EXPECT_EQ(said, (std::vector<std::string>{"demo drive: code lines added to codes: REE, FEM",
                                            "demo drive: DEMO.KEY added", "demo drive: RATIO.SUB added"}));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive)) names.push_back(e.path().filename().string());
  // A directory iterator gives no set order. Sorting by byte value puts the capitals before the
  // small letters, as the expected list has them.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DEMO.KEY", "RATIO.SUB", "codes", "rocks.dat"}));
  EXPECT_EQ(testing::slurp(drive / "rocks.dat"), "THE USER'S ROCKS");
  EXPECT_EQ(testing::slurp(drive / "RATIO.SUB"), "A SUBROUTINE");
  EXPECT_EQ(testing::slurp(drive / "codes"), codes({kMin, kRee, kFem}, "\r\n"));

  // Up to date: nothing more to do.
  EXPECT_TRUE(refresh(samples.string(), drive.string()).empty());
  // A drive without CODES gets the samples' file whole.
  std::filesystem::remove(drive / "codes");
  // Only CODES is missing now, so it is copied under the samples' spelling, not merged.
  said = refresh(samples.string(), drive.string());
  EXPECT_EQ(said, std::vector<std::string>{"demo drive: CODES added"});
  EXPECT_EQ(testing::slurp(drive / "CODES"), kSamples);
}

}  // namespace
}  // namespace tessera::demo

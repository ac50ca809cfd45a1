/*
 * Checks the storing of derived analyses at two levels. The first tests build a StoredResults in
 * memory and compare its file image byte for byte or read it back with read_analyses(). The Store
 * tests drive a real Shell over a scratch harness directory: a scripted keyboard first answers
 * choose_data_file(), then the target name entry of store(), and the recorded screens, the files
 * on disk and the shell's own state are examined afterwards.
 */
#include "shell/storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/mbf.h"
#include "core/failure.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::bytes;
using testing::Harness;
using testing::row_of;
using testing::split_screens;

const StoreParameters kMica{.code = "CAT",
                            .row25_prefix = " Default Target File: ",
                            .row25_suffix = " ",
                            .centring_width = 26,
                            .prompt = "CATION FILE"};

// Stands in where ProgramInfo wants a program to make. The tests call choose_data_file() and
// store() on the shell directly, so no computation is needed.
class NoComputation : public Program {
 public:
  void analysis(Shell&, const CurrentAnalysis&) override {}
};

const ProgramInfo& test_info() {
  // Static, so the reference handed to the Shell stays valid after this function returns.
  static const ProgramInfo info{.name = "KVTEST",
                                .reminder = {},
                                .end_of_run = EndOfRun::kReturn,
                                .reask_questions = true,
                                .make_program = [] { return std::make_unique<NoComputation>(); }};
  return info;
}

// A shell in the harness directory whose keyboard plays `script`; each wait
// appends the screen to screens.txt.
struct StoreRun {
  // `drives` maps a drive letter to a directory below the harness directory; with the default
  // empty map, files on B: turn up in the harness directory itself.
  explicit StoreRun(Harness& h, const std::string& script, std::map<char, std::string> drives = {})
      : harness(h) {
    platform.console = std::make_unique<HeadlessConsole>(parse_key_script(script), h.path("screens.txt").string());
    platform.printer = std::make_unique<HostPrinterPort>(h.path("LPT1.PRN").string());
    platform.drives = std::make_unique<RealDrives>(h.dir().string(), std::move(drives));
    // The handoff store is built on *platform.drives, so the drives must be set before it; the
    // shell comes last, once the platform is filled in.
    platform.handoff = std::make_unique<FileHandoffStore>(*platform.drives, h.path("handoff").string());
    shell = std::make_unique<Shell>(platform, test_info());
  }
  std::vector<std::string> screens() const { return split_screens(harness.read("screens.txt")); }
  // The cast holds because the constructor put a HeadlessConsole into the platform.
  int beeps() const { return static_cast<HeadlessConsole&>(*platform.console).beeps; }

  Harness& harness;
  Platform platform;
  // Declared after `platform`, so it is destroyed before the platform it was built from.
  std::unique_ptr<Shell> shell;
};

TEST(DefaultBase, UpToAndIncludingTheFirstDot) {
  // "B:ROCKS.DAT" has its first dot at index 7 and keeps 8 characters; "B:ROCKS" has none, but a
  // colon at index 1, and keeps 2.
  const std::pair<const char*, const char*> cases[] = {
      {"B:ROCKS.DAT", "B:ROCKS."}, {"B:ROCKS", "B:"}, {"ROCKS", ""}, {"A:A.B.C", "A:A."}, {"", ""}, {"ROCKS.", "ROCKS."}};
  for (const auto& [name, base] : cases) EXPECT_EQ(default_base(name), base) << name;
}

TEST(StoredResults, FileImageIsTheDataFileLayout) {
  StoredResults r;
  r.start();
  r.append("SAMPLE 1", {49.5f, 1.25f});
  // The count line is the number of records + 50 as one character: 0x33 is 51 for one record. The
  // name is padded to 12, and 0x3A is 58 for 8 value bytes + 50. 49.5 is 00 00 46 86: exponent
  // 0x86 - 0x80 = 6, mantissa 0xC6 / 256 with the hidden bit, times 64. The last line is the empty
  // attribute marker.
  const std::string expected =
      bytes({0x22, 0x33, 0x22, 0x0D, 0x0A, 0x22, 0x41, 0x42, 0x43, 0x22, 0x0D, 0x0A, 0x22, 0x53, 0x41, 0x4D, 0x50,
             0x4C, 0x45, 0x20, 0x31, 0x20, 0x20, 0x20, 0x20, 0x22, 0x0D, 0x0A, 0x22, 0x3A, 0x22, 0x2C, 0x22, 0x00,
             0x00, 0x46, 0x86, 0x00, 0x00, 0x20, 0x81, 0x22, 0x0D, 0x0A, 0x22, 0x28, 0x22, 0x2C, 0x0D, 0x0A});
  EXPECT_EQ(r.file_image("ABC"), expected);

  // A new run starts empty: the file holds the count line alone.
  r.start();
  EXPECT_EQ(r.file_image("ABC"), bytes({0x22, 0x32, 0x22, 0x0D, 0x0A}));
}

TEST(StoredResults, ByteOneAIsEscapedAndReadsBackIdentical) {
  const float v = mbf_to_float(MbfBytes{0x1A, 0x00, 0x00, 0x81});  // 1 + 26 / 2^23
  StoredResults r;
  r.append("ESCAPED", {2.0f, v});
  const std::string image = r.file_image("GEM");
  // Value line: length 8 + 50, escape for position 5 + 50; the 1A stored as 02.
  EXPECT_NE(image.find(bytes({0x22, 58, 55, 0x22, 0x2C, 0x22, 0, 0, 0, 0x82, 0x02, 0, 0, 0x81, 0x22})),
            std::string::npos);
  // 0x1A is the DOS end-of-file character; a raw one would end the file early for a program
  // reading it as text.
  EXPECT_EQ(image.find('\x1A'), std::string::npos);
  std::vector<AnalysisRecord> back = read_analyses(image);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].value(1), v);
  EXPECT_EQ(back[0].values, r.records()[0].values);
}

TEST(StoredResults, AttributeBlockOnlyWhenHandedIn) {
  StoredResults r;
  r.append("PLAIN", {1.0f});
  // Two values need 2 * 2 = 4 attribute bytes, so append() neither pads nor cuts this block.
  r.append("MARKED", {1.0f, 2.0f}, bytes({1, 2, 3, 4}));
  std::vector<AnalysisRecord> back = read_analyses(r.file_image("FEM"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_FALSE(back[0].has_attributes);
  // Without a stored block the reader still supplies two zero bytes per value, so only
  // has_attributes tells the two cases apart.
  EXPECT_EQ(back[0].attributes, std::string(2, '\0'));
  EXPECT_TRUE(back[1].has_attributes);
  EXPECT_EQ(back[1].attributes, bytes({1, 2, 3, 4}));
}

TEST(StoredResults, RefusesThe101stAndValuesMbfCannotHold) {
  StoredResults r;
  for (int i = 0; i < 100; ++i) r.append("S" + std::to_string(i), {1.0f});
  try {
    r.append("ONE TOO MANY", {1.0f});
    FAIL() << "101st result accepted";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 9);
  }
  // The capacity is checked before the record is added, so the refused one leaves the list as it
  // was.
  EXPECT_EQ(r.size(), 100);

  StoredResults big;
  try {
    // 2e38 fits an IEEE single, whose limit is about 3.4e38, but not MBF, which ends near 1.7e38.
    big.append("HUGE", {2e38f});
    FAIL() << "value beyond MBF accepted";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, error::kOverflow);
  }
  // make_record() fails before push_back() runs, so no partial record remains.
  EXPECT_EQ(big.size(), 0);
}

TEST(Store, EmptyAnswersTakeTheDefaultTarget) {
  Harness h;
  // The first two answers name the data file and its drive for choose_data_file(); the two empty
  // ones are the target name and drive asked by store().
  StoreRun run(h, "ROCKS.DAT<ENTER>B<ENTER><ENTER><ENTER>");
  run.shell->choose_data_file();
  StoredResults r;
  r.append("FIRST", {1.0f});
  r.append("SECOND", {2.0f});
  r.append("THIRD", {3.0f});
  EXPECT_EQ(r.store(*run.shell, kMica), "B:ROCKS.CAT");

  // Row 25 while the name is asked: (80 - 11 - 26) / 2 = 21.5 gives column 22.
  std::vector<std::string> screens = testing::screens_showing(run.screens(), "CATION FILE?");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(row_of(screens[0], 25), std::string(21, ' ') + " Default Target File: B:ROCKS.CAT");
  EXPECT_EQ(row_of(screens[0], 23), "             CATION FILE?");
  // (61 - 11) / 2 = 25.
  EXPECT_EQ(run.shell->screen.row_text(10).substr(24, 30), "Storing data file: B:ROCKS.CAT");

  std::vector<AnalysisRecord> back = read_analyses(h.read("ROCKS.CAT"));
  ASSERT_EQ(back.size(), 3u);
  // Byte 0 is the opening quote, so byte 1 is the count character.
  EXPECT_EQ(h.read("ROCKS.CAT")[1], 3 + 50);
  const char* names[] = {"FIRST       ", "SECOND      ", "THIRD       "};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].code, "CAT");
    EXPECT_EQ(back[i].name, names[i]);
    EXPECT_EQ(back[i].value(0), static_cast<float>(i + 1));
  }
}

TEST(Store, DefaultWithoutADotIsTheBareCodeOnTheDataFilesDrive) {
  Harness h;
  std::filesystem::create_directory(h.path("floppy"));
  // Empty answers take "CAT" and the data file's drive, without a beep.
  StoreRun run(h, "ROCKS<ENTER>B<ENTER><ENTER><ENTER>", {{'B', "floppy"}});
  run.shell->choose_data_file();
  StoredResults r;
  r.append("ONE", {1.0f});
  EXPECT_EQ(r.store(*run.shell, kMica), "B:CAT");
  EXPECT_EQ(run.beeps(), 0);
  EXPECT_TRUE(h.exists("floppy/CAT"));
  // The source name "B:ROCKS" has 7 characters: (80 - 7 - 26) / 2 = 23.5 gives column 24, hence 23
  // blanks.
  EXPECT_EQ(row_of(testing::screens_showing(run.screens(), "CATION FILE")[0], 25),
            std::string(23, ' ') + " Default Target File: B:CAT");
}

TEST(Store, ADriveOfSeveralCharactersIsABadFileNameAndCreatesNothing) {
  Harness h;
  // The empty third answer accepts the default name, so "NEW.RCK" lands in the drive prompt.
  StoreRun run(h, "ROCKS.DAT<ENTER>A<ENTER><ENTER>NEW.RCK<ENTER>");
  run.shell->choose_data_file();
  StoredResults r;
  r.append("ONE", {1.0f});
  try {
    r.store(*run.shell, kMica);
    FAIL() << "stored on drive NEW.RCK";
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, error::kBadFileName);
  }
  // store() resolves the target name before it writes, so a name that fails must leave neither the
  // default target nor a file named after the typed text.
  for (const auto& e : std::filesystem::directory_iterator(h.dir())) {
    EXPECT_EQ(e.path().filename().string().find("CAT"), std::string::npos) << e.path();
    EXPECT_EQ(e.path().filename().string().find("RCK"), std::string::npos) << e.path();
  }
}

TEST(Store, OverTheCurrentDataFileReplacesItAndTheAnalysesInMemory) {
  Harness h;
  StoredResults old_file;
  old_file.append("OLD 1", {1.0f});
  old_file.append("OLD 2", {2.0f});
  // The old records carry the code "MIN" and number two, so both the code and the count show which
  // contents are found later.
  h.write("rocks.dat", old_file.file_image("MIN"));

  // The name is typed in another case; it is the same file.
  StoreRun run(h, "ROCKS.DAT<ENTER>B<ENTER>ROCKS.DAT<ENTER>B<ENTER>");
  run.shell->choose_data_file();
  // Establishes that the old analyses were loaded; otherwise the single record found after storing
  // would not prove a replacement.
  ASSERT_EQ(run.shell->state().analyses().size(), 2u);
  StoredResults r;
  r.append("NEW", {5.0f});
  r.store(*run.shell, kMica);

  std::vector<AnalysisRecord> on_disk = read_analyses(h.read("rocks.dat"));
  ASSERT_EQ(on_disk.size(), 1u);
  EXPECT_EQ(on_disk[0].code, "CAT");
  // store() hands the new image to shell.stored(), so memory must match the file without choosing
  // it again.
  ASSERT_EQ(run.shell->state().analyses().size(), 1u);
  EXPECT_EQ(run.shell->state().analyses()[0].name, "NEW         ");
  // Nothing but the data file and the harness's own files is left behind.
  for (const auto& e : std::filesystem::directory_iterator(h.dir()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace tessera

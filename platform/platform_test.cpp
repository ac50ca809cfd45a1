// The platform's own contracts: drive mapping and case-insensitive names,
// whole-file writes, the printer port's file and command forms, and the
// hand-off store's default place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "core/failure.h"
#include "platform/files.h"
#include "platform/handoff.h"
#include "platform/printer_port.h"
#include "platform/terminal.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;

TEST(Drives, MappingAndCaseInsensitiveNames) {
  Harness h;
  std::filesystem::create_directory(h.path("floppy"));
  h.write("floppy/rocks.dat", "X");
  setenv("TESSERA_DRIVE_B", h.path("floppy").c_str(), 1);
  EXPECT_EQ(resolve_path("B:ROCKS.DAT"), (h.path("floppy") / "rocks.dat").string());
  EXPECT_EQ(resolve_path("b:Rocks.Dat   "), (h.path("floppy") / "rocks.dat").string());
  // A new file keeps the name as typed; drive A is the current directory.
  EXPECT_EQ(resolve_path("B:NEW.DAT"), (h.path("floppy") / "NEW.DAT").string());
  EXPECT_EQ(resolve_path("A:NEW.DAT"), "NEW.DAT");
  for (const char* bad : {"A:../ETC", "A:SUB/FILE", "A:..", "A:", "1:X", "NEW.RCK:ROCKS.RCK", ":X", "A:B:C"}) {
    try {
      resolve_path(bad);
      ADD_FAILURE() << bad;
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, 64) << bad;
    }
  }
  EXPECT_EQ(list_drive('B'), (std::vector<std::string>{"rocks.dat"}));
  unsetenv("TESSERA_DRIVE_B");
}

TEST(Drives, WholeFileWritesReplaceAndLeaveNoTemporaryFile) {
  Harness h;
  h.write("OUT.DAT", "old contents");
  write_file_atomically("OUT.DAT", "new");
  EXPECT_EQ(h.read("OUT.DAT"), "new");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(h.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  try {
    write_file_atomically("NO-SUCH-DIR/OUT.DAT", "x");
    FAIL();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 71);
  }
}

// The two ways a whole file is written: through an unnamed file (where the
// drive gives them) and through a named temporary.
class WholeFileWrites : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { fault(""); }
  void TearDown() override { unsetenv("TESSERA_TEST_WRITE_FAULT"); }
  // Sets the drive faults of this way of writing and `more`.
  void fault(const std::string& more) {
    std::string f = GetParam() ? "" : "no-unnamed-temporary";
    if (!more.empty()) f += "," + more;
    setenv("TESSERA_TEST_WRITE_FAULT", f.c_str(), 1);
  }
  static std::vector<std::string> files(const Harness& h) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(h.dir())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  static mode_t mode_of(const std::filesystem::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
};

TEST_P(WholeFileWrites, AReplacedFileKeepsItsModeANewOneTakesTheUmask) {
  Harness h;
  h.write("PRIVATE.DAT", "old");
  chmod(h.path("PRIVATE.DAT").c_str(), 0600);
  write_file_atomically("PRIVATE.DAT", "new");
  EXPECT_EQ(h.read("PRIVATE.DAT"), "new");
  EXPECT_EQ(mode_of(h.path("PRIVATE.DAT")), 0600u);
  h.write("SHARED.DAT", "old");
  chmod(h.path("SHARED.DAT").c_str(), 0664);
  write_file_atomically("SHARED.DAT", "new");
  EXPECT_EQ(mode_of(h.path("SHARED.DAT")), 0664u);

  const mode_t before = umask(027);
  write_file_atomically("NEW.DAT", "x");
  umask(before);
  EXPECT_EQ(mode_of(h.path("NEW.DAT")), 0640u);
  EXPECT_EQ(files(h), (std::vector<std::string>{"NEW.DAT", "PRIVATE.DAT", "SHARED.DAT"}));
}

TEST_P(WholeFileWrites, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  Harness h;
  h.write("OUT.DAT", "old contents");
  for (const char* fault : {"disk-full", "read-only"}) {
    this->fault(fault);
    try {
      write_file_atomically("OUT.DAT", std::string(100000, 'x'));
      ADD_FAILURE() << fault;
    } catch (const ProgramError& e) {
      EXPECT_EQ(e.code, std::string(fault) == "disk-full" ? error::kDiskFull : error::kPermissionDenied) << fault;
    }
    EXPECT_EQ(h.read("OUT.DAT"), "old contents") << fault;
    EXPECT_EQ(files(h), (std::vector<std::string>{"OUT.DAT"})) << fault;
  }
}

TEST_P(WholeFileWrites, OnlyStaleTemporariesOfTheSameFileAreRemoved) {
  Harness h;
  const char* const names[] = {
      "OUT.DAT.tmp-Ab3dE9",   // a leftover of OUT.DAT: removed once stale
      "OUT.DAT.tmp-Fresh1",   // being written by another program: kept
      "OUT.DAT.tmp-abc12",    // not the pattern: five characters
      "OUT.DAT.tmp-abc1234",  // seven
      "OUT.DAT.tmp-ab_123",   // not a letter or digit
      "OTHER.DAT.tmp-abcdef", // another file's
      "OUT.DAT.TMP-abcdef",   // another case
  };
  const std::time_t two_hours_ago = std::time(nullptr) - 7200;
  for (const char* n : names) {
    h.write(n, "x");
    if (std::string(n) != "OUT.DAT.tmp-Fresh1") {
      timespec t[2] = {{two_hours_ago, 0}, {two_hours_ago, 0}};
      utimensat(AT_FDCWD, h.path(n).c_str(), t, 0);
    }
  }
  write_file_atomically("OUT.DAT", "new");
  std::vector<std::string> expected = {"OUT.DAT"};
  for (const char* n : names)
    if (std::string(n) != "OUT.DAT.tmp-Ab3dE9") expected.push_back(n);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files(h), expected);
}

INSTANTIATE_TEST_SUITE_P(BothWays, WholeFileWrites, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST(PrinterPort, AppendsToAFileOrFeedsACommand) {
  Harness h;
  h.write("LPT1.PRN", "BEFORE\r\n");
  {
    HostPrinterPort file((h.path("LPT1.PRN")).string());
    file.send("\x0fLINE\r\n");
  }
  EXPECT_EQ(h.read("LPT1.PRN"), "BEFORE\r\n\x0fLINE\r\n");
  {
    HostPrinterPort pipe("|cat > " + h.path("piped").string());
    pipe.send("PAGE\f\r\n");
  }
  EXPECT_EQ(h.read("piped"), "PAGE\f\r\n");
  HostPrinterPort broken((h.path("no-dir") / "LPT1.PRN").string());
  try {
    broken.send("X");
    FAIL();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 25);
  }
  // A printer that takes nothing: a write error, and no byte counted as sent.
  HostPrinterPort full("/dev/full");
  try {
    full.send("PAGE\f\r\n");
    FAIL();
  } catch (const PortFailure& e) {
    EXPECT_EQ(e.code, error::kDeviceIo);
    EXPECT_EQ(e.sent, 0u);
  }
}

// A command is a printer that fails too: one that cannot be started, exits
// with a status other than 0, is killed, or stops reading before the bytes
// end.  Each print job (from the first send to finish()) is one run of it.
TEST(PrinterPort, ACommandThatFailsIsAFailingPrinter) {
  Harness h;
  struct Case {
    std::string command;
    std::size_t bytes;
    int code;
    std::string detail;
  };
  const Case cases[] = {
      {"|false", 100, error::kDeviceIo, "printer |false failed (status 1)"},
      {"|no-such-command 2>/dev/null", 100, error::kDeviceFault, "printer |no-such-command 2>/dev/null cannot be started"},
      {"|kill -9 $$", 100, error::kDeviceIo, "printer |kill -9 $$ failed (status 137)"},
      // More than a pipe holds, to a command that reads ten bytes.
      {"|head -c 10 >/dev/null", 1 << 20, error::kDeviceIo, "printer |head -c 10 >/dev/null stopped reading"},
  };
  for (const Case& c : cases) {
    HostPrinterPort port(c.command);
    const std::optional<ProgramError> f = testing::failure_of([&] {
      port.send(std::string(c.bytes, 'x'));
      port.finish();
    });
    ASSERT_TRUE(f) << c.command;
    EXPECT_EQ(f->code, c.code) << c.command;
    EXPECT_EQ(f->detail, c.detail);
  }

  {
    HostPrinterPort port("|cat >> " + h.path("jobs").string());
    port.send("ONE\f\r\n");
    port.finish();
    EXPECT_EQ(h.read("jobs"), "ONE\f\r\n");  // complete when the job ends
    port.send("TWO\f\r\n");
  }
  EXPECT_EQ(h.read("jobs"), "ONE\f\r\nTWO\f\r\n");

  // The command gets the default action of SIGPIPE, though this process
  // ignores it: "yes" ends by the signal when "head" has its byte.
  {
    HostPrinterPort port("|(yes; echo $? > " + h.path("status").string() + ") | head -c 1 >/dev/null");
    port.send("X");
    port.finish();
  }
  EXPECT_EQ(h.read("status"), "141\n");
}

TEST(TooSmallWindow, TheMessageFitsAnySizeOrIsCutCleanly) {
  const std::vector<std::string> message = {"TESSERA needs a terminal of at least 80 columns by 25 rows.",
                                            "Please enlarge this window."};
  using V = std::vector<std::string>;
  EXPECT_EQ(fit_message(message, 30, 8),
            (V{"TESSERA needs a terminal of at", "least 80 columns by 25 rows.", "Please enlarge this window."}));
  EXPECT_EQ(fit_message(message, 79, 24), (V{message[0], message[1]}));
  EXPECT_EQ(fit_message(message, 12, 3), (V{"TESSERA", "needs a", "terminal of"}));
  EXPECT_EQ(fit_message({"ENLARGEMENT"}, 4, 5), (V{"ENLA", "RGEM", "ENT"}));
  EXPECT_TRUE(fit_message(message, 0, 5).empty());
  for (int columns = 1; columns < 80; ++columns)
    for (int rows = 1; rows < 25; rows += 3) {
      const V lines = fit_message(message, columns, rows);
      EXPECT_LE(lines.size(), static_cast<std::size_t>(rows));
      for (const std::string& l : lines) EXPECT_LE(l.size(), static_cast<std::size_t>(columns)) << l;
    }
}

TEST(SixelArea, OnlyAWellFormedAnswerOfSensibleNumbersIsTaken) {
  const std::pair<const char*, std::optional<std::pair<int, int>>> cases[] = {
      {"\x1b[?2;0;1280;960S", std::pair{1280, 960}},
      {"\x1b[?2;0;99999;1S", std::pair{99999, 1}},
      {"\x1b[?2;3;1280;960S", std::nullopt},           // a failure status
      {"\x1b[?2;0;0;960S", std::nullopt},              // no area
      {"\x1b[?2;0;99999999999;960S", std::nullopt},    // no screen is that wide
      {"\x1b[?2;0;-5;960S", std::nullopt},
      {"\x1b[?2;0;1280;960", std::nullopt},            // cut short
      {"\x1b[?2;0;1280S", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [reply, area] : cases) {
    std::optional<PixelArea> got = parse_sixel_area_reply(reply);
    ASSERT_EQ(got.has_value(), area.has_value()) << reply + 1;
    if (got) {
      EXPECT_EQ(std::pair(got->width, got->height), *area) << reply + 1;
    }
  }
}

TEST(Handoff, DefaultPlaceAndShortFiles) {
  Harness h;
  unsetenv("TESSERA_HANDOFF");
  setenv("XDG_STATE_HOME", h.path("state").c_str(), 1);
  EXPECT_EQ(default_handoff_path(), (h.path("state") / "tessera/handoff").string());
  FileHandoffStore store;
  EXPECT_FALSE(store.read());
  HandoffBytes b{};
  b[0] = 'K';
  store.write(b);  // creates the directories
  EXPECT_EQ(store.read(), b);
  h.write("state/tessera/handoff", "KVSHORT");
  EXPECT_FALSE(store.read());  // a short file is an area that is not valid
  unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace tessera

// The platform's own contracts: the real drives' mapping from the
// environment, the printer port's file and command forms, and the hand-off
// store's default place.  The drives' own contract is drives_test.cpp.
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
#include "platform/drives.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;

// The real drives as the programs find them: drive X is $TESSERA_DRIVE_X,
// else the current directory.
TEST(Drives, MappingFromTheEnvironment) {
  Harness h;
  std::filesystem::create_directory(h.path("floppy"));
  h.write("floppy/rocks.dat", "X");
  setenv("TESSERA_DRIVE_B", h.path("floppy").c_str(), 1);
  RealDrives drives;
  EXPECT_EQ(drives.resolve("b:Rocks.Dat   "), (h.path("floppy") / "rocks.dat").string());
  EXPECT_EQ(drives.resolve("A:NEW.DAT"), "NEW.DAT");
  EXPECT_EQ(drives.list('B'), (std::vector<std::string>{"rocks.dat"}));
  unsetenv("TESSERA_DRIVE_B");
  EXPECT_EQ(drives.drive_directory('B'), ".");
}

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
  FileHandoffStore store(real_drives());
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

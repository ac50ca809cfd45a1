// The platform's own contracts: drive mapping and case-insensitive names,
// whole-file writes, the printer port's file and command forms, and the
// hand-off store's default place.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/platform/failure.h"
#include "framework/platform/files.h"
#include "framework/platform/handoff.h"
#include "framework/platform/printer_port.h"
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
  for (const char* bad : {"A:../ETC", "A:SUB/FILE", "A:..", "A:", "1:X"}) {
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
  // The harness directory is also the current one, so a temporary left beside OUT.DAT would raise
  // the count above 1.
  for (const auto& e : std::filesystem::directory_iterator(h.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  try {
    write_file_atomically("NO-SUCH-DIR/OUT.DAT", "x");
    FAIL();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 71);
  }
}

TEST(PrinterPort, AppendsToAFileOrFeedsACommand) {
  Harness h;
  h.write("LPT1.PRN", "BEFORE\r\n");
  {
    // The block ends the port's life before the file is read back, so the check does not depend on
    // when the port flushes.
    HostPrinterPort file((h.path("LPT1.PRN")).string());
    file.send("\x0fLINE\r\n");
  }
  EXPECT_EQ(h.read("LPT1.PRN"), "BEFORE\r\n\x0fLINE\r\n");
  {
    // cat finishes only when its input is closed, so the block has to end before the output is
    // read.
    HostPrinterPort pipe("|cat > " + h.path("piped").string());
    pipe.send("PAGE\f\r\n");
  }
  EXPECT_EQ(h.read("piped"), "PAGE\f\r\n");
  // Built outside the try block, so the missing directory must come to light at send and not in
  // the constructor.
  HostPrinterPort broken((h.path("no-dir") / "LPT1.PRN").string());
  try {
    broken.send("X");
    FAIL();
  } catch (const ProgramError& e) {
    EXPECT_EQ(e.code, 25);
  }
  // A printer that takes nothing: a write error, and no byte counted as sent.
  HostPrinterPort full("/dev/full");
  // /dev/full opens normally and refuses writes as if the disk were full, yet the port must report
  // a device error.
  try {
    full.send("PAGE\f\r\n");
    FAIL();
  } catch (const PortFailure& e) {
    EXPECT_EQ(e.code, error::kDeviceIo);
    EXPECT_EQ(e.sent, 0u);
  }
}

TEST(Handoff, DefaultPlaceAndShortFiles) {
  Harness h;
  // This variable names the hand-off area itself, so it is cleared to let XDG_STATE_HOME decide
  // the default place.
  unsetenv("TESSERA_HANDOFF");
  setenv("XDG_STATE_HOME", h.path("state").c_str(), 1);
  EXPECT_EQ(default_handoff_path(), (h.path("state") / "tessera/handoff").string());
  FileHandoffStore store;
  // Nothing has been written yet: a missing area reads as no value, not as an error.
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

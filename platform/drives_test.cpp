// The drives' contract, the same cases for the in-memory and the real form:
// whole-file writes and reads, a replace that keeps the old file under every
// fault the fault-injecting form gives, nothing but regular files read or
// replaced, listing, names found whatever their case, and same-file.
#include "platform/drives.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/failure.h"
#include "platform/faulty_drives.h"
#include "platform/memory_drives.h"

namespace tessera {
namespace {

// What a pause that kills the program throws.
struct Killed {};

class DrivesTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (real()) {
      char tmpl[] = "/tmp/tessera-drives-XXXXXX";
      dir_ = mkdtemp(tmpl);
      std::filesystem::create_directory(dir_ / "floppy");
      drives_ = std::make_unique<RealDrives>(dir_.string(), std::map<char, std::string>{{'B', "floppy"}});
    } else {
      auto memory = std::make_unique<MemoryDrives>();
      memory->map_drive('B', "floppy");
      memory_ = memory.get();
      drives_ = std::move(memory);
    }
    faulty_ = std::make_unique<FaultyDrives>(*drives_);
  }
  void TearDown() override {
    if (real()) std::filesystem::remove_all(dir_);
  }
  bool real() const { return GetParam(); }

  // A file as a user left it, `hours` old.
  void put(const std::string& name, const std::string& bytes, mode_t mode = 0644, int hours = 0) {
    const std::time_t when = std::time(nullptr) - hours * 3600;
    if (real()) {
      drives_->write(name, bytes);
      ::chmod((dir_ / name).c_str(), mode);
      const timespec t[2] = {{when, 0}, {when, 0}};
      utimensat(AT_FDCWD, (dir_ / name).c_str(), t, 0);
    } else {
      memory_->put(name, bytes, mode);
      memory_->set_modified(name, when);
    }
  }
  // A node that is no file: a FIFO, or what a link to a device leads to.
  void node(const std::string& name, bool device = false) {
    if (!real()) return memory_->make_node(name);
    if (device) {
      ASSERT_EQ(::symlink("/dev/null", (dir_ / name).c_str()), 0);
    } else {
      ASSERT_EQ(::mkfifo((dir_ / name).c_str(), 0644), 0);
    }
  }
  std::vector<std::string> names(const std::string& directory = ".") {
    std::vector<std::string> n = drives_->names(directory).value_or(std::vector<std::string>{});
    std::sort(n.begin(), n.end());
    return n;
  }
  std::string contents(const std::string& name) { return drives_->read(name, 1 << 20).value_or("(none)"); }

  std::filesystem::path dir_;
  std::unique_ptr<Drives> drives_;
  MemoryDrives* memory_ = nullptr;
  std::unique_ptr<FaultyDrives> faulty_;
};

int error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProgramError& e) {
    return e.code;
  }
  return 0;
}

TEST_P(DrivesTest, AWriteReadsBackAndAReplacedFileKeepsItsMode) {
  put("PRIVATE.DAT", "old", 0600);
  drives_->write("PRIVATE.DAT", "new");
  drives_->write("NEW.DAT", std::string(100000, 'x'));
  EXPECT_EQ(contents("PRIVATE.DAT"), "new");
  EXPECT_EQ(contents("NEW.DAT"), std::string(100000, 'x'));
  EXPECT_EQ(drives_->status("PRIVATE.DAT", true)->mode, 0600u);
  EXPECT_EQ(drives_->status("NEW.DAT", true)->mode, drives_->new_file_mode());
  EXPECT_EQ(names(), (std::vector<std::string>{"NEW.DAT", "PRIVATE.DAT", "floppy"}));
  EXPECT_EQ(error_of([&] { drives_->write("NO-SUCH-DIR/OUT.DAT", "x"); }), error::kDiskNotReady);
}

// Every fault a write can meet, on both ways of writing (through an unnamed
// file, and where the drive gives none through a named temporary): the old
// file stays as it was and no temporary is left.
TEST_P(DrivesTest, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    std::function<void(FaultyDrives&)> fault;
    int error;
  };
  const Case cases[] = {
      {"full at once", [](FaultyDrives& f) { f.full_after = 0; }, error::kDiskFull},
      {"full after 1 byte", [](FaultyDrives& f) { f.full_after = 1; }, error::kDiskFull},
      {"full after 4096 bytes", [](FaultyDrives& f) { f.full_after = 4096; }, error::kDiskFull},
      {"full one byte short", [](FaultyDrives& f) { f.full_after = 99999; }, error::kDiskFull},
      {"write-protected", [](FaultyDrives& f) { f.read_only = true; }, error::kPermissionDenied},
      {"a failing sync", [](FaultyDrives& f) { f.failing_step = "sync"; }, error::kDeviceIo},
      {"a failing close", [](FaultyDrives& f) { f.failing_step = "close"; }, error::kDeviceIo},
      {"a failing rename", [](FaultyDrives& f) { f.failing_step = "rename"; }, error::kDeviceIo},
      {"a rename on a full disk",
       [](FaultyDrives& f) {
         f.failing_step = "rename";
         f.failing_errno = ENOSPC;
       },
       error::kDiskFull},
  };
  for (bool unnamed : {true, false}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (unnamed ? ", unnamed" : ", named");
      put("OUT.DAT", "old contents");
      FaultyDrives f(*drives_);
      f.no_unnamed_files = !unnamed;
      c.fault(f);
      EXPECT_EQ(error_of([&] { f.write("OUT.DAT", std::string(100000, 'x')); }), c.error) << what;
      EXPECT_EQ(contents("OUT.DAT"), "old contents") << what;
      EXPECT_EQ(names(), (std::vector<std::string>{"OUT.DAT", "floppy"})) << what;
    }
  }
}

TEST_P(DrivesTest, AKillBeforeTheNameLeavesTheOldFileAndAStaleTemporaryGoes) {
  put("OUT.DAT", "old contents");
  faulty_->pause = [](const std::string&) { throw Killed{}; };
  // Through an unnamed file nothing is left at all.
  EXPECT_THROW(faulty_->write("OUT.DAT", "new"), Killed);
  EXPECT_EQ(contents("OUT.DAT"), "old contents");
  EXPECT_EQ(names(), (std::vector<std::string>{"OUT.DAT", "floppy"}));

  // Through a named temporary, the temporary stays with the new contents...
  faulty_->no_unnamed_files = true;
  EXPECT_THROW(faulty_->write("OUT.DAT", "new"), Killed);
  EXPECT_EQ(contents("OUT.DAT"), "old contents");
  std::vector<std::string> left = names();
  ASSERT_EQ(left.size(), 3u);
  const std::string leftover = left[1];
  EXPECT_EQ(leftover.rfind("OUT.DAT.tmp-", 0), 0u);
  EXPECT_EQ(leftover.size(), std::string("OUT.DAT.tmp-XXXXXX").size());
  EXPECT_EQ(contents(leftover), "new");

  // ... until a later write of the same file finds it more than an hour old.
  // One another program may still be writing, and other files' and other
  // names', are kept.
  faulty_->pause = nullptr;
  drives_->write("OUT.DAT", "newer");
  EXPECT_EQ(names().size(), 3u) << "a fresh temporary is kept";
  put(leftover, "new", 0644, 2);
  put("OUT.DAT.tmp-Fresh1", "another program's");
  for (const char* other : {"OUT.DAT.tmp-abc12", "OUT.DAT.tmp-abc1234", "OUT.DAT.tmp-ab_123", "OTHER.DAT.tmp-abcdef", "OUT.DAT.TMP-abcdef"})
    put(other, "x", 0644, 2);
  drives_->write("OUT.DAT", "newest");
  EXPECT_EQ(contents("OUT.DAT"), "newest");
  EXPECT_EQ(names(), (std::vector<std::string>{"OTHER.DAT.tmp-abcdef", "OUT.DAT", "OUT.DAT.TMP-abcdef",
                                               "OUT.DAT.tmp-Fresh1", "OUT.DAT.tmp-ab_123", "OUT.DAT.tmp-abc12",
                                               "OUT.DAT.tmp-abc1234",
                                               "floppy"}));
}

TEST_P(DrivesTest, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
  node("FIFO.DAT");
  node("DEVICE.DAT", true);
  for (const char* name : {"FIFO.DAT", "DEVICE.DAT"}) {
    EXPECT_EQ(error_of([&] { drives_->write(name, "x"); }), error::kBadFileName) << name;
    ASSERT_TRUE(drives_->status(name, true)) << name;
    EXPECT_EQ(drives_->status(name, true)->kind, FileKind::kOther) << name;
    EXPECT_EQ(error_of([&] { drives_->read(name, 1000); }), error::kInputPastEnd) << name;
  }
  EXPECT_EQ(error_of([&] { drives_->write("floppy", "x"); }), error::kBadFileName);
  EXPECT_EQ(error_of([&] { drives_->read("floppy", 1000); }), error::kBadFileName);

  // A file larger than its bound is refused; one of exactly the bound is read.
  put("BIG.DAT", std::string(1000, 'b'));
  EXPECT_EQ(drives_->read("BIG.DAT", 1000), std::string(1000, 'b'));
  EXPECT_EQ(error_of([&] { drives_->read("BIG.DAT", 999); }), error::kInputPastEnd);
  EXPECT_EQ(drives_->read("MISSING.DAT", 1000), std::nullopt);
}

TEST_P(DrivesTest, NamesAreFoundWhateverTheirCaseAndDrivesListTheirFiles) {
  put("floppy/rocks.dat", "X");
  put("floppy/ROCKS.DAT", "Y");
  put("floppy/other.dat", "Z");
  node("floppy/FIFO");
  drives_->make_directories("floppy/sub");
  EXPECT_EQ(drives_->resolve("B:ROCKS.DAT"), "floppy/ROCKS.DAT");  // the exact name first
  EXPECT_EQ(drives_->resolve("b:rocks.dat   "), "floppy/rocks.dat");
  EXPECT_EQ(drives_->resolve("B:Other.Dat"), "floppy/other.dat");
  EXPECT_EQ(drives_->resolve("B:NEW.DAT"), "floppy/NEW.DAT");  // a new file: as typed
  EXPECT_EQ(drives_->resolve("A:NEW.DAT"), "NEW.DAT");         // drive A: the current directory
  for (const char* bad : {"A:../ETC", "A:SUB/FILE", "A:..", "A:", "1:X", "NEW.RCK:ROCKS.RCK", ":X", "A:B:C"})
    EXPECT_EQ(error_of([&] { drives_->resolve(bad); }), error::kBadFileName) << bad;
  EXPECT_EQ(drives_->list('B'), (std::vector<std::string>{"ROCKS.DAT", "other.dat", "rocks.dat"}));
  EXPECT_EQ(error_of([&] { drives_->list('1'); }), error::kBadFileName);

  EXPECT_TRUE(drives_->same_file("floppy/other.dat", drives_->resolve("B:Other.dat")));
  EXPECT_FALSE(drives_->same_file("floppy/other.dat", "floppy/rocks.dat"));
  EXPECT_FALSE(drives_->same_file("floppy/MISSING", "floppy/MISSING"));

  drives_->create_empty("floppy/EMPTY.DAT");
  EXPECT_EQ(contents("floppy/EMPTY.DAT"), "");
  drives_->remove("floppy/EMPTY.DAT");
  drives_->remove("floppy/EMPTY.DAT");  // never fails
  EXPECT_EQ(contents("floppy/EMPTY.DAT"), "(none)");
}

INSTANTIATE_TEST_SUITE_P(BothForms, DrivesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Real" : "Memory"; });

}  // namespace
}  // namespace tessera

// The real programs under the drive and printer faults a user meets: a
// write-protected drive, a disk that fills up during a write, a printer
// command that fails and a printer file that cannot be written, and a program
// killed while it stores.  After each, every file that existed is intact and
// no temporary file is left.
//
// The real binaries meet real drives: a small tmpfs, mounted read-only or
// nearly full, in a private mount namespace of this test process (as root,
// or as root of a user namespace of its own); where none can be made those
// runs are skipped.  The same faults, and a store stopped between its
// contents and its name, reach the program's own flow in this process
// through the fault-injecting drives (FaultyDrives), which needs no mount.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

#include "core/datafile.h"
#include "platform/faulty_drives.h"
#include "import/program.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;
using testing::RunResult;
using testing::row_of;

namespace fs = std::filesystem;

// Enters a private mount namespace once per process; false where that is not
// allowed.
bool private_mounts() {
  static const bool entered = [] {
    if (unshare(CLONE_NEWNS) != 0) {
      // Not root: become root of a user namespace of our own.
      const uid_t uid = getuid();
      const gid_t gid = getgid();
      if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
      testing::spit("/proc/self/setgroups", "deny");
      testing::spit("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
      testing::spit("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    return mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return entered;
}

// Drive B of a harness: a directory of its own, on a small tmpfs of `size`
// bytes where the test can mount one (see above), for the real binaries
// (through TESSERA_DRIVE_B) and the runs in this process alike.
class DriveB {
 public:
  DriveB(Harness& h, std::size_t size) : dir_(h.path("B")) {
    fs::create_directory(dir_);
    mounted_ = size > 0 && private_mounts() &&
               mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     ("size=" + std::to_string(size) + ",mode=0755").c_str()) == 0;
    setenv("TESSERA_DRIVE_B", dir_.c_str(), 1);
    h.drives().map_drive('B', dir_.string());
  }
  ~DriveB() {
    unsetenv("TESSERA_DRIVE_B");
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  DriveB(const DriveB&) = delete;
  DriveB& operator=(const DriveB&) = delete;

  bool real() const { return mounted_; }
  fs::path path(const std::string& name) const { return dir_ / name; }
  void write(const std::string& name, std::string_view bytes) const { testing::spit(dir_ / name, bytes); }

  // Write-protects the drive: the tmpfs remounted read-only.
  bool protect() const {
    return mounted_ && mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }
  // Fills the drive but for `free_bytes` with a filler file.
  void fill(std::size_t free_bytes) const {
    int fd = ::open(path("FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string block(4096, 'f');
    off_t size = 0;
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) size += 4096;
    ::ftruncate(fd, size > static_cast<off_t>(free_bytes) ? size - static_cast<off_t>(free_bytes) : 0);
    ::close(fd);
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

// Every regular file under `dir` with its contents.
std::map<std::string, std::string> files_under(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = testing::slurp(e.path());
  return out;
}

// The files a user had, as they were: the harness's own files left out.
std::map<std::string, std::string> user_files(const Harness& h) {
  std::map<std::string, std::string> all = files_under(h.dir());
  for (const char* own : {"keys.txt", "screens.txt", "stderr.txt", "LPT1.PRN", "handoff"}) all.erase(own);
  return all;
}

std::vector<std::string> temporaries(const Harness& h) {
  std::vector<std::string> left;
  for (const auto& [name, bytes] : files_under(h.dir()))
    if (name.find(".tmp-") != std::string::npos) left.push_back(name);
  return left;
}

// A list of `n` samples of `values` values each, and the keys that import it
// from drive B to B:LIST.ABC.
std::string import_list(int n, int values) {
  std::string list = std::to_string(n) + " " + std::to_string(values) + "\r\n";
  for (int i = 1; i <= n; ++i) {
    list += "SAMPLE " + std::to_string(i) + "\r\n";
    for (int k = 1; k <= values; ++k) list += std::to_string(i) + "." + std::to_string(k) + " ";
    list += "\r\n";
  }
  return list;
}
const char* const kImportKeys = " LIST.TXT<ENTER>B<ENTER>ABC<ENTER>N<ENTER><ENTER>N";
const std::string kOldTarget = write_analyses({make_record("ABC", "EARLIER", {1.0f, 2.0f})});

const char* const kCodes = "1\r\n\"MINSIO2 MGO  FEO  \"\r\n";

std::string olivines(int n) {
  std::vector<AnalysisRecord> recs;
  for (int i = 0; i < n; ++i) recs.push_back(make_record("MIN", "OLIVINE " + std::to_string(i), {40.8f, 49.4f, 9.6f}));
  return write_analyses(recs);
}

bool shows(const RunResult& r, int row, const std::string& text) {
  for (const std::string& s : r.screens)
    if (row_of(s, row).find(text) != std::string::npos) return true;
  return false;
}

void expect_one_line(const RunResult& r, const std::string& says) {
  EXPECT_NE(r.stderr_text.find(says), std::string::npos) << r.stderr_text;
  EXPECT_EQ(std::count(r.stderr_text.begin(), r.stderr_text.end(), '\n'), 1) << r.stderr_text;
}

TEST(Faults, AWriteProtectedDrive) {
  Harness h;
  h.write("handoff", "KVCODES     \r...");
  DriveB b(h, 1 << 20);
  b.write("LIST.TXT", import_list(3, 4));
  b.write("LIST.ABC", kOldTarget);
  b.write("CODES", kCodes);
  b.write("ROCKS.DAT", olivines(2));
  if (!b.protect()) GTEST_SKIP() << "no read-only tmpfs can be mounted here";
  const auto before = user_files(h);

  // The import reads its list and cannot store: the platform's message, exit 2.
  RunResult r = h.run_binary("kvimport", kImportKeys);
  EXPECT_EQ(r.status, 2);
  expect_one_line(r, "error 70: cannot create " + b.path("LIST.ABC").string());

  // A data file that is missing cannot be created there: the error handler,
  // and the program goes on.  One that exists is read and printed.
  h.write("handoff", "KVB:CODES\r......");
  r = h.run_binary("kvoxynrm", "RNEW.DAT<ENTER>B<ENTER>4<ENTER> RROCKS.DAT<ENTER>B<ENTER>4<ENTER>YY <ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_TRUE(shows(r, 5, "Error   70"));
  EXPECT_EQ(std::count(r.printer.begin(), r.printer.end(), '\f'), 2);

  EXPECT_EQ(user_files(h), before);
  EXPECT_FALSE(fs::exists(b.path("NEW.DAT")));
  EXPECT_EQ(temporaries(h), std::vector<std::string>{});
}

TEST(Faults, ADiskThatFillsUpDuringAWrite) {
  Harness h;
  h.write("handoff", "KVCODES     \r...");
  DriveB b(h, 256 << 10);
  b.write("LIST.TXT", import_list(100, 50));  // a target of about 23 KB
  b.write("LIST.ABC", kOldTarget);
  if (!b.real()) GTEST_SKIP() << "no tmpfs can be mounted here";
  b.fill(8 << 10);
  const auto before = user_files(h);

  RunResult r = h.run_binary("kvimport", kImportKeys);
  EXPECT_EQ(r.status, 2);
  expect_one_line(r, "error 61: cannot write " + b.path("LIST.ABC").string());
  EXPECT_EQ(user_files(h), before);
  EXPECT_EQ(temporaries(h), std::vector<std::string>{});
}

TEST(Faults, APrinterCommandThatFailsOrAPrinterFileThatCannotBeWritten) {
  Harness h;
  h.write("handoff", "KVCODES     \r...");
  h.write("CODES", kCodes);
  h.write("ROCKS.DAT", olivines(100));  // pages of more than a pipe holds
  fs::create_directory(h.path("A-DIRECTORY"));
  const auto before = user_files(h);
  struct Case {
    std::string printer;
    const char* error;
  };
  const Case cases[] = {
      {"|exit 3", "Error   57"},                        // the command ends at once
      {h.path("A-DIRECTORY").string(), "Error   25"},  // no file can be written there
  };
  for (const Case& c : cases) {
    setenv("TESSERA_PRINTER", c.printer.c_str(), 1);
    RunResult r = h.run_binary("kvoxynrm", "RROCKS.DAT<ENTER>A<ENTER>4<ENTER>YY  <ESC>");
    EXPECT_EQ(r.status, 0) << c.printer << ": " << r.stderr_text;
    EXPECT_TRUE(shows(r, 5, c.error)) << c.printer;
    EXPECT_NE(row_of(r.last(), 1).find("PROGRAM: KVOXYNRM"), std::string::npos) << c.printer;
    EXPECT_EQ(user_files(h), before) << c.printer;
    EXPECT_EQ(temporaries(h), std::vector<std::string>{}) << c.printer;
  }
  setenv("TESSERA_PRINTER", h.path("LPT1.PRN").c_str(), 1);
}

// The same drive faults met by the import's own flow, in this process: the
// store fails as on a write-protected or full drive, the old target stays.
TEST(Faults, TheImportOnFaultyDrives) {
  struct Case {
    const char* what;
    std::function<void(FaultyDrives&)> fault;
    int error;
  };
  const Case cases[] = {
      {"write-protected", [](FaultyDrives& f) { f.read_only = true; }, error::kPermissionDenied},
      {"full after 8 KB", [](FaultyDrives& f) { f.full_after = 8 << 10; }, error::kDiskFull},
      {"full, no unnamed files",
       [](FaultyDrives& f) {
         f.full_after = 100;
         f.no_unnamed_files = true;
       },
       error::kDiskFull},
      {"a failing rename", [](FaultyDrives& f) { f.failing_step = "rename"; }, error::kDeviceIo},
  };
  for (const Case& c : cases) {
    Harness h;
    h.write("handoff", "KVCODES     \r...");
    DriveB b(h, 0);
    b.write("LIST.TXT", import_list(100, 50));
    b.write("LIST.ABC", kOldTarget);
    const auto before = user_files(h);
    auto faulty = std::make_unique<FaultyDrives>(h.drives());
    c.fault(*faulty);
    h.next_drives = std::move(faulty);
    RunResult r = h.run_flow([](Platform& p) { import::run_import(p); }, kImportKeys);
    ASSERT_TRUE(r.error) << c.what;
    EXPECT_EQ(r.error->code, c.error) << c.what << ": " << r.error->detail;
    EXPECT_EQ(user_files(h), before) << c.what;
    EXPECT_EQ(temporaries(h), std::vector<std::string>{}) << c.what;
  }
}

// Runs the import in a child process storing B:LIST.ABC with the store
// stopped between its contents and its name, and ends it with `sig` there.
void kill_while_storing(Harness& h, int sig, bool unnamed_files = true) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(ready[0]);
    auto faulty = std::make_unique<FaultyDrives>(h.drives());
    faulty->no_unnamed_files = !unnamed_files;
    faulty->pause = [&](const std::string& path) {
      if (path.size() < 9 || path.substr(path.size() - 9) != "/LIST.ABC") return;
      (void)!::write(ready[1], "p", 1);
      for (;;) ::pause();
    };
    h.next_drives = std::move(faulty);
    h.run_flow([](Platform& p) { import::run_import(p); }, kImportKeys);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  ::close(ready[1]);
  char said = 0;
  EXPECT_EQ(::read(ready[0], &said, 1), 1) << "the store never reached its pause";
  ::close(ready[0]);
  kill(pid, sig);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig);
}

TEST(Faults, KilledWhileStoringLeavesTheOldFileAndNoTemporary) {
  for (int sig : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    Harness h;
    h.write("handoff", "KVCODES     \r...");
    DriveB b(h, 1 << 20);
    b.write("LIST.TXT", import_list(3, 4));
    b.write("LIST.ABC", kOldTarget);
    const auto before = user_files(h);
    struct rlimit none {};
    setrlimit(RLIMIT_CORE, &none);  // no core file from SIGQUIT
    kill_while_storing(h, sig);
    EXPECT_EQ(user_files(h), before) << strsignal(sig);
    EXPECT_EQ(temporaries(h), std::vector<std::string>{}) << strsignal(sig);
  }
}

TEST(Faults, ATemporaryLeftWhereUnnamedFilesAreMissingGoesOnceStale) {
  Harness h;
  h.write("handoff", "KVCODES     \r...");
  DriveB b(h, 1 << 20);
  b.write("LIST.TXT", import_list(3, 4));
  b.write("LIST.ABC", kOldTarget);
  kill_while_storing(h, SIGKILL, false);
  // The old file is intact; the named temporary holds the new contents.
  EXPECT_EQ(testing::slurp(b.path("LIST.ABC")), kOldTarget);
  std::vector<std::string> left = temporaries(h);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind("B/LIST.ABC.tmp-", 0), 0u);

  // The real program's store an hour later removes it; one that might still
  // be written is kept.
  const fs::path stale = h.path(left[0]);
  const timespec two_hours_ago[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  utimensat(AT_FDCWD, stale.c_str(), two_hours_ago, 0);
  b.write("LIST.ABC.tmp-InUse1", "another program's store");
  RunResult r = h.run_binary("kvimport", kImportKeys);
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(read_analyses(testing::slurp(b.path("LIST.ABC"))).size(), 3u);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_EQ(temporaries(h), std::vector<std::string>{"B/LIST.ABC.tmp-InUse1"});
}

// Files that are no files: a FIFO, a link to a device, a file longer than
// its format holds.  Every program reads them without waiting and refuses
// them with the damage error; nothing stores over them.
TEST(OddFiles, ADataFileThatIsAFifoADeviceOrTooLongIsRefusedAndTheProgramGoesOn) {
  Harness h;
  h.write("handoff", "KVCODES     \r...");
  h.write("CODES", kCodes);
  ASSERT_EQ(mkfifo(h.path("FIFO.DAT").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", h.path("ZERO.DAT").c_str()), 0);
  h.write("LONG.DAT", olivines(2) + std::string(kMaxDataFileBytes, ' '));
  for (const char* name : {"FIFO.DAT", "ZERO.DAT", "LONG.DAT"}) {
    RunResult r = h.run_binary("kvoxynrm", std::string("R") + name + "<ENTER>A<ENTER>4<ENTER> <ESC>");
    EXPECT_EQ(r.status, 0) << name << ": " << r.stderr_text;
    EXPECT_TRUE(shows(r, 5, "Error   62")) << name;
  }
  struct stat st {};
  EXPECT_TRUE(lstat(h.path("FIFO.DAT").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_TRUE(lstat(h.path("ZERO.DAT").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
}

TEST(OddFiles, AStoreOverAFifoOrADeviceFailsAndLeavesItThere) {
  Harness h;
  h.write("handoff", "KVCODES     \r...");
  h.write("LIST.TXT", import_list(3, 4));
  ASSERT_EQ(mkfifo(h.path("LIST.ABC").c_str(), 0644), 0);
  RunResult r = h.run_flow([](Platform& p) { import::run_import(p); },
                           " LIST.TXT<ENTER>A<ENTER>ABC<ENTER>N<ENTER><ENTER>N");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->code, error::kBadFileName) << r.error->detail;
  struct stat st {};
  EXPECT_TRUE(lstat(h.path("LIST.ABC").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
  EXPECT_EQ(temporaries(h), std::vector<std::string>{});
}

TEST(OddFiles, AHandoffAreaThatIsAFifoIsNotWrittenAndTheProgramRuns) {
  Harness h;
  ASSERT_EQ(mkfifo(h.path("handoff").c_str(), 0644), 0);
  RunResult r = h.run_binary("kvoxynrm", "<ESC>");
  EXPECT_EQ(r.status, 0) << r.stderr_text;
  ASSERT_FALSE(r.screens.empty());
  EXPECT_NE(row_of(r.screens[0], 24).find("Hand-off area cannot be written"), std::string::npos) << r.screens[0];
  struct stat st {};
  EXPECT_TRUE(lstat(h.path("handoff").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// The converters: one line and status 2 for a FIFO, a device and a file
// larger than the format.
TEST(OddFiles, TheConvertersRefuseWhatIsNoFileOrTooLongInOneLine) {
  Harness h;
  h.write("CODES", kCodes);
  h.write("ROCKS.DAT", olivines(2));
  ASSERT_EQ(mkfifo(h.path("FIFO").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", h.path("ZERO").c_str()), 0);
  // Sparse files just past the bounds.
  for (const auto& [name, size] : {std::pair<const char*, off_t>{"BIG.CSV", (64 << 20) + 1},
                                   std::pair<const char*, off_t>{"BIG.PRN", (256 << 20) + 1}}) {
    const int fd = ::open(h.path(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(ftruncate(fd, size), 0);
    ::close(fd);
  }
  const std::string bin = TESSERA_BIN_DIR;
  const std::string cases[] = {
      "tessera-csv export FIFO CODES",  "tessera-csv export ZERO CODES",
      "tessera-csv export ROCKS.DAT FIFO", "tessera-csv import FIFO NEW.DAT ABC",
      "tessera-csv import BIG.CSV NEW.DAT ABC", "tessera-pages FIFO OUT.PDF",
      "tessera-pages ZERO OUT.PDF", "tessera-pages BIG.PRN OUT.PDF",
  };
  for (const std::string& c : cases) {
    EXPECT_EQ(h.command(bin + "/" + c + " >/dev/null 2>stderr.txt"), 2) << c;
    const std::string said = h.read("stderr.txt");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c << ": " << said;
    EXPECT_FALSE(h.exists("NEW.DAT") || h.exists("OUT.PDF")) << c;
  }
}

// AddressSanitizer reserves its shadow memory at the start, so a program
// built with it cannot run under an address-space limit at all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(OddFiles, AConverterOutOfMemorySaysSoInOneLine) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
  Harness h;
  testing::spit(h.path("HUGE.CSV"), "record,code,sample,SIO2\r\n" + std::string(40 << 20, ' '));
  EXPECT_EQ(h.command("ulimit -v 40000 && " + std::string(TESSERA_BIN_DIR) +
                      "/tessera-csv import HUGE.CSV NEW.DAT ABC 2>stderr.txt"),
            2);
  EXPECT_EQ(h.read("stderr.txt"), "tessera-csv: out of memory; no file written\n");
  EXPECT_FALSE(h.exists("NEW.DAT"));
}

}  // namespace
}  // namespace tessera

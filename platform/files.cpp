#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/failure.h"

namespace tessera {

namespace {

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int error_for_errno(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT: return error::kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return error::kPermissionDenied;
    case ENOENT:
    case ENOTDIR: return error::kDiskNotReady;
    case ENAMETOOLONG: return error::kBadFileName;
    default: return error::kDeviceIo;
  }
}

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

}  // namespace

std::string drive_directory(char drive) {
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (letter < 'A' || letter > 'Z') return "";
  std::string var = std::string("TESSERA_DRIVE_") + letter;
  const char* dir = std::getenv(var.c_str());
  if (dir != nullptr && *dir != '\0') return dir;
  return ".";
}

std::string resolve_path(std::string_view typed, int line) {
  std::string dir = ".";
  std::string_view name = typed;
  if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
    // A drive is one letter.  A longer drive answer ("NEW.RCK" typed at the
    // drive question) is a bad file name, as on the old system, never a
    // file called "NEW.RCK:ROCKS.RCK" in the current directory.
    if (colon != 1) fail(error::kBadFileName, line, "bad drive in " + std::string(typed));
    dir = drive_directory(name[0]);
    if (dir.empty()) fail(error::kBadFileName, line, "bad drive in " + std::string(typed));
    name.remove_prefix(2);
  }
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty() || name == "." || name == ".." || name.find_first_of(":/") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    fail(error::kBadFileName, line, "bad file name " + std::string(typed));
  std::string exact(name);
  if (DIR* d = opendir(dir.c_str())) {
    std::string found;
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, exact.c_str()) == 0) {
        found = exact;
        break;
      }
      if (found.empty() && iequal(e->d_name, exact)) found = e->d_name;
    }
    closedir(d);
    if (!found.empty()) return join(dir, found);
  }
  return join(dir, exact);
}

std::optional<std::string> read_file(const std::string& path, int line) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(error_for_errno(errno) == error::kDiskNotReady ? error::kFileNotFound : error_for_errno(errno),
         line, "cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    fail(error::kBadFileName, line, path + " is a directory");
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      fail(error::kDeviceIo, line, "cannot read " + path + ": " + std::strerror(e));
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

namespace {

// Test-only seams.  Tests set these to reach what a real drive does rarely;
// nothing else ever sets them.
//   TESSERA_TEST_WRITE_FAULT    a comma-separated list of
//       read-only               creating any file fails as on a write-protected
//                               disk (EROFS)
//       disk-full               a whole-file write fails half way, as on a full
//                               disk (ENOSPC)
//       no-unnamed-temporary    the drive gives no unnamed files, so whole-file
//                               writes take the named temporary
//   TESSERA_TEST_WRITE_PAUSE=NAME
//       a whole-file write of a file called NAME stops when its contents are
//       written and synced, before they get any name, says so on standard
//       error, and waits for a signal
struct Faults {
  bool read_only = false;
  bool disk_full = false;
  bool no_unnamed = false;
};

Faults injected_faults() {
  Faults f;
  const char* v = std::getenv("TESSERA_TEST_WRITE_FAULT");
  if (v == nullptr) return f;
  std::string_view list = v;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    f.read_only |= item == "read-only";
    f.disk_full |= item == "disk-full";
    f.no_unnamed |= item == "no-unnamed-temporary";
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
  }
  return f;
}

void pause_if_asked(const std::string& base) {
  const char* name = std::getenv("TESSERA_TEST_WRITE_PAUSE");
  if (name == nullptr || base != name) return;
  const std::string said = "paused before naming " + base + "\n";
  (void)!::write(STDERR_FILENO, said.data(), said.size());
  for (;;) ::pause();
}

// A temporary of a file is its name + ".tmp-" + 6 letters or digits.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;
constexpr std::time_t kStaleSeconds = 3600;

bool is_temporary_of(std::string_view entry, std::string_view base) {
  if (entry.size() != base.size() + kTemporaryInfix.size() + kTemporarySuffix) return false;
  if (entry.substr(0, base.size()) != base || entry.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix)
    return false;
  for (char c : entry.substr(base.size() + kTemporaryInfix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// A program killed while it stored left its named temporary behind.  Such a
// leftover of this very file is removed once it is more than an hour old, so
// that one another running program is writing is never touched.
void remove_stale_temporaries(const std::string& dir, const std::string& base) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (dirent* e = readdir(d)) {
    if (!is_temporary_of(e->d_name, base)) continue;
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_mtime < now - kStaleSeconds)
      unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

mode_t current_umask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

std::string random_suffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char r[kTemporarySuffix] = {};
  if (getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
    static unsigned counter = 0;
    const unsigned long mix = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                               static_cast<unsigned long>(std::time(nullptr)) ^ ++counter * 40503u;
    for (std::size_t i = 0; i < sizeof r; ++i) r[i] = static_cast<unsigned char>(mix >> (5 * i));
  }
  std::string s;
  for (unsigned char c : r) s += kAlphabet[c % (sizeof kAlphabet - 1)];
  return s;
}

// Writes all of `bytes` and syncs them; false with errno set on failure.
bool write_and_sync(int fd, std::string_view bytes, const Faults& faults) {
  // A full disk is met half way through the contents.
  std::string_view left = faults.disk_full ? bytes.substr(0, bytes.size() / 2) : bytes;
  while (!left.empty()) {
    ssize_t n = ::write(fd, left.data(), left.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (faults.disk_full) {
    errno = ENOSPC;
    return false;
  }
  return ::fsync(fd) == 0 || errno == EINVAL;
}

// Gives the unnamed file `fd` a fresh temporary name beside `path`; empty
// (errno set) when it cannot be named.
std::string name_unnamed(int fd, const std::string& path) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string tmp = path + std::string(kTemporaryInfix) + random_suffix();
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, tmp.c_str(), AT_SYMLINK_FOLLOW) == 0) return tmp;
    if (errno == EEXIST) continue;
    // Without /proc the file can still be named directly where that is allowed.
    if (linkat(fd, "", AT_FDCWD, tmp.c_str(), AT_EMPTY_PATH) == 0) return tmp;
    if (errno == EEXIST) continue;
    return "";
  }
  errno = EEXIST;
  return "";
}

void sync_directory(const std::string& dir) {
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);  // the rename is done; a directory that cannot be synced undoes nothing
  ::close(d);
}

[[noreturn]] void write_failed(int e, int line, const char* what, const std::string& path) {
  fail(error_for_errno(e), line, std::string(what) + " " + path + ": " + std::strerror(e));
}

enum class Written { kDone, kNoUnnamedFile };

// One attempt at a whole-file write.  With `unnamed`, the contents go first
// into an unnamed file of the drive, which vanishes by itself if the program
// dies before it is complete; the complete file gets a fresh temporary name
// and is renamed over the target at once, so a named temporary exists only
// for that instant.  Without it, into a named temporary.  kNoUnnamedFile: the
// drive gives no unnamed files, or the system cannot name one (no /proc);
// nothing was changed.
Written write_whole(const std::string& path, const std::string& dir, const std::string& base,
                    std::string_view bytes, mode_t mode, bool unnamed, const Faults& faults, int line) {
  std::string tmp;
  int fd = -1;
  if (unnamed) {
    fd = faults.no_unnamed ? (errno = EOPNOTSUPP, -1) : ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) return Written::kNoUnnamedFile;
    if (fd < 0) write_failed(errno, line, "cannot create", path);
  } else {
    tmp = path + std::string(kTemporaryInfix) + "XXXXXX";
    fd = mkstemp(tmp.data());
    if (fd < 0) write_failed(errno, line, "cannot create", path);
  }
  auto give_up = [&](int e) {
    ::close(fd);
    if (!tmp.empty()) ::unlink(tmp.c_str());
    write_failed(e, line, "cannot write", path);
  };
  ::fchmod(fd, mode);  // where the drive keeps no modes, the file has the drive's own
  if (!write_and_sync(fd, bytes, faults)) give_up(errno);
  pause_if_asked(base);
  if (unnamed) {
    tmp = name_unnamed(fd, path);
    if (tmp.empty()) {
      const int e = errno;
      if (e == ENOENT || e == EPERM || e == EACCES) {
        ::close(fd);
        return Written::kNoUnnamedFile;
      }
      give_up(e);
    }
  }
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    write_failed(e, line, "cannot write", path);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(tmp.c_str());
    write_failed(e, line, "cannot write", path);
  }
  // So that a power cut after this point cannot lose the rename.
  sync_directory(dir);
  return Written::kDone;
}

}  // namespace

void write_file_atomically(const std::string& path, std::string_view bytes, int line) {
  const Faults faults = injected_faults();
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);

  // A replaced file keeps its mode (a private file stays private); a new one
  // gets the mode the umask gives.
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t mode = replacing ? (old.st_mode & 07777) : (0666 & ~current_umask());
  if (faults.read_only) write_failed(EROFS, line, "cannot create", path);
  remove_stale_temporaries(dir, base);

  if (write_whole(path, dir, base, bytes, mode, true, faults, line) == Written::kDone) return;
  write_whole(path, dir, base, bytes, mode, false, faults, line);
}

void create_empty_file(const std::string& path, int line) {
  if (injected_faults().read_only) write_failed(EROFS, line, "cannot create", path);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) write_failed(errno, line, "cannot create", path);
  ::close(fd);
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::vector<std::string> names_in_directory(const std::string& directory) {
  std::vector<std::string> names;
  DIR* d = opendir(directory.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(std::move(n));
  }
  closedir(d);
  return names;
}

std::string path_in(const std::string& directory, std::string_view name) {
  return directory == "." ? std::string(name) : join(directory, std::string(name));
}

std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

std::vector<std::string> list_drive(char drive, int line) {
  std::string dir = drive_directory(drive);
  if (dir.empty()) fail(error::kBadFileName, line, "bad drive");
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) fail(error::kDiskNotReady, line, "cannot list " + dir);
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    struct stat st {};
    if (stat(join(dir, n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tessera

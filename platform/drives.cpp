#include "platform/drives.h"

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

constexpr std::size_t kTemporarySuffix = 6;

bool is_temporary_of(std::string_view entry, std::string_view base) {
  if (entry.size() != base.size() + kTemporaryInfix.size() + kTemporarySuffix) return false;
  if (entry.substr(0, base.size()) != base || entry.substr(base.size(), kTemporaryInfix.size()) != kTemporaryInfix)
    return false;
  for (char c : entry.substr(base.size() + kTemporaryInfix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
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

[[noreturn]] void write_failed(int e, int line, const char* what, const std::string& path) {
  fail(error_for_errno(e), line, std::string(what) + " " + path + ": " + std::strerror(e));
}

// The file being written, let go of as a killed program lets go of it when
// the write ends by anything but its own failure handling (a pause that ends
// the program, for one).
class Writing {
 public:
  Writing(Drives& drives, WriteHandle h) : drives_(drives), h_(h) {}
  ~Writing() {
    if (open_) drives_.abandon(h_);
  }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;
  WriteHandle handle() const { return h_; }
  int close() {
    open_ = false;
    return drives_.close(h_);
  }

 private:
  Drives& drives_;
  WriteHandle h_;
  bool open_ = true;
};

enum class Written { kDone, kNoUnnamedFile };

// A program killed while it stored left its named temporary behind.  Such a
// leftover of this very file is removed once it is more than an hour old, so
// that one another running program is writing is never touched.
void remove_stale_temporaries(Drives& d, const std::string& dir, const std::string& base) {
  const std::optional<std::vector<std::string>> names = d.names(dir);
  if (!names) return;
  const std::time_t now = std::time(nullptr);
  for (const std::string& n : *names) {
    if (!is_temporary_of(n, base)) continue;
    const std::string p = path_in(dir, n);
    const std::optional<FileStatus> st = d.status(p, false);
    if (st && st->kind == FileKind::kRegular && st->modified < now - kStaleTemporarySeconds) d.unlink(p);
  }
}

// One attempt at a whole-file write.  With `unnamed`, the contents go first
// into an unnamed file of the drive, which vanishes by itself if the program
// dies before it is complete; the complete file gets a fresh temporary name
// and is renamed over the target at once, so a named temporary exists only
// for that instant.  Without it, into a named temporary.  kNoUnnamedFile: the
// drive gives no unnamed files, or the system cannot name one (no /proc);
// nothing was changed.
Written write_whole(Drives& d, const std::string& path, const std::string& dir, std::string_view bytes,
                    mode_t mode, bool unnamed, int line) {
  const std::string prefix = path + std::string(kTemporaryInfix);
  std::string tmp;
  WriteHandle h;
  if (unnamed) {
    const int e = d.open_unnamed(dir, mode, h);
    if (e == EOPNOTSUPP || e == EISDIR || e == EINVAL) return Written::kNoUnnamedFile;
    if (e != 0) write_failed(e, line, "cannot create", path);
  } else {
    if (const int e = d.open_temporary(prefix, mode, h, tmp); e != 0) write_failed(e, line, "cannot create", path);
  }
  Writing file(d, h);
  auto give_up = [&](int e) {
    file.close();
    if (!tmp.empty()) d.unlink(tmp);
    write_failed(e, line, "cannot write", path);
  };
  for (std::string_view left = bytes; !left.empty();) {
    std::size_t n = 0;
    const int e = d.append(h, left, n);
    if (e == EINTR) continue;
    if (e != 0) give_up(e);
    left.remove_prefix(std::min(n, left.size()));
  }
  if (const int e = d.sync(h); e != 0 && e != EINVAL) give_up(e);
  d.before_naming(path);
  if (unnamed) {
    int e = EEXIST;
    for (int attempt = 0; attempt < 100 && e == EEXIST; ++attempt) {
      tmp = prefix + random_suffix();
      e = d.name(h, tmp);
    }
    if (e != 0) {
      tmp.clear();
      if (e == ENOENT || e == EPERM || e == EACCES) {
        file.close();
        return Written::kNoUnnamedFile;
      }
      give_up(e);
    }
  }
  if (const int e = file.close(); e != 0) {
    d.unlink(tmp);
    write_failed(e, line, "cannot write", path);
  }
  if (const int e = d.rename(tmp, path); e != 0) {
    d.unlink(tmp);
    write_failed(e, line, "cannot write", path);
  }
  // So that a power cut after this point cannot lose the rename.
  d.sync_directory(dir);
  return Written::kDone;
}

}  // namespace

// ---------------------------------------------------------------- every form

std::string Drives::resolve(std::string_view typed, int line) {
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
  const std::string exact(name);
  if (const std::optional<std::vector<std::string>> entries = names(dir)) {
    std::string found;
    for (const std::string& e : *entries) {
      if (e == exact) return join(dir, exact);
      if (found.empty() && iequal(e, exact)) found = e;
    }
    if (!found.empty()) return join(dir, found);
  }
  return join(dir, exact);
}

std::vector<std::string> Drives::list(char drive, int line) {
  const std::string dir = drive_directory(drive);
  if (dir.empty()) fail(error::kBadFileName, line, "bad drive");
  std::optional<std::vector<std::string>> entries = names(dir);
  if (!entries) fail(error::kDiskNotReady, line, "cannot list " + dir);
  std::vector<std::string> files;
  for (std::string& n : *entries) {
    const std::optional<FileStatus> st = status(join(dir, n), true);
    if (st && st->kind == FileKind::kRegular) files.push_back(std::move(n));
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool Drives::same_file(const std::string& a, const std::string& b) {
  const std::optional<FileStatus> sa = status(a, true), sb = status(b, true);
  return sa && sb && sa->device == sb->device && sa->file == sb->file;
}

void Drives::write(const std::string& path, std::string_view bytes, int line) {
  const std::string dir = directory_of(path);
  // A replaced file keeps its mode (a private file stays private); a new one
  // gets the mode the umask gives.  What is there and is not a file (a
  // device, a FIFO, a directory) is never renamed over.
  const std::optional<FileStatus> old = status(path, true);
  if (old && old->kind != FileKind::kRegular)
    fail(error::kBadFileName, line, "cannot write " + path + ": not a regular file");
  const mode_t mode = old ? (old->mode & 07777) : new_file_mode();
  remove_stale_temporaries(*this, dir, base_name_of(path));

  if (write_whole(*this, path, dir, bytes, mode, true, line) == Written::kDone) return;
  write_whole(*this, path, dir, bytes, mode, false, line);
}

void Drives::failed(int e, int line, const char* what, const std::string& path) {
  write_failed(e, line, what, path);
}

void Drives::refuse_directory(const std::string& path, int line) {
  fail(error::kBadFileName, line, path + " is a directory");
}

void Drives::refuse_not_regular(const std::string& path, int line) {
  fail(error::kInputPastEnd, line, path + " is not a regular file (a device or a pipe); it is not read");
}

void Drives::refuse_too_large(const std::string& path, std::size_t limit, int line) {
  fail(error::kInputPastEnd, line,
       path + " is larger than " + std::to_string(limit) + " bytes, more than such a file can hold");
}

std::string path_in(const std::string& directory, std::string_view name) {
  return directory == "." ? std::string(name) : join(directory, std::string(name));
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---------------------------------------------------------------- the host

RealDrives::RealDrives(std::string current, std::map<char, std::string> drives)
    : current_(std::move(current)), mapped_(true) {
  for (const auto& [letter, dir] : drives)
    drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = dir;
}

void RealDrives::map_drive(char letter, std::string directory) {
  mapped_ = true;
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = std::move(directory);
}

std::string RealDrives::host(const std::string& path) const {
  if (current_.empty() || current_ == "." || (!path.empty() && path[0] == '/')) return path;
  return path == "." ? current_ : join(current_, path);
}

std::string RealDrives::drive_directory(char drive) const {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (letter < 'A' || letter > 'Z') return "";
  if (mapped_) {
    const auto it = drives_.find(letter);
    return it != drives_.end() && !it->second.empty() ? it->second : ".";
  }
  const std::string var = std::string("TESSERA_DRIVE_") + letter;
  const char* dir = std::getenv(var.c_str());
  if (dir != nullptr && *dir != '\0') return dir;
  return ".";
}

std::optional<std::vector<std::string>> RealDrives::names(const std::string& directory) {
  DIR* d = opendir(host(directory).c_str());
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> out;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(std::move(n));
  }
  closedir(d);
  return out;
}

std::optional<FileStatus> RealDrives::status(const std::string& path, bool follow) {
  struct stat st {};
  const std::string p = host(path);
  if ((follow ? ::stat(p.c_str(), &st) : ::lstat(p.c_str(), &st)) != 0) return std::nullopt;
  FileStatus s;
  s.kind = S_ISREG(st.st_mode) ? FileKind::kRegular : S_ISDIR(st.st_mode) ? FileKind::kDirectory : FileKind::kOther;
  s.mode = st.st_mode & 07777;
  s.modified = st.st_mtime;
  s.device = st.st_dev;
  s.file = st.st_ino;
  return s;
}

std::optional<std::string> RealDrives::read(const std::string& path, std::size_t limit, int line) {
  // Opened without waiting, so a FIFO with no writer or a device that is
  // slow to open cannot hold the program; only a regular file is read.
  const int fd = ::open(host(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail(error_for_errno(errno) == error::kDiskNotReady ? error::kFileNotFound : error_for_errno(errno), line,
         "cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    fail(error::kDeviceIo, line, "cannot read " + path + ": " + std::strerror(e));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    refuse_directory(path, line);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    refuse_not_regular(path, line);
  }
  auto too_large = [&] {
    ::close(fd);
    refuse_too_large(path, limit, line);
  };
  if (static_cast<std::uint64_t>(st.st_size) > limit) too_large();
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    // A file that grows while it is read is still held to the limit.
    const std::size_t room = limit - data.size();
    const std::size_t want = room < sizeof buf ? room + 1 : sizeof buf;
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      fail(error::kDeviceIo, line, "cannot read " + path + ": " + std::strerror(e));
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > limit) too_large();
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return data;
}

void RealDrives::create_empty(const std::string& path, int line) {
  const int fd = ::open(host(path).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd < 0) write_failed(errno, line, "cannot create", path);
  ::close(fd);
}

void RealDrives::remove(const std::string& path) { ::unlink(host(path).c_str()); }

void RealDrives::make_directories(const std::string& directory) {
  const std::string d = host(directory) + "/";
  for (std::size_t pos = d.find('/', 1); pos != std::string::npos; pos = d.find('/', pos + 1))
    ::mkdir(d.substr(0, pos).c_str(), 0755);
}

int RealDrives::open_unnamed(const std::string& directory, mode_t mode, WriteHandle& out) {
  const int fd = ::open(host(directory).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return errno;
  ::fchmod(fd, mode);  // where the drive keeps no modes, the file has the drive's own
  out.id = fd;
  return 0;
}

int RealDrives::open_temporary(const std::string& prefix, mode_t mode, WriteHandle& out, std::string& name) {
  std::string tmp = host(prefix) + "XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return errno;
  ::fchmod(fd, mode);
  out.id = fd;
  name = prefix + tmp.substr(tmp.size() - kTemporarySuffix);
  return 0;
}

int RealDrives::append(WriteHandle h, std::string_view bytes, std::size_t& written) {
  const ssize_t n = ::write(static_cast<int>(h.id), bytes.data(), bytes.size());
  if (n < 0) return errno;
  written = static_cast<std::size_t>(n);
  return 0;
}

int RealDrives::sync(WriteHandle h) { return ::fsync(static_cast<int>(h.id)) == 0 ? 0 : errno; }

int RealDrives::name(WriteHandle h, const std::string& name) {
  const int fd = static_cast<int>(h.id);
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  const std::string to = host(name);
  if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // Without /proc the file can still be named directly where that is allowed.
  if (linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return 0;
  return errno;
}

int RealDrives::close(WriteHandle h) { return ::close(static_cast<int>(h.id)) == 0 ? 0 : errno; }

void RealDrives::abandon(WriteHandle h) { ::close(static_cast<int>(h.id)); }

int RealDrives::rename(const std::string& from, const std::string& to) {
  return ::rename(host(from).c_str(), host(to).c_str()) == 0 ? 0 : errno;
}

int RealDrives::unlink(const std::string& path) { return ::unlink(host(path).c_str()) == 0 ? 0 : errno; }

void RealDrives::sync_directory(const std::string& directory) {
  const int d = ::open(host(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return;
  ::fsync(d);  // the rename is done; a directory that cannot be synced undoes nothing
  ::close(d);
}

mode_t RealDrives::new_file_mode() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return 0666 & ~m;
}

Drives& real_drives() {
  static RealDrives drives;
  return drives;
}

}  // namespace tessera

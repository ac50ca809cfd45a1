#include "framework/platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/platform/failure.h"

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

void write_file_atomically(const std::string& path, std::string_view bytes, int line) {
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) fail(error_for_errno(errno), line, "cannot create " + path + ": " + std::strerror(errno));
  fchmod(fd, 0644);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      fail(error_for_errno(e), line, "cannot write " + path + ": " + std::strerror(e));
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 && errno != EINVAL) {
    int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    fail(error_for_errno(e), line, "cannot write " + path + ": " + std::strerror(e));
  }
  if (::close(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    fail(error_for_errno(e), line, "cannot write " + path + ": " + std::strerror(e));
  }
}

void create_empty_file(const std::string& path, int line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fail(error_for_errno(errno), line, "cannot create " + path + ": " + std::strerror(errno));
  ::close(fd);
}

void remove_file(const std::string& path) { ::unlink(path.c_str()); }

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

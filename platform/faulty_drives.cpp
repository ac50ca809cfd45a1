/*
 * Passes calls on to the wrapped drives unless a fault that is set stops them first. The steps
 * that return int report a fault as an errno value, while read and create_empty hand it to
 * failed(). Where write protection is tested, it comes before the other faults.
 */
#include "platform/faulty_drives.h"

#include <algorithm>
#include <cerrno>

#include "core/failure.h"

namespace tessera {

std::optional<std::string> FaultyDrives::read(const std::string& path, std::size_t limit, int line) {
  if (fails("read")) failed(failing_errno, line, "cannot read", path);
  return inner_.read(path, limit, line);
}

void FaultyDrives::create_empty(const std::string& path, int line) {
  if (read_only) failed(EROFS, line, "cannot create", path);
  if (fails("create_empty")) failed(failing_errno, line, "cannot create", path);
  inner_.create_empty(path, line);
}

void FaultyDrives::remove(const std::string& path) {
  // With no result to carry an error, a write-protected drive just keeps the file.
  if (!read_only) inner_.remove(path);
}

int FaultyDrives::open_unnamed(const std::string& directory, mode_t mode, WriteHandle& out) {
  if (read_only) return EROFS;
  if (no_unnamed_files) return EOPNOTSUPP;
  if (fails("open_unnamed")) return failing_errno;
  return inner_.open_unnamed(directory, mode, out);
}

int FaultyDrives::open_temporary(const std::string& prefix, mode_t mode, WriteHandle& out, std::string& name) {
  if (read_only) return EROFS;
  if (fails("open_temporary")) return failing_errno;
  return inner_.open_temporary(prefix, mode, out, name);
}

int FaultyDrives::append(WriteHandle h, std::string_view bytes, std::size_t& written) {
  if (fails("append")) return failing_errno;
  if (full_after) {
    if (*full_after == 0) return ENOSPC;
    // Offers the inner drive only what still fits: with full_after at 1, an append of 100000 bytes
    // passes on 1, and once that is written the next call returns ENOSPC.
    bytes = bytes.substr(0, std::min(bytes.size(), *full_after));
  }
  const int e = inner_.append(h, bytes, written);
  // Only bytes reported as written use up room; min keeps the unsigned count from wrapping below
  // zero.
  if (e == 0 && full_after) *full_after -= std::min(written, *full_after);
  return e;
}

int FaultyDrives::sync(WriteHandle h) { return fails("sync") ? failing_errno : inner_.sync(h); }

void FaultyDrives::before_naming(const std::string& path) {
  if (pause) pause(path);
  inner_.before_naming(path);
}

int FaultyDrives::name(WriteHandle h, const std::string& name) {
  return fails("name") ? failing_errno : inner_.name(h, name);
}

int FaultyDrives::close(WriteHandle h) {
  if (fails("close")) {
    // The inner handle is still closed, so a faked failure does not leave it open.
    inner_.close(h);
    return failing_errno;
  }
  return inner_.close(h);
}

int FaultyDrives::rename(const std::string& from, const std::string& to) {
  if (read_only) return EROFS;
  return fails("rename") ? failing_errno : inner_.rename(from, to);
}

int FaultyDrives::unlink(const std::string& path) { return read_only ? EROFS : inner_.unlink(path); }

}  // namespace tessera

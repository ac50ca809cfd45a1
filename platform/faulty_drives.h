// Drives with faults: a wrapper over any other form that does what it does,
// but for the faults a test asks for, which it meets as a real drive's:
//
//   FaultyDrives drives(real);          // or over a MemoryDrives
//   drives.full_after = 100;            // the disk is full after 100 more bytes
//   drives.read_only = true;            // the drive is write-protected
//   drives.no_unnamed_files = true;     // the drive gives no unnamed files
//   drives.failing_step = "rename";     // one step of a write (or "read",
//   drives.failing_errno = EIO;         //   "create_empty") fails
//   drives.pause = [](const std::string& path) { ... };
//                                       // called when a write's contents are
//                                       // complete, before they get a name;
//                                       // what it throws ends the write as a
//                                       // kill ends the program
//
// The whole-file write runs as in every form, so each fault reaches the
// procedure at the step a real drive would fail it.
#pragma once

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "platform/drives.h"

namespace tessera {

class FaultyDrives : public Drives {
 public:
  explicit FaultyDrives(Drives& inner) : inner_(inner) {}

  std::optional<std::size_t> full_after;
  bool read_only = false;
  bool no_unnamed_files = false;
  std::string failing_step;
  int failing_errno = EIO;
  std::function<void(const std::string& path)> pause;

  std::string drive_directory(char drive) const override { return inner_.drive_directory(drive); }
  std::optional<std::vector<std::string>> names(const std::string& directory) override {
    return inner_.names(directory);
  }
  std::optional<FileStatus> status(const std::string& path, bool follow) override {
    return inner_.status(path, follow);
  }
  std::optional<std::string> read(const std::string& path, std::size_t limit, int line) override;
  void create_empty(const std::string& path, int line) override;
  void remove(const std::string& path) override;
  void make_directories(const std::string& directory) override {
    if (!read_only) inner_.make_directories(directory);
  }

  int open_unnamed(const std::string& directory, mode_t mode, WriteHandle& out) override;
  int open_temporary(const std::string& prefix, mode_t mode, WriteHandle& out, std::string& name) override;
  int append(WriteHandle h, std::string_view bytes, std::size_t& written) override;
  int sync(WriteHandle h) override;
  void before_naming(const std::string& path) override;
  int name(WriteHandle h, const std::string& name) override;
  int close(WriteHandle h) override;
  void abandon(WriteHandle h) override { inner_.abandon(h); }
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  void sync_directory(const std::string& directory) override { inner_.sync_directory(directory); }
  mode_t new_file_mode() override { return inner_.new_file_mode(); }

 private:
  bool fails(const char* step) const { return failing_step == step; }
  Drives& inner_;
};

}  // namespace tessera

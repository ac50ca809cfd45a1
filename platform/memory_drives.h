// Drives in memory: directories, files and other nodes (a device, a FIFO)
// held in this object, with modes, modification times and the unnamed and
// named temporaries of whole-file writes, so that a test sees exactly what a
// write leaves.  Paths are as the drives build them: "NAME" in the current
// directory ".", "DIR/NAME" elsewhere.  Every drive maps to "." unless
// mapped to a directory of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/drives.h"

namespace tessera {

class MemoryDrives : public Drives {
 public:
  MemoryDrives();

  // --- what a test sets up and looks at
  // Drive `letter` is `directory` (made when missing).
  void map_drive(char letter, const std::string& directory);
  // A regular file (its directory made when missing), modified now.
  void put(const std::string& path, std::string bytes, mode_t mode = 0644);
  // A node that is not a file, as a device or a FIFO is.
  void make_node(const std::string& path);
  void set_modified(const std::string& path, std::time_t when);
  // The contents of a regular file; nullopt for anything else.
  std::optional<std::string> contents(const std::string& path) const;
  // Every path there is (directories but "." included), sorted.
  std::vector<std::string> paths() const;
  // The mode a new file gets is 0666 less this.
  mode_t umask = 022;

  std::string drive_directory(char drive) const override;
  std::optional<std::vector<std::string>> names(const std::string& directory) override;
  std::optional<FileStatus> status(const std::string& path, bool follow) override;
  std::optional<std::string> read(const std::string& path, std::size_t limit, int line) override;
  void create_empty(const std::string& path, int line) override;
  void remove(const std::string& path) override;
  void make_directories(const std::string& directory) override;

  int open_unnamed(const std::string& directory, mode_t mode, WriteHandle& out) override;
  int open_temporary(const std::string& prefix, mode_t mode, WriteHandle& out, std::string& name) override;
  int append(WriteHandle h, std::string_view bytes, std::size_t& written) override;
  int sync(WriteHandle h) override;
  int name(WriteHandle h, const std::string& name) override;
  int close(WriteHandle h) override;
  void abandon(WriteHandle h) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  void sync_directory(const std::string& directory) override;
  mode_t new_file_mode() override { return 0666 & ~umask; }

 private:
  struct Node {
    FileKind kind = FileKind::kRegular;
    std::string bytes;
    mode_t mode = 0644;
    std::time_t modified = 0;
    std::uint64_t id = 0;
  };
  struct Open {
    std::string directory;
    std::string path;  // empty while unnamed
    std::string bytes;
    mode_t mode = 0;
  };
  bool is_directory(const std::string& path) const;
  Node& new_node(const std::string& path, FileKind kind, mode_t mode);

  std::map<std::string, Node> nodes_;
  std::map<long, Open> open_;
  std::map<char, std::string> drives_;
  std::uint64_t next_id_ = 1;
  long next_handle_ = 1;
  unsigned long next_suffix_ = 0;
};

}  // namespace tessera

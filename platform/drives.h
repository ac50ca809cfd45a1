// Drives: everything the suite does with files, behind one interface.
//
// A file name is typed as drive letter, ":" and a name; a drive maps to a
// directory.  Opening an existing file finds its name case-insensitively; a
// new file is created with the name as typed.  Files written whole go through
// a temporary file in the same directory and a rename, so a failure never
// leaves a half-written file.  Failures throw ProgramError with the classic
// numbers.
//
// Three forms:
//   RealDrives     the host's file system (below)
//   MemoryDrives   directories and files in memory (memory_drives.h)
//   FaultyDrives   either of them with faults a test asks for: a full disk,
//                  a write-protected drive, a call that fails, a pause
//                  between a write's contents and its name (faulty_drives.h)
//
// The whole-file write, name resolution and the listing of a drive are this
// interface's own and the same for every form; they are built on the steps
// each form gives (open an unnamed or a named temporary, append, sync, name,
// close, rename, status, list a directory), so a fault injected into a step
// meets the same procedure a real fault meets.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

enum class FileKind { kRegular, kDirectory, kOther };

struct FileStatus {
  FileKind kind = FileKind::kRegular;
  mode_t mode = 0;              // permission bits
  std::time_t modified = 0;     // seconds since the epoch
  std::uint64_t device = 0;     // with `file`: which file this is
  std::uint64_t file = 0;
};

// A file being written whole, as a form numbers it.
struct WriteHandle {
  long id = -1;
};

// The name a whole-file write gives its temporary: NAME + this + 6 letters or
// digits.
inline constexpr std::string_view kTemporaryInfix = ".tmp-";
// A temporary of that form older than this is a leftover of a killed store.
inline constexpr std::time_t kStaleTemporarySeconds = 3600;

class Drives {
 public:
  virtual ~Drives() = default;

  // --- names
  // The directory drive letter `drive` maps to ("" for a bad letter).
  virtual std::string drive_directory(char drive) const = 0;
  // The path for a typed name "X:NAME" (trailing blanks of NAME dropped).  An
  // existing file is found case-insensitively (an exact match first);
  // otherwise the name as typed.  A name without a drive prefix is taken in
  // the current directory.  A drive that is not one letter, a second ":", or
  // a name that would leave the drive's directory (a "/" in it, or "." /
  // "..") throws ProgramError 64 (bad file name).
  std::string resolve(std::string_view typed, int line = 0);
  // Names of the regular files of drive `drive`, sorted; 71 when its
  // directory cannot be read, 64 for a bad letter.
  std::vector<std::string> list(char drive, int line = 0);
  // The names in a directory (files and others, without "." and ".."),
  // unsorted; nullopt when it cannot be read.
  virtual std::optional<std::vector<std::string>> names(const std::string& directory) = 0;

  // --- files
  // The status of a path (`follow`: of what a symbolic link points to);
  // nullopt when there is nothing there.
  virtual std::optional<FileStatus> status(const std::string& path, bool follow = true) = 0;
  // True when both paths name one existing file.
  bool same_file(const std::string& a, const std::string& b);

  // The whole contents of a file, or nullopt when it does not exist.  Never
  // waits: a file that is not a regular file (a device, a FIFO, a socket) is
  // refused, and so is one of more than `limit` bytes, with ProgramError 62
  // (what the readers of the formats give for damage) and a line saying
  // which; a directory gives 64.  No more than `limit` bytes and one buffer
  // are ever held.  Other failures give 57 (53 for a path through a missing
  // directory).
  virtual std::optional<std::string> read(const std::string& path, std::size_t limit, int line = 0) = 0;

  // Writes the file whole, so that a failure or a killed program never leaves
  // a half-written file or destroys the old one.  The contents go into an
  // unnamed file of the same directory; when complete and synced it gets a
  // fresh name NAME.tmp-XXXXXX, is renamed over NAME at once, and the
  // directory is synced.  Where the drive gives no unnamed files, the
  // contents go into the named temporary NAME.tmp-XXXXXX from the start; one
  // that a killed program left is removed by the next write of NAME once it
  // is more than an hour old (one another program is writing is younger).  No
  // other file is ever deleted.  A replaced file keeps its mode; a new one
  // gets the mode the umask gives.  A NAME that exists and is not a regular
  // file (a device, a FIFO, a directory) is never replaced: 64.  Otherwise
  // throws 61 (disk full), 70 (permission denied, write-protected), 71 (no
  // such directory) or 57; the old file is then untouched and no temporary is
  // left.
  void write(const std::string& path, std::string_view bytes, int line = 0);

  // Creates an empty file (mode from the umask) if none exists.
  virtual void create_empty(const std::string& path, int line = 0) = 0;
  // Removes the file if it exists; never fails.
  virtual void remove(const std::string& path) = 0;
  // Makes `directory` and the directories it is in, as far as they are
  // missing; never fails (a directory that cannot be made fails the write
  // into it).
  virtual void make_directories(const std::string& directory) = 0;

  // --- the steps of a whole-file write.  Each returns 0 or the errno of its
  // failure; only write() and a form wrapping another call them.
  // An unnamed file in `directory` with `mode`; EOPNOTSUPP (or EISDIR,
  // EINVAL) where the drive gives none.
  virtual int open_unnamed(const std::string& directory, mode_t mode, WriteHandle& out) = 0;
  // A new file named `prefix` + 6 fresh letters or digits, with `mode`; its
  // name into `name`.
  virtual int open_temporary(const std::string& prefix, mode_t mode, WriteHandle& out, std::string& name) = 0;
  // Appends some of `bytes`, at least one; how many into `written`.
  virtual int append(WriteHandle h, std::string_view bytes, std::size_t& written) = 0;
  virtual int sync(WriteHandle h) = 0;
  // The contents are complete and synced and have no name yet (or only their
  // temporary one).  Nothing happens here but in a form that pauses there.
  virtual void before_naming(const std::string& /*path*/) {}
  // Gives the unnamed file `h` the name `name`; EEXIST when that is taken.
  virtual int name(WriteHandle h, const std::string& name) = 0;
  virtual int close(WriteHandle h) = 0;
  // Lets go of `h` as a killed program does: an unnamed file vanishes, a
  // named one stays.
  virtual void abandon(WriteHandle h) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& path) = 0;
  virtual void sync_directory(const std::string& directory) = 0;
  // The mode bits a new file gets from the umask.
  virtual mode_t new_file_mode() = 0;

 protected:
  // The refusals of read(), the same in every form.
  [[noreturn]] static void refuse_directory(const std::string& path, int line);
  [[noreturn]] static void refuse_not_regular(const std::string& path, int line);
  [[noreturn]] static void refuse_too_large(const std::string& path, std::size_t limit, int line);
  // The failure `what` ("cannot create", "cannot write") of `path` with the
  // errno `e`, numbered as the programs number it.
  [[noreturn]] static void failed(int e, int line, const char* what, const std::string& path);
};

// The host's file system.  Drive X maps to $TESSERA_DRIVE_X when set, else
// to the current directory, as the programs have always found them; or, when
// built with a map, to the directories of the map (a letter not in it: the
// current directory).  `current` is the directory relative paths are taken
// in, by default the process's own.
class RealDrives : public Drives {
 public:
  RealDrives() = default;
  explicit RealDrives(std::string current, std::map<char, std::string> drives = {});
  // Drive `letter` is `directory` from now on (the drives then come from the
  // map alone).
  void map_drive(char letter, std::string directory);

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
  mode_t new_file_mode() override;

 private:
  // The host path of `path`: taken in `current_` when it is relative.
  std::string host(const std::string& path) const;

  std::string current_;
  bool mapped_ = false;
  std::map<char, std::string> drives_;
};

// The drives of this process as the programs find them (RealDrives()), for
// the parts that run without a platform: front ends, tools, fonts.
Drives& real_drives();

// A directory path joined to a name in it ("." gives the bare name).
std::string path_in(const std::string& directory, std::string_view name);

// The directory part of a path ("." when it has none) and its last name.
std::string directory_of(const std::string& path);
std::string base_name_of(const std::string& path);

}  // namespace tessera

/*
 * Keeps a small file system in maps: nodes by path, open writes by handle id, and drive letters by
 * directory. A whole-file write opens an unnamed or a named temporary, appends to it, and then
 * gives it its final path by name() or rename(). Those write operations return 0 or an errno
 * value, while read() and create_empty() report trouble through the shared failure helpers. Nodes
 * exist only in this object, so a change is visible to the next call at once.
 */
#include "platform/memory_drives.h"

#include <cctype>
#include <cerrno>

#include "core/failure.h"

namespace tessera {

// The current directory has to exist from the start, since files without a directory part are
// looked up under it and make_directories() stops climbing there.
MemoryDrives::MemoryDrives() { new_node(".", FileKind::kDirectory, 0755); }

// Replaces whatever stood at the path: the bytes are emptied, the time is now and the id is a
// fresh one, so rewriting a file through put() also changes its identity.
MemoryDrives::Node& MemoryDrives::new_node(const std::string& path, FileKind kind, mode_t mode) {
  Node& n = nodes_[path];
  n = Node{kind, {}, mode, std::time(nullptr), next_id_++};
  return n;
}

bool MemoryDrives::is_directory(const std::string& path) const {
  const auto it = nodes_.find(path);
  return it != nodes_.end() && it->second.kind == FileKind::kDirectory;
}

void MemoryDrives::map_drive(char letter, const std::string& directory) {
  make_directories(directory);
  drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = directory;
}

// Climbs to the nearest path that exists, then creates on the way back: for "A/B", first "A" and
// then "A/B".
void MemoryDrives::make_directories(const std::string& directory) {
  if (directory.empty() || nodes_.count(directory) != 0) return;
  make_directories(directory_of(directory));
  new_node(directory, FileKind::kDirectory, 0755);
}

void MemoryDrives::put(const std::string& path, std::string bytes, mode_t mode) {
  make_directories(directory_of(path));
  new_node(path, FileKind::kRegular, mode).bytes = std::move(bytes);
}

void MemoryDrives::make_node(const std::string& path) {
  make_directories(directory_of(path));
  new_node(path, FileKind::kOther, 0644);
}

void MemoryDrives::set_modified(const std::string& path, std::time_t when) {
  if (auto it = nodes_.find(path); it != nodes_.end()) it->second.modified = when;
}

std::optional<std::string> MemoryDrives::contents(const std::string& path) const {
  const auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.kind != FileKind::kRegular) return std::nullopt;
  return it->second.bytes;
}

// The map's order gives the sorting. A named temporary shows up here as soon as it is opened, an
// unnamed one only after name().
std::vector<std::string> MemoryDrives::paths() const {
  std::vector<std::string> out;
  for (const auto& [path, node] : nodes_)
    if (path != ".") out.push_back(path);
  return out;
}

std::string MemoryDrives::drive_directory(char drive) const {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  if (letter < 'A' || letter > 'Z') return "";
  const auto it = drives_.find(letter);
  return it != drives_.end() ? it->second : ".";
}

// Lists direct children only, subdirectories included. An existing but empty directory gives an
// empty list, a missing one nullopt.
std::optional<std::vector<std::string>> MemoryDrives::names(const std::string& directory) {
  if (!is_directory(directory)) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& [path, node] : nodes_)
    if (path != directory && path != "." && directory_of(path) == directory) out.push_back(base_name_of(path));
  return out;
}

// The follow flag has no effect, because no node here is ever a link.
std::optional<FileStatus> MemoryDrives::status(const std::string& path, bool) {
  const auto it = nodes_.find(path);
  if (it == nodes_.end()) return std::nullopt;
  return FileStatus{it->second.kind, it->second.mode, it->second.modified, 1, it->second.id};
}

// A missing file in an existing directory is an ordinary nullopt; a missing directory is a
// failure. A file of exactly `limit` bytes is still accepted.
std::optional<std::string> MemoryDrives::read(const std::string& path, std::size_t limit, int line) {
  const auto it = nodes_.find(path);
  if (it == nodes_.end()) {
    if (!is_directory(directory_of(path))) fail(error::kFileNotFound, line, "cannot open " + path);
    return std::nullopt;
  }
  if (it->second.kind == FileKind::kDirectory) refuse_directory(path, line);
  if (it->second.kind != FileKind::kRegular) refuse_not_regular(path, line);
  if (it->second.bytes.size() > limit) refuse_too_large(path, limit, line);
  return it->second.bytes;
}

// An existing node of any kind is left as it is, contents included. Unlike put(), this does not
// create the directory.
void MemoryDrives::create_empty(const std::string& path, int line) {
  if (nodes_.count(path) != 0) return;
  if (!is_directory(directory_of(path)))
    fail(error::kDiskNotReady, line, "cannot create " + path + ": No such file or directory");
  new_node(path, FileKind::kRegular, new_file_mode());
}

void MemoryDrives::remove(const std::string& path) { unlink(path); }

// The bytes stay in the open_ entry, under no path, and the mode is kept there until name() makes
// the node.
int MemoryDrives::open_unnamed(const std::string& directory, mode_t mode, WriteHandle& out) {
  if (!is_directory(directory)) return ENOENT;
  out.id = next_handle_++;
  open_[out.id] = Open{directory, {}, {}, mode};
  return 0;
}

int MemoryDrives::open_temporary(const std::string& prefix, mode_t mode, WriteHandle& out, std::string& name) {
  if (!is_directory(directory_of(prefix))) return ENOENT;
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  do {
    name = prefix;
    // Writes the counter as six base-62 digits, lowest first: 0 gives "000000", 1 gives "100000"
    // and 62 gives "010000". A name already taken moves on to the next number.
    for (unsigned long v = next_suffix_++, i = 0; i < 6; ++i, v /= 62) name += kDigits[v % 62];
  } while (nodes_.count(name) != 0);
  new_node(name, FileKind::kRegular, mode);
  out.id = next_handle_++;
  open_[out.id] = Open{directory_of(prefix), name, {}, mode};
  return 0;
}

int MemoryDrives::append(WriteHandle h, std::string_view bytes, std::size_t& written) {
  const auto it = open_.find(h.id);
  if (it == open_.end()) return EBADF;
  Open& o = it->second;
  if (o.path.empty()) {
    o.bytes.append(bytes);
  } else {
    nodes_[o.path].bytes.append(bytes);
  }
  written = bytes.size();
  return 0;
}

int MemoryDrives::sync(WriteHandle h) { return open_.count(h.id) != 0 ? 0 : EBADF; }

int MemoryDrives::name(WriteHandle h, const std::string& name) {
  const auto it = open_.find(h.id);
  if (it == open_.end()) return EBADF;
  Open& o = it->second;
  // An existing target is refused, not replaced as in rename(). On an error the handle keeps its
  // bytes, so another name can be tried.
  if (nodes_.count(name) != 0) return EEXIST;
  if (!is_directory(directory_of(name))) return ENOENT;
  new_node(name, FileKind::kRegular, o.mode).bytes = std::move(o.bytes);
  // From here on append() writes to the node instead of the handle's own buffer.
  o.path = name;
  return 0;
}

// Closing an unnamed file discards its bytes; a named one stays in nodes_.
int MemoryDrives::close(WriteHandle h) { return open_.erase(h.id) != 0 ? 0 : EBADF; }

void MemoryDrives::abandon(WriteHandle h) { open_.erase(h.id); }

int MemoryDrives::rename(const std::string& from, const std::string& to) {
  const auto it = nodes_.find(from);
  if (it == nodes_.end()) return ENOENT;
  if (!is_directory(directory_of(to))) return ENOENT;
  if (is_directory(to)) return EISDIR;
  // Copied first because erase() invalidates the iterator. The node keeps its id, mode and time,
  // and replaces a file already at `to`.
  Node moved = it->second;
  nodes_.erase(it);
  nodes_[to] = moved;
  return 0;
}

int MemoryDrives::unlink(const std::string& path) {
  const auto it = nodes_.find(path);
  if (it == nodes_.end()) return ENOENT;
  if (it->second.kind == FileKind::kDirectory) return EISDIR;
  nodes_.erase(it);
  return 0;
}

void MemoryDrives::sync_directory(const std::string&) {}

}  // namespace tessera

#include "platform/handoff.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "platform/files.h"

namespace tessera {

std::string default_handoff_path() {
  if (const char* p = std::getenv("TESSERA_HANDOFF"); p != nullptr && *p != '\0') return p;
  std::string base;
  if (const char* x = std::getenv("XDG_STATE_HOME"); x != nullptr && *x != '\0') {
    base = x;
  } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
    base = std::string(h) + "/.local/state";
  } else {
    base = ".";
  }
  return base + "/tessera/handoff";
}

FileHandoffStore::FileHandoffStore(std::string path)
    : path_(path.empty() ? default_handoff_path() : std::move(path)) {}

std::optional<HandoffBytes> FileHandoffStore::read() {
  std::optional<std::string> data;
  try {
    data = read_file(path_);
  } catch (...) {
    return std::nullopt;  // an unreadable store is a store that is not valid
  }
  if (!data || data->size() < 16) return std::nullopt;
  HandoffBytes b{};
  for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>((*data)[i]);
  return b;
}

namespace {
void make_parents(const std::string& path) {
  for (std::size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
    ::mkdir(path.substr(0, pos).c_str(), 0755);
}
}  // namespace

void FileHandoffStore::write(const HandoffBytes& bytes) {
  make_parents(path_);
  write_file_atomically(path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tessera

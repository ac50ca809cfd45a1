/*
 * Picks the path of the hand-off file from the environment and moves its 16 bytes through the
 * given drives, taking a read that throws as no data but letting exceptions from a write through.
 */
#include "platform/handoff.h"

#include <cstdlib>
#include <string_view>

#include "platform/files.h"

namespace tessera {

std::string default_handoff_path() {
  // A variable that is set but empty counts as unset. With only HOME=/home/u, the result is
  // /home/u/.local/state/tessera/handoff.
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

FileHandoffStore::FileHandoffStore(Drives& drives, std::string path)
    : drives_(drives), path_(path.empty() ? default_handoff_path() : std::move(path)) {}

std::optional<HandoffBytes> FileHandoffStore::read() {
  std::optional<std::string> data;
  try {
    // The area is 16 bytes; a file much longer is no hand-off area.
    data = drives_.read(path_, 4096);
  } catch (...) {
    return std::nullopt;  // an unreadable store is a store that is not valid
  }
  // Bytes past the 16th are ignored, so a 20-byte file still reads as valid.
  if (!data || data->size() < 16) return std::nullopt;
  HandoffBytes b{};
  for (int i = 0; i < 16; ++i) b[i] = static_cast<std::uint8_t>((*data)[i]);
  return b;
}

void FileHandoffStore::write(const HandoffBytes& bytes) {
  drives_.make_directories(directory_of(path_));
  drives_.write(path_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tessera

// The hand-off store: 16 bytes that outlive a program run and are shared by all
// programs of the suite on the machine.  Kept in the file $TESSERA_HANDOFF, or
// else $XDG_STATE_HOME/tessera/handoff (~/.local/state/tessera/handoff).  The
// store only moves bytes; the shell gives them their meaning.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/drives.h"

namespace tessera {

using HandoffBytes = std::array<std::uint8_t, 16>;

class HandoffStore {
 public:
  virtual ~HandoffStore() = default;
  // The 16 bytes, or nullopt when the store is missing or shorter than 16 bytes.
  virtual std::optional<HandoffBytes> read() = 0;
  virtual void write(const HandoffBytes& bytes) = 0;
  // Where the bytes are kept, for messages; empty when nowhere in particular.
  virtual std::string location() const { return {}; }
};

// The file-backed store on `drives`; `path` empty picks the default location
// above.  A store that is not a regular file (a device, a FIFO) is never read
// or replaced: it reads as not valid and cannot be written.
class FileHandoffStore : public HandoffStore {
 public:
  explicit FileHandoffStore(Drives& drives, std::string path = {});
  std::optional<HandoffBytes> read() override;
  void write(const HandoffBytes& bytes) override;
  std::string location() const override { return path_; }
  const std::string& path() const { return path_; }

 private:
  Drives& drives_;
  std::string path_;
};

// An in-memory store for tests.
class MemoryHandoffStore : public HandoffStore {
 public:
  std::optional<HandoffBytes> read() override { return bytes; }
  void write(const HandoffBytes& b) override { bytes = b; }
  std::optional<HandoffBytes> bytes;
};

std::string default_handoff_path();

}  // namespace tessera

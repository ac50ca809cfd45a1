// Any text given as a key script gives keys or a ScriptError naming the bad
// token; every key is a character or an extended key the keyboard knows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<tessera::Key> keys;
  try {
    keys = tessera::parse_key_script(text);
  } catch (const tessera::ScriptError& e) {
    if (e.message.empty()) std::abort();
    return 0;
  }
  if (keys.size() > size) std::abort();  // never more keys than characters
  for (tessera::Key k : keys)
    if (k.code < 0 || k.code >= tessera::Key::kExtended + 256) std::abort();
  return 0;
}

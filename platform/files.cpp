/*
 * Copies an environment variable into a string, so unset and empty look the same.
 */
#include "platform/files.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "core/failure.h"

namespace tessera {

std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace tessera

/*
 * Reads an environment variable; an unset one looks like an empty one.
 */
#include "framework/platform/files.h"

#include <cstdlib>

namespace tessera {

std::string setting(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace tessera

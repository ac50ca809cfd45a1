/*
 * Opens a library at construction and looks its symbols up by name, throwing when either gives
 * null.
 */
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tessera {

DynamicLibrary::DynamicLibrary(std::string soname) : soname_(std::move(soname)) {
  // RTLD_NOW resolves undefined functions here, so a missing one fails the open, not a later call.
  handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    throw std::runtime_error("cannot open " + soname_ + (why ? std::string(": ") + why : std::string()));
  }
}

void* DynamicLibrary::address(const char* name) const {
  dlerror();
  void* a = dlsym(handle_, name);
  if (a == nullptr) throw std::runtime_error(soname_ + " has no " + name);
  return a;
}

}  // namespace tessera

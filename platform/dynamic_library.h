// A shared library opened when it is first needed.  The libraries that only
// one kind of output uses (the sixel encoder for pictures in the terminal,
// the PNG encoder for picture files) are reached through this, so they add
// nothing to the start of every program; the others are linked as usual.
#pragma once

#include <string>

namespace tessera {

class DynamicLibrary {
 public:
  // Opens the library `soname` (for example "libpng16.so.16"); throws
  // std::runtime_error naming it when it cannot be opened.  It stays open
  // for the rest of the program.
  explicit DynamicLibrary(std::string soname);
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // The function `name` of the library, as the type of its declaration
  // (`symbol<decltype(png_write_row)>("png_write_row")`); throws
  // std::runtime_error when the library has no such symbol.
  template <typename Function>
  Function* symbol(const char* name) const {
    return reinterpret_cast<Function*>(address(name));
  }

 private:
  void* address(const char* name) const;
  std::string soname_;
  void* handle_ = nullptr;
};

}  // namespace tessera

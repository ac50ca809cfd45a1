// What the program and the writer library libtessera_vector.so agree on: the
// names and types of the library's entry points.  Both sides are built from
// this tree by one compiler, so they pass the suite's own types; the library
// says which layout of them it was built with, and a library of another
// layout is not used.
#pragma once

#include <string>
#include <vector>

#include "core/picture.h"
#include "platform/printed_pages.h"

namespace tessera::writer_abi {

inline constexpr const char* kLibraryName = "libtessera_vector.so";

constexpr unsigned layout() {
  return 1u << 24 ^ static_cast<unsigned>(sizeof(Picture) << 16 ^ sizeof(Shape) << 8 ^ sizeof(PrintedRun));
}

// unsigned tessera_vector_layout(): layout() as the library was built.
inline constexpr const char* kLayoutSymbol = "tessera_vector_layout";
using LayoutFn = unsigned (*)();

// bool tessera_vector_picture(picture, format, out, error): the picture as
// SVG (format 0) or PDF (1) into *out; false with *error on failure.
inline constexpr const char* kPictureSymbol = "tessera_vector_picture";
using PictureFn = bool (*)(const Picture*, int, std::string*, std::string*);

// bool tessera_vector_pages(pages, out, error): the pages as a PDF.
inline constexpr const char* kPagesSymbol = "tessera_vector_pages";
using PagesFn = bool (*)(const std::vector<PrintedPage>*, std::string*, std::string*);

}  // namespace tessera::writer_abi

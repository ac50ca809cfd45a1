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

namespace tessera {

// The font of the printed pages as a PDF embeds it: the TrueType program,
// its metrics in font units, and the glyph of each character asked for (0
// where the font has none).
struct PageFont {
  std::string program;
  int units_per_em = 0;
  int advance = 0;  // of every character
  int ascent = 0, descent = 0, cap_height = 0;
  int box[4] = {0, 0, 0, 0};  // x min, y min, x max, y max
  std::vector<unsigned> glyphs;
};

}  // namespace tessera

namespace tessera::writer_abi {

inline constexpr const char* kLibraryName = "libtessera_vector.so";

constexpr unsigned layout() {
  return 3u << 24 ^ static_cast<unsigned>(sizeof(Picture) << 16 ^ sizeof(Shape) << 8 ^ sizeof(PageFont) << 4 ^
                                            sizeof(PrintedRun));
}

// unsigned tessera_vector_layout(): layout() as the library was built.
inline constexpr const char* kLayoutSymbol = "tessera_vector_layout";
using LayoutFn = unsigned (*)();

// bool tessera_vector_picture(picture, format, style, out, error): the
// picture as SVG (format 0) or PDF (1) in the screen (style 0) or paper (1)
// style into *out; false with *error on failure.
inline constexpr const char* kPictureSymbol = "tessera_vector_picture";
using PictureFn = bool (*)(const Picture*, int, int, std::string*, std::string*);

// bool tessera_vector_page_font(characters, font, error): the printed
// pages' font with the glyphs of the characters (Unicode); false with *error
// when it cannot be found or read.
inline constexpr const char* kPageFontSymbol = "tessera_vector_page_font";
using PageFontFn = bool (*)(const std::vector<char32_t>*, PageFont*, std::string*);

}  // namespace tessera::writer_abi

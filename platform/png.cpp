// PNG encoding of pictures (libpng).  The picture's palette is cut down to the
// colours that occur, in index order, so a monochrome diagram becomes a 1-bit
// PNG with a two-entry palette; up to 4 colours give 2 bits, up to 16 give 4.
// Palette images are written unfiltered: the rows are mostly blank and the
// filters would only cost time.
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "core/picture.h"

namespace tessera {
namespace {

// libpng, opened when the first picture is encoded.
struct Libpng {
  decltype(&png_create_write_struct) create_write_struct;
  decltype(&png_create_info_struct) create_info_struct;
  decltype(&png_destroy_write_struct) destroy_write_struct;
  decltype(&png_set_longjmp_fn) set_longjmp_fn;
  decltype(&png_set_write_fn) set_write_fn;
  decltype(&png_get_io_ptr) get_io_ptr;
  decltype(&png_set_IHDR) set_IHDR;
  decltype(&png_set_PLTE) set_PLTE;
  decltype(&png_set_filter) set_filter;
  decltype(&png_set_compression_level) set_compression_level;
  decltype(&png_write_info) write_info;
  decltype(&png_write_row) write_row;
  decltype(&png_write_end) write_end;
};

// The library's name from the header it was built against: libpng16.so.16.
#define TESSERA_TEXT(x) #x
#define TESSERA_LIBPNG(dll, so) "libpng" TESSERA_TEXT(dll) ".so." TESSERA_TEXT(so)

const Libpng& libpng() {
  static const Libpng api = [] {
    static const DynamicLibrary lib(TESSERA_LIBPNG(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM));
#define TESSERA_PNG(name) lib.symbol<decltype(png_##name)>("png_" #name)
    return Libpng{TESSERA_PNG(create_write_struct),  TESSERA_PNG(create_info_struct),
                  TESSERA_PNG(destroy_write_struct), TESSERA_PNG(set_longjmp_fn),
                  TESSERA_PNG(set_write_fn),         TESSERA_PNG(get_io_ptr),
                  TESSERA_PNG(set_IHDR),             TESSERA_PNG(set_PLTE),
                  TESSERA_PNG(set_filter),           TESSERA_PNG(set_compression_level),
                  TESSERA_PNG(write_info),           TESSERA_PNG(write_row),
                  TESSERA_PNG(write_end)};
#undef TESSERA_PNG
  }();
  return api;
}

#undef TESSERA_LIBPNG
#undef TESSERA_TEXT

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(libpng().get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

void no_warning(png_structp, png_const_charp) {}

// The libpng part.  Only plain pointers live in this frame, so the longjmp of
// libpng's error handling skips no destructors.  Returns false when libpng fails.
bool write_png(const Libpng& lib, std::string* out, int width, int height, int bit_depth,
               const png_color* palette, int entries, const unsigned char* packed, std::size_t stride) {
  png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, no_warning);
  if (!png) return false;
  png_infop info = lib.create_info_struct(png);
  if (!info) {
    lib.destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(*lib.set_longjmp_fn(png, longjmp, sizeof(jmp_buf)))) {  // what png_jmpbuf() does
    lib.destroy_write_struct(&png, &info);
    return false;
  }
  lib.set_write_fn(png, out, append_bytes, no_flush);
  lib.set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  lib.set_PLTE(png, info, palette, entries);
  lib.set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  lib.set_compression_level(png, 6);
  lib.write_info(png, info);
  for (int y = 0; y < height; ++y) lib.write_row(png, packed + static_cast<std::size_t>(y) * stride);
  lib.write_end(png, info);
  lib.destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string encode_png(const Picture& picture) {
  const int width = picture.width, height = picture.height;
  if (width <= 0 || height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw std::runtime_error("encode_png: picture has no pixels or the wrong number of them");

  // The colours that occur, renumbered in index order.
  std::array<bool, 256> used{};
  for (std::uint8_t p : picture.pixels) used[p] = true;
  std::array<std::uint8_t, 256> remap{};
  std::vector<png_color> palette;
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    remap[i] = static_cast<std::uint8_t>(palette.size());
    const Rgb c = i < 16 ? picture.palette[i] : Rgb{};
    palette.push_back(png_color{c.r, c.g, c.b});
  }
  const int entries = static_cast<int>(palette.size());
  const int bit_depth = entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8;
  const int per_byte = 8 / bit_depth;
  const std::size_t stride = (static_cast<std::size_t>(width) + per_byte - 1) / per_byte;

  std::vector<unsigned char> packed(stride * height, 0);
  const std::uint8_t* src = picture.pixels.data();
  for (int y = 0; y < height; ++y) {
    unsigned char* row = packed.data() + static_cast<std::size_t>(y) * stride;
    if (bit_depth == 8) {
      for (int x = 0; x < width; ++x) row[x] = remap[src[x]];
    } else {
      for (int x = 0; x < width; ++x) {
        const unsigned v = remap[src[x]];
        if (v) row[x / per_byte] |= static_cast<unsigned char>(v << (8 - bit_depth * (x % per_byte + 1)));
      }
    }
    src += width;
  }

  std::string out;
  out.reserve(4096);
  if (!write_png(libpng(), &out, width, height, bit_depth, palette.data(), entries, packed.data(), stride))
    throw std::runtime_error("encode_png: libpng failed");
  return out;
}

}  // namespace tessera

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

#include "framework/platform/picture.h"

namespace tessera {
namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

void no_warning(png_structp, png_const_charp) {}

// The libpng part.  Only plain pointers live in this frame, so the longjmp of
// libpng's error handling skips no destructors.  Returns false when libpng fails.
bool write_png(std::string* out, int width, int height, int bit_depth, const png_color* palette,
               int entries, const unsigned char* packed, std::size_t stride) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, no_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bit_depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, entries);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, packed + static_cast<std::size_t>(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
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
  if (!write_png(&out, width, height, bit_depth, palette.data(), entries, packed.data(), stride))
    throw std::runtime_error("encode_png: libpng failed");
  return out;
}

}  // namespace tessera

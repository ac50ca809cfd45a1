#include "platform/sixel.h"

#include <sixel.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "platform/dynamic_library.h"

namespace tessera {
namespace {

constexpr int kBand = 6;  // pixel rows per sixel band

// libsixel, opened when the first picture is shown in a sixel terminal.
struct Libsixel {
  decltype(&sixel_output_new) output_new;
  decltype(&sixel_output_unref) output_unref;
  decltype(&sixel_dither_new) dither_new;
  decltype(&sixel_dither_unref) dither_unref;
  decltype(&sixel_dither_set_palette) dither_set_palette;
  decltype(&sixel_dither_set_pixelformat) dither_set_pixelformat;
  decltype(&sixel_encode) encode;
};

const Libsixel& libsixel() {
  static const Libsixel api = [] {
    static const DynamicLibrary lib("libsixel.so.1");
#define TESSERA_SIXEL(name) lib.symbol<decltype(sixel_##name)>("sixel_" #name)
    return Libsixel{TESSERA_SIXEL(output_new),         TESSERA_SIXEL(output_unref),
                    TESSERA_SIXEL(dither_new),         TESSERA_SIXEL(dither_unref),
                    TESSERA_SIXEL(dither_set_palette), TESSERA_SIXEL(dither_set_pixelformat),
                    TESSERA_SIXEL(encode)};
#undef TESSERA_SIXEL
  }();
  return api;
}

int write_to_string(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

// For each of `target` cells, the first source index and one past the last
// that it shows.  Enlarging, a cell shows the one source cell at its centre;
// shrinking, all source cells that fall within it.
std::vector<std::pair<int, int>> spans(int source, int target) {
  std::vector<std::pair<int, int>> result(static_cast<std::size_t>(target));
  for (int t = 0; t < target; ++t) {
    if (target >= source) {
      const int a = static_cast<int>((2LL * t + 1) * source / (2LL * target));
      result[t] = {a, a + 1};
    } else {
      const long long a = static_cast<long long>(t) * source / target;
      const long long b = (static_cast<long long>(t + 1) * source + target - 1) / target;
      result[t] = {static_cast<int>(a), static_cast<int>(std::min<long long>(b, source))};
    }
  }
  return result;
}

}  // namespace

SixelSize sixel_size(int pixel_width, int pixel_height) {
  if (pixel_width <= 0 || pixel_height <= 0) pixel_width = 640, pixel_height = 480;
  // The largest 4:3 area inside, first with whole sixel bands.
  const int usable_height = std::max(pixel_height / kBand * kBand, kBand);
  int width = std::min(pixel_width, usable_height * 4 / 3);
  if (width >= 640) width = width / 640 * 640;
  width = std::max(width, 8);
  int height = std::max(width * 3 / 4, 1);
  height = std::min(height, usable_height);
  return SixelSize{width, height};
}

std::string encode_sixel(const Picture& picture, int pixel_width, int pixel_height) {
  if (picture.width <= 0 || picture.height <= 0) throw std::runtime_error("encode_sixel: empty picture");
  const SixelSize size = sixel_size(pixel_width, pixel_height);

  // Only the colours that occur go into the sixel palette (at least two, as
  // libsixel wants), so a diagram is encoded as a two-colour image.
  std::array<bool, 256> used{};
  for (std::uint8_t p : picture.pixels) used[p] = true;
  used[0] = true;
  std::array<std::uint8_t, 256> remap{};
  std::vector<unsigned char> palette;
  int colours = 0;
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    remap[i] = static_cast<std::uint8_t>(colours++);
    const Rgb c = i < 16 ? picture.palette[i] : Rgb{};
    palette.insert(palette.end(), {c.r, c.g, c.b});
  }
  if (colours < 2) {
    palette.insert(palette.end(), {0xFF, 0xFF, 0xFF});
    colours = 2;
  }

  // Scale: each target pixel takes the highest colour index among the source
  // pixels it covers (the background is 0, so any lit pixel wins).
  const auto columns = spans(picture.width, size.width);
  const auto rows = spans(picture.height, size.height);
  const bool one_to_one_columns = size.width >= picture.width;  // one source pixel per target pixel
  std::vector<unsigned char> scaled(static_cast<std::size_t>(size.width) * size.height);
  std::vector<unsigned char> line(static_cast<std::size_t>(size.width));
  int previous_first = -1, previous_last = -1;
  for (int ty = 0; ty < size.height; ++ty) {
    const auto [y0, y1] = rows[ty];
    unsigned char* out = scaled.data() + static_cast<std::size_t>(ty) * size.width;
    if (y0 == previous_first && y1 == previous_last) {  // a doubled row: copy the one above
      std::copy(out - size.width, out, out);
      continue;
    }
    previous_first = y0, previous_last = y1;
    for (int tx = 0; tx < size.width; ++tx) {
      std::uint8_t best = 0;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        if (one_to_one_columns) {
          best = std::max(best, src[columns[tx].first]);
        } else {
          for (int x = columns[tx].first; x < columns[tx].second; ++x) best = std::max(best, src[x]);
        }
      }
      out[tx] = remap[best];
    }
  }

  const Libsixel& lib = libsixel();
  sixel_output_t* output = nullptr;
  sixel_dither_t* dither = nullptr;
  std::string result;
  result.reserve(16384);
  SIXELSTATUS status = lib.output_new(&output, write_to_string, &result, nullptr);
  if (SIXEL_SUCCEEDED(status)) status = lib.dither_new(&dither, colours, nullptr);
  if (SIXEL_SUCCEEDED(status)) {
    lib.dither_set_palette(dither, palette.data());
    lib.dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    status = lib.encode(scaled.data(), size.width, size.height, 8, dither, output);
  }
  if (dither) lib.dither_unref(dither);
  if (output) lib.output_unref(output);
  if (SIXEL_FAILED(status)) throw std::runtime_error("encode_sixel: libsixel failed");
  return result;
}

}  // namespace tessera

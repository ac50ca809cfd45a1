#include "tests/harness.h"

#include <png.h>

namespace tessera::testing {

Picture load_png(const std::filesystem::path& file) {
  const std::string png = slurp(file);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return p;
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    for (std::uint8_t g : grey) p.pixels.push_back(g != 0);
  }
  png_image_free(&image);
  return p;
}

}  // namespace tessera::testing

/*
 * Turns files into values that tests can compare: data file bytes into numbered analyses with
 * labels, and PNG images into on/off pixels.
 */
#include "tests/harness.h"

#include <png.h>

#include "core/codes.h"
#include "core/datafile.h"

namespace tessera::testing {

std::vector<CurrentAnalysis> bound_analyses(std::string_view data_file, std::string_view sample_code_file) {
  const std::vector<std::string> codes = parse_code_file(sample_code_file);
  std::vector<CurrentAnalysis> out;
  int record = 0;
  for (const AnalysisRecord& rec : read_analyses(data_file)) {
    CurrentAnalysis a;
    // Numbers follow file order from 1, so the first record gets 1, not 0.
    a.record = ++record;
    a.code = rec.code;
    a.name = rec.name;
    a.labels = lookup_code(codes, rec.code).value_or(std::vector<std::string>{});
    for (int k = 0; k < rec.value_count(); ++k) a.values.push_back(rec.value(k));
    a.attributes = rec.attributes;
    out.push_back(std::move(a));
  }
  return out;
}

Picture load_png(const std::filesystem::path& file) {
  const std::string png = slurp(file);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture p;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return p;
  // Set after the header read, which fills in the file's own format; PNG_IMAGE_SIZE below then
  // counts one byte per pixel.
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    // Any nonzero grey is lit: 1 and 255 both count, 0 stays black.
    for (std::uint8_t g : grey) p.pixels.push_back(g != 0);
  }
  png_image_free(&image);
  return p;
}

}  // namespace tessera::testing

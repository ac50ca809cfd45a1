/*
 * Numbers hardcopies and writes them. The next number comes from a scan of the directory's names,
 * so a number stays taken while one of its three files is left. PNG, SVG and PDF then share one
 * stem.
 */
#include "graphics/hardcopy.h"

#include <cctype>
#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/vector.h"

namespace tessera {
namespace {

// The number of a name HARDCOPY-<digits>.PNG, .SVG or .PDF in any case, else 0.
long hardcopy_number(const std::string& name) {
  static const std::string kPrefix = "HARDCOPY-";
  constexpr std::size_t kSuffix = 4;
  // At least one digit and at most nine, so that the number fits even a 32-bit long. The lower
  // bound also keeps the indexing in same() inside the name.
  if (name.size() <= kPrefix.size() + kSuffix || name.size() > kPrefix.size() + kSuffix + 9) return 0;
  auto same = [&](std::size_t at, const std::string& what) {
    for (std::size_t i = 0; i < what.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(name[at + i])) != what[i]) return false;
    return true;
  };
  const std::size_t digits_end = name.size() - kSuffix;
  if (!same(0, kPrefix) || !(same(digits_end, ".PNG") || same(digits_end, ".SVG") || same(digits_end, ".PDF")))
    return 0;
  long number = 0;
  for (std::size_t i = kPrefix.size(); i < digits_end; ++i) {
    // One character that is no digit makes the whole name count as 0, so HARDCOPY-X.PNG does not
    // raise the highest number.
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

}  // namespace

std::string next_hardcopy_path(Drives& drives, const std::string& directory) {
  long highest = 0;
  // A directory that yields no list of names counts as empty, which gives number 001.
  for (const std::string& name : drives.names(directory).value_or(std::vector<std::string>{}))
    highest = std::max(highest, hardcopy_number(name));
  char name[48];
  std::snprintf(name, sizeof name, "HARDCOPY-%03ld.PNG", highest + 1);
  return path_in(directory, name);
}

std::string save_hardcopy(Drives& drives, const Picture& picture, const std::string& directory) {
  const std::string path = next_hardcopy_path(drives, directory);
  // Drops the four characters of ".PNG".
  const std::string stem = path.substr(0, path.size() - 4);
  drives.write(path, encode_png(picture));
  const PictureStyle style = picture_style();
  drives.write(stem + ".SVG", encode_vector(picture, VectorFormat::kSvg, style));
  drives.write(stem + ".PDF", encode_vector(picture, VectorFormat::kPdf, style));
  return path;
}

}  // namespace tessera

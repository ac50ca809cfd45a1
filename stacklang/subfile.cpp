/*
 * Converts between subroutine lines and the image of a file in 10-byte records, all in memory.
 * Reading takes the count from record 1, limits it to 0 to 999, then walks the records after it
 * and notes repairs in the result. Writing first counts the lines to keep, since the count has to
 * precede them, and lays the new records over the old image.
 */
#include "stacklang/subfile.h"

#include <cmath>

#include "stacklang/subroutine.h"

namespace tessera::stacklang {

namespace {

// Record k (from 1) as far as the image holds it.
std::string_view record(std::string_view image, std::size_t k) {
  std::size_t at = (k - 1) * kRecordLength;
  if (at >= image.size()) return {};
  return image.substr(at, kRecordLength);
}

}  // namespace

SubFileRead read_sub(std::string_view image) {
  SubFileRead r;
  if (image.empty()) return r;
  std::string_view first = record(image, 1);
  std::optional<float> stated = read_number(first);
  int n = 0;
  if (!stated) {
    // Too large for a single: far above the limit, or far below 0.
    std::size_t i = first.find_first_not_of(' ');
    if (i != std::string_view::npos && first[i] == '-') {
      r.count_negative = true;
    } else {
      r.count_above_limit = true;
      n = kMaxLines;
    }
  } else if (*stated < 0) {
    r.count_negative = *stated <= -1;  // "-0.5" is a count of 0 as it stands
  } else if (*stated > kMaxLines) {
    r.count_above_limit = true;
    n = kMaxLines;
  } else {
    n = static_cast<int>(std::trunc(*stated));
  }
  for (int k = 1; k <= n; ++k) {
    // Line k sits in record k + 1. With 1000 stated over three lines, n is 999 and the loop stops
    // at k = 4.
    std::string_view rec = record(image, static_cast<std::size_t>(k) + 1);
    if (rec.empty()) {
      r.fewer_records = true;
      break;
    }
    std::string line(rec);
    if (line.size() < kRecordLength) {
      r.partial_record = true;
      line.resize(kRecordLength, ' ');
    }
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32) {
        c = ' ';
        ++r.blanked_bytes;
      }
    r.lines.push_back(std::move(line));
  }
  return r;
}

int lines_to_save(const std::vector<std::string>& lines) {
  int n = 0;
  while (n < static_cast<int>(lines.size()) && n < kMaxLines && !lines[n].empty()) ++n;
  return n;
}

std::string write_sub(const std::vector<std::string>& lines, std::string_view previous) {
  const int n = lines_to_save(lines);
  std::string image = " " + std::to_string(n);
  image.resize(kRecordLength, ' ');
  for (int k = 0; k < n; ++k) image += padded_line(lines[k]);
  // Only bytes past the new image are kept: one line makes 20 bytes, so an old image of 60 gives
  // its last 40. The size test also keeps substr from throwing when the old image is shorter.
  if (previous.size() > image.size()) image.append(previous.substr(image.size()));
  return image;
}

std::string sub_file_name(std::string_view name) {
  std::string s(name);
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  bool ends = s.size() >= 4;
  for (std::size_t i = 0; ends && i < 4; ++i) ends = upper(s[s.size() - 4 + i]) == ".SUB"[i];
  if (!ends) s += ".SUB";
  return s;
}

}  // namespace tessera::stacklang

/*
 * Finds, unpacks and caches the console fonts that supply the glyph bitmaps. pc_font is the way
 * in: the first request for a height makes load_pc_font search the directories, gunzip the file
 * and parse it, and later requests are answered from a map guarded by a lock. An unreadable file
 * only moves the search on, while a damaged one ends it with a FontError.
 */
#include "canvas/font.h"

#include <zlib.h>

#include <map>
#include <mutex>
#include <optional>

#include "core/failure.h"
#include "platform/files.h"

namespace tessera {

namespace {
// A gzipped console font is a few kilobytes; a file past this is none.
constexpr std::size_t kMaxFontFileBytes = 1024 * 1024;
}  // namespace

Font Font::parse_psf1(std::string_view bytes) {
  if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0x36 ||
      static_cast<unsigned char>(bytes[1]) != 0x04)
    throw FontError("not a PSF1 font");
  const int height = static_cast<unsigned char>(bytes[3]);
  // Four header bytes, then 256 glyphs of one byte per pixel row: height 14 needs 4 + 3584 = 3588
  // bytes. Anything after them is ignored.
  const std::size_t needed = 4 + 256u * height;
  if (height == 0 || bytes.size() < needed) throw FontError("PSF1 font is truncated");
  Font font;
  font.height_ = height;
  font.rows_.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(needed));
  return font;
}

std::string gunzip(std::string_view compressed) {
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw FontError("zlib: cannot start inflating");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::string out;
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // input ended early
  }
  inflateEnd(&stream);
  // Truncated input ends the loop with Z_BUF_ERROR, so it is refused here like damaged data.
  if (status != Z_STREAM_END) throw FontError("corrupt gzip data");
  return out;
}

std::vector<std::string> font_directories() {
  std::vector<std::string> places;
  // Searched ahead of the system directory, which stays as the fallback.
  if (std::string dir = setting("TESSERA_FONTS"); !dir.empty()) places.push_back(std::move(dir));
  places.emplace_back("/usr/share/consolefonts");
  return places;
}

Font load_pc_font(int height, const std::vector<std::string>& directories) {
  const std::string name = "cp865-8x" + std::to_string(height) + ".psf.gz";
  std::string searched;
  for (const std::string& dir : directories) {
    const std::string path = dir + "/" + name;
    std::optional<std::string> bytes;
    try {
      bytes = read_file(path, kMaxFontFileBytes);
    } catch (const ProgramError&) {
      // Unreadable here: the next place is searched.
    }
    if (bytes) {
      try {
        Font font = Font::parse_psf1(gunzip(*bytes));
        // Thrown inside the try block, so the handler below adds the path and the package to the
        // message.
        if (font.height() != height) throw FontError("glyphs are not " + std::to_string(height) + " pixels high");
        return font;
      } catch (const FontError& e) {
        throw FontError("PC font " + name + " unusable: reinstall the Debian package console-data (" +
                        path + ": " + e.what() + ")");
      }
    }
    if (!searched.empty()) searched += " or ";
    searched += dir;
  }
  // The package comes first: the error screen shows only the first 80 characters.
  throw FontError("PC font " + name + " missing: install the Debian package console-data (looked in " +
                  searched + "; TESSERA_FONTS names another directory)");
}

const Font& pc_font(int height) {
  static std::mutex lock;
  static std::map<int, Font> cache;
  std::lock_guard<std::mutex> guard(lock);
  auto it = cache.find(height);
  // Stored only after loading succeeds; after a failure the next call searches again.
  if (it == cache.end()) it = cache.emplace(height, load_pc_font(height, font_directories())).first;
  // Map entries stay where they are when others are added, so the reference remains valid after
  // the lock is released.
  return it->second;
}

}  // namespace tessera

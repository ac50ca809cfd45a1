/*
 * Builds small fonts in memory, compresses them and feeds them back through the font code, so that
 * only the last test needs the system's fonts. psf1 makes the raw bytes and gzip packs them; the
 * tests hand these to parse_psf1 and gunzip directly, or write them to a temporary directory for
 * load_pc_font to find.
 */
#include "canvas/font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace tessera {
namespace {

// Four header bytes, the last of them the height, then 256 glyphs of `height` rows: 4 + 256 * 14 =
// 3588 bytes at height 14.
std::string psf1(int height, std::uint8_t fill_of_a) {
  std::string bytes = {'\x36', '\x04', '\x00', static_cast<char>(height)};
  for (int g = 0; g < 256; ++g)
    for (int r = 0; r < height; ++r) bytes += static_cast<char>(g == 'A' ? fill_of_a : 0);
  return bytes;
}

std::string gzip(const std::string& data) {
  z_stream s{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, data.size()), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

TEST(Font, ParsesPsf1AndRejectsOthers) {
  const Font f = Font::parse_psf1(psf1(14, 0x18));
  EXPECT_EQ(f.height(), 14);
  EXPECT_EQ(f.glyph('A')[13], 0x18);
  EXPECT_EQ(f.glyph('B')[0], 0);
  EXPECT_THROW(Font::parse_psf1("\x36\x04\x00\x0e short"), FontError);
  EXPECT_THROW(Font::parse_psf1(std::string("\x72\xb5\x4a\x86", 4) + std::string(5000, '\0')), FontError);
  EXPECT_EQ(gunzip(gzip("glyphs")), "glyphs");
  // Half a stream has no end, so gunzip must throw rather than return the part it could inflate.
  std::string cut = gzip(psf1(8, 1));
  cut.resize(cut.size() / 2);
  EXPECT_THROW(gunzip(cut), FontError);
}

TEST(Font, LooksInTesseraFontsFirstAndNamesThePackageWhenMissing) {
  const auto dir = std::filesystem::temp_directory_path() / ("tessera-fonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(dir / "cp865-8x14.psf.gz", std::ios::binary) << gzip(psf1(14, 0xFF));
  ::setenv("TESSERA_FONTS", dir.c_str(), 1);
  const auto places = font_directories();
  ::unsetenv("TESSERA_FONTS");
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0], dir.string());
  EXPECT_EQ(load_pc_font(14, places).glyph('A')[0], 0xFF);

  try {
    load_pc_font(8, {dir.string()});
    ADD_FAILURE() << "no font, no error";
  } catch (const FontError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("cp865-8x8.psf.gz"), std::string::npos) << message;
    // The package name has 12 characters: starting below 68, it ends within the first 80.
    EXPECT_LT(message.find("console-data"), 80u - 12) << message;  // visible on the error screen
    EXPECT_NE(message.find(dir.string()), std::string::npos) << message;
  }
  std::ofstream(dir / "cp865-8x8.psf.gz", std::ios::binary) << gzip(psf1(14, 0));  // wrong height
  EXPECT_THROW(load_pc_font(8, {dir.string()}), FontError);
  std::filesystem::remove_all(dir);
}

TEST(Font, ThePcFontsOfTheSystem) {
  for (int height : {8, 14}) {
    const Font& f = pc_font(height);
    EXPECT_EQ(f.height(), height);
    int lit = 0;
    for (int r = 0; r < height; ++r) lit += f.glyph('A')[r] != 0;
    // At least 5 rows of 8, or 8 of 14.
    EXPECT_GT(lit, height / 2);
    for (int r = 0; r < height; ++r) EXPECT_EQ(f.glyph(' ')[r], 0);
  }
}

}  // namespace
}  // namespace tessera

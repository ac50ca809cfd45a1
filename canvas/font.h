// The classic PC character glyphs that text over graphics is drawn in: 8 by 8
// for the CGA screen, 8 by 14 for the EGA screen.
//
// They are read from the PSF1 console fonts of Debian's console-data package
// (cp865-8x8.psf.gz, cp865-8x14.psf.gz: 256 glyphs, glyph index = code page
// byte, the same as code page 437 for every character the suite writes),
// looked for first in the directory $TESSERA_FONTS, then in
// /usr/share/consolefonts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

// A font that cannot be found or read.  The message names the file and the
// package that provides it within its first 80 characters, then the places
// searched.
struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Font {
 public:
  // Parses an uncompressed PSF1 font of 256 (or 512, of which the first 256
  // are kept) 8-pixel-wide glyphs.  Throws FontError when it is not one.
  static Font parse_psf1(std::string_view bytes);

  int height() const { return height_; }

  // The rows of the glyph of a code page byte, one byte per row, bit 7 left.
  const std::uint8_t* glyph(std::uint8_t ch) const { return &rows_[static_cast<std::size_t>(ch) * height_]; }

 private:
  int height_ = 0;
  std::vector<std::uint8_t> rows_;
};

// Where the PC fonts are looked for: $TESSERA_FONTS when set, then
// /usr/share/consolefonts.
std::vector<std::string> font_directories();

// Reads cp865-8x<height>.psf.gz from the first of `directories` that holds it.
// Throws FontError when none does or the file is unusable.
Font load_pc_font(int height, const std::vector<std::string>& directories);

// The PC font with glyphs `height` pixels high (8 or 14) from
// font_directories(), read and cached on first use.  Throws FontError when the file is missing or unreadable.
const Font& pc_font(int height);

// Inflates gzip data (the console fonts are stored compressed).  Throws
// FontError on corrupt data.
std::string gunzip(std::string_view compressed);

}  // namespace tessera

// Vector files: pictures as SVG and PDF, printed pages as PDF.
//
// They are drawn with cairo by the writer library libtessera_vector.so,
// loaded the first time a vector file is asked for: a program that writes
// none never loads cairo and starts as fast as without it.  The library is
// looked for at $TESSERA_VECTOR_LIBRARY when that is set, then beside the
// running program, then where the build put it.  A writer that cannot be
// loaded or fails throws VectorError, whose message says why.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "core/picture.h"
#include "platform/printed_pages.h"
#include "platform/cairo/writer_abi.h"

namespace tessera {

struct VectorError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class VectorFormat { kSvg = 0, kPdf = 1 };

// kScreen: the picture's shapes painted in order on a black page of the
// picture's pixel size, one unit a pixel, in the picture's palette.
// kPaper, for a figure in a paper: the picture on a white page in black ink
// (black is white there, white is black, every other colour kept), at the
// screen's 4:3 aspect (480 by 360 points), lines a point wide, points as
// squares of at least 1.5 points, the glyph cells of the character grid as
// text in DejaVu Sans Mono (embedded in the PDF, so the text can be read
// back), and the picture's caption on one line below it.
enum class PictureStyle { kScreen = 0, kPaper = 1 };
std::string encode_vector(const Picture& picture, VectorFormat format, PictureStyle style = PictureStyle::kScreen);

// The style asked for by $TESSERA_PICTURE_STYLE: kPaper for "paper" (in any
// case), else kScreen.
PictureStyle picture_style();

// The font the printed pages' PDF embeds, DejaVu Sans Mono (Debian's
// fonts-dejavu-core), with the glyphs of `characters`.
PageFont page_font(const std::vector<char32_t>& characters);

}  // namespace tessera

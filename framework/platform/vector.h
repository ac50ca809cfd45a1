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

#include "framework/platform/picture.h"
#include "framework/platform/cairo/writer_abi.h"
#include "framework/platform/printed_pages.h"

namespace tessera {

struct VectorError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class VectorFormat { kSvg = 0, kPdf = 1 };

// The picture's shapes painted in order on a black page of the picture's
// pixel size, one unit a pixel, in the picture's palette.
std::string encode_vector(const Picture& picture, VectorFormat format);

// The font the printed pages' PDF embeds, DejaVu Sans Mono (Debian's
// fonts-dejavu-core), with the glyphs of `characters`.
PageFont page_font(const std::vector<char32_t>& characters);

}  // namespace tessera

#include "platform/vector.h"

#include <dlfcn.h>

#include "platform/cairo/writer_abi.h"
#include "platform/files.h"
#include "platform/process.h"
#include <cctype>


namespace tessera {
namespace {

struct Writer {
  writer_abi::PictureFn picture = nullptr;
  writer_abi::PageFontFn page_font = nullptr;
};

// Opens the library at `path`; an empty writer, and why in `why`, when it
// cannot be used.  A library that is opened stays loaded.
Writer open_writer(const std::string& path, std::string& why) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* e = dlerror();
    why = e != nullptr ? e : path + ": cannot be loaded";
    return {};
  }
  auto layout = reinterpret_cast<writer_abi::LayoutFn>(dlsym(handle, writer_abi::kLayoutSymbol));
  Writer w;
  w.picture = reinterpret_cast<writer_abi::PictureFn>(dlsym(handle, writer_abi::kPictureSymbol));
  w.page_font = reinterpret_cast<writer_abi::PageFontFn>(dlsym(handle, writer_abi::kPageFontSymbol));
  if (layout == nullptr || w.picture == nullptr || w.page_font == nullptr || layout() != writer_abi::layout()) {
    why = path + " is a writer of another build";
    dlclose(handle);
    return {};
  }
  return w;
}

// The writer, loaded on first use.  A failure is not kept: the next vector
// file tries again.
const Writer& writer() {
  static Writer loaded;
  if (loaded.picture != nullptr) return loaded;
  std::vector<std::string> places;
  if (std::string path = setting("TESSERA_VECTOR_LIBRARY"); !path.empty()) places.push_back(path);
  // Beside the program, or in the lib/ folder beside its bin/ (where the
  // build puts it, so bin/ holds programs only).
  places.push_back(path_in(own_directory(), writer_abi::kLibraryName));
  places.push_back(path_in(path_in(own_directory(), "../lib"), writer_abi::kLibraryName));
#ifdef TESSERA_VECTOR_BUILT
  places.push_back(TESSERA_VECTOR_BUILT);
#endif
  std::string why;
  for (const std::string& place : places) {
    std::string reason;
    loaded = open_writer(place, reason);
    if (loaded.picture != nullptr) return loaded;
    if (why.empty()) why = reason;
  }
  throw VectorError(std::string("the vector writer ") + writer_abi::kLibraryName + " cannot be loaded: " + why);
}

}  // namespace

std::string encode_vector(const Picture& picture, VectorFormat format, PictureStyle style) {
  std::string out, error;
  if (!writer().picture(&picture, static_cast<int>(format), static_cast<int>(style), &out, &error))
    throw VectorError(std::string(format == VectorFormat::kSvg ? "SVG" : "PDF") + " picture: " + error);
  return out;
}

PictureStyle picture_style() {
  std::string style = setting("TESSERA_PICTURE_STYLE");
  for (char& c : style) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return style == "paper" ? PictureStyle::kPaper : PictureStyle::kScreen;
}

PageFont page_font(const std::vector<char32_t>& characters) {
  PageFont font;
  std::string error;
  if (!writer().page_font(&characters, &font, &error)) throw VectorError("PDF pages: " + error);
  return font;
}

}  // namespace tessera

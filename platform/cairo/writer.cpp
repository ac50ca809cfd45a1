// The writer library: pictures as SVG or PDF and printed pages as PDF, with
// cairo.  The only code of the suite that links cairo; platform/
// vector.cpp loads it when a vector file is first asked for.
//
// Pictures.  The page is the picture's pixel size, one unit a pixel, painted
// black, then the shapes in order, each cut to its clip rectangle: points as
// filled pixels, lines as strokes one unit wide with square ends from pixel
// centre to pixel centre, ellipses as outlines one unit wide, glyph cells as
// their background filled and the set bits filled over it.  The glyph
// bitmaps become a font of their own (one glyph per distinct bitmap), so an
// SVG defines each character shape once and uses it wherever it stands, and
// a PDF holds them as one small font.  Runs of shapes of one kind, colour
// and clip are drawn as one path.
//
// Fonts.  DejaVu Sans Mono (Debian's fonts-dejavu-core), read with
// FreeType: the printed pages embed it (printed_pages.cpp writes their PDF
// itself, page by page).
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/cairo/writer_abi.h"

#define TESSERA_EXPORT extern "C" __attribute__((visibility("default")))

namespace tessera {
namespace {

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FaceDeleter {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;
using Face = std::unique_ptr<cairo_font_face_t, FaceDeleter>;

// Ends the drawing and finishes the surface (its bytes are complete after
// it); false with the first failure of either.
bool finish(Context cr, cairo_surface_t* surface, std::string* error) {
  cairo_status_t status = cairo_status(cr.get());
  cr.reset();
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS) return true;
  *error = std::string("cairo: ") + cairo_status_to_string(status);
  return false;
}

// ---------------------------------------------------------------- pictures

// The distinct glyph bitmaps of a picture, numbered in the order they first
// occur: the glyphs of the picture's own font.  The font face owns them, as
// cairo draws the glyphs when the surface is finished.
struct Bitmaps {
  using Bitmap = std::pair<int, std::array<std::uint8_t, 16>>;  // rows, bits
  std::vector<Bitmap> glyphs;
  std::map<Bitmap, unsigned long> index;

  unsigned long of(const Shape& s) {
    auto [it, added] = index.try_emplace({s.rows, s.bits}, glyphs.size());
    if (added) glyphs.push_back(it->first);
    return it->second;
  }
};

const cairo_user_data_key_t kBitmapsKey{};

// Draws bitmap `glyph` with its top-left corner at the origin, one font unit
// a pixel: each run of set bits of a row as a rectangle reaching down over
// the rows below that hold exactly the same run, all filled at once.
cairo_status_t render_bitmap(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                             cairo_text_extents_t* extents) {
  const auto* bitmaps =
      static_cast<const Bitmaps*>(cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kBitmapsKey));
  if (bitmaps == nullptr || glyph >= bitmaps->glyphs.size()) return CAIRO_STATUS_USER_FONT_ERROR;
  const auto& [rows, bits] = bitmaps->glyphs[glyph];
  auto run_bits = [](int from, int to) { return static_cast<std::uint8_t>((0xFF >> from) & ~(0xFF >> to)); };
  std::array<std::uint8_t, 16> left = bits;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 8;) {
      if (!(left[r] & (0x80 >> c))) {
        ++c;
        continue;
      }
      int end = c;
      while (end < 8 && (bits[r] & (0x80 >> end))) ++end;
      // A row below holds the same run when its bits are set and the bits on
      // either side of it clear.
      const std::uint8_t run = run_bits(c, end);
      int depth = 1;
      while (r + depth < rows && (bits[r + depth] & (run | (run >> 1) | static_cast<std::uint8_t>(run << 1))) == run &&
             (left[r + depth] & run) == run)
        left[r + depth] &= static_cast<std::uint8_t>(~run), ++depth;
      cairo_rectangle(cr, c, r, end - c, depth);
      c = end;
    }
  }
  cairo_fill(cr);
  extents->x_bearing = 0;
  extents->y_bearing = 0;
  extents->width = 8;
  extents->height = rows;
  extents->x_advance = 8;
  extents->y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

// The font's extents, which cairo takes as the bounds of every glyph drawn
// in it: glyphs hang below their origin, at most 8 by 16 pixels.
cairo_status_t init_bitmaps(cairo_scaled_font_t*, cairo_t*, cairo_font_extents_t* extents) {
  extents->ascent = 1;
  extents->descent = 17;
  extents->height = 18;
  extents->max_x_advance = 8;
  extents->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

class PicturePainter {
 public:
  PicturePainter(cairo_t* cr, const Picture& p) : cr_(cr), p_(p), page_{0, 0, p.width - 1, p.height - 1} {}

  void paint() {
    fill_colour(0);
    cairo_paint(cr_);
    cairo_set_line_width(cr_, 1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    for (const Shape& s : p_.shapes) {
      if (!joins_batch(s)) flush();
      add(s);
    }
    flush();
  }

 private:
  void fill_colour(std::uint8_t index) {
    const Rgb c = p_.palette[index & 15];
    cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }

  void set_clip(const PixelRect& clip) {
    if (clip == clip_) return;
    cairo_reset_clip(cr_);
    if (!(clip == page_)) {
      cairo_rectangle(cr_, clip.x1, clip.y1, clip.x2 - clip.x1 + 1, clip.y2 - clip.y1 + 1);
      cairo_clip(cr_);
    }
    clip_ = clip;
  }

  // Glyph cells of one batch lie on one grid, so two of them overlap only
  // when they are the same cell; a batch never holds one cell twice, since
  // its backgrounds are drawn before its characters.
  static bool on_grid(const Shape& s) {
    return s.rows > 0 && static_cast<long long>(s.x1) % 8 == 0 && static_cast<long long>(s.y1) % s.rows == 0;
  }

  // Shapes of one colour and clip join into one batch, painted at once as
  // one path of points and one of strokes (the order among them cannot
  // show); glyphs batch only with glyphs.
  bool joins_batch(const Shape& s) const {
    if (batch_.empty()) return true;
    const Shape& first = *batch_.front();
    if (s.colour != first.colour || !(s.clip == first.clip)) return false;
    const bool glyph = s.kind == Shape::Kind::kGlyph;
    if (glyph != (first.kind == Shape::Kind::kGlyph)) return false;
    if (!glyph) return true;
    return s.background == first.background && s.rows == first.rows && on_grid(s) && on_grid(first) &&
           !cells_.count({static_cast<long long>(s.x1), static_cast<long long>(s.y1)});
  }

  void add(const Shape& s) {
    batch_.push_back(&s);
    if (s.kind == Shape::Kind::kGlyph) cells_.insert({static_cast<long long>(s.x1), static_cast<long long>(s.y1)});
  }

  void flush() {
    if (batch_.empty()) return;
    const Shape& first = *batch_.front();
    set_clip(first.clip);
    if (first.kind == Shape::Kind::kGlyph) {
      glyphs();
    } else {
      fill_colour(first.colour);
      bool points = false, strokes = false;
      for (const Shape* s : batch_) {
        if (s->kind != Shape::Kind::kPoint) continue;
        cairo_rectangle(cr_, s->x1, s->y1, 1, 1);
        points = true;
      }
      if (points) cairo_fill(cr_);
      for (const Shape* s : batch_) {
        if (s->kind == Shape::Kind::kLine) {
          cairo_move_to(cr_, s->x1 + 0.5, s->y1 + 0.5);
          cairo_line_to(cr_, s->x2 + 0.5, s->y2 + 0.5);
          strokes = true;
        } else if (s->kind == Shape::Kind::kEllipse) {
          cairo_save(cr_);
          cairo_translate(cr_, s->x1 + 0.5, s->y1 + 0.5);
          cairo_scale(cr_, s->x2, s->y2);
          cairo_new_sub_path(cr_);
          cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
          cairo_close_path(cr_);
          cairo_restore(cr_);
          strokes = true;
        }
      }
      if (strokes) cairo_stroke(cr_);
    }
    batch_.clear();
    cells_.clear();
  }

  void glyphs() {
    const Shape& first = *batch_.front();
    // The backgrounds, neighbouring cells of a row as one rectangle.
    std::vector<const Shape*> cells = batch_;
    std::sort(cells.begin(), cells.end(),
              [](const Shape* a, const Shape* b) { return std::pair(a->y1, a->x1) < std::pair(b->y1, b->x1); });
    for (std::size_t i = 0; i < cells.size();) {
      std::size_t j = i + 1;
      while (j < cells.size() && cells[j]->y1 == cells[i]->y1 && cells[j]->x1 == cells[j - 1]->x1 + 8) ++j;
      cairo_rectangle(cr_, cells[i]->x1, cells[i]->y1, 8.0 * static_cast<double>(j - i), first.rows);
      i = j;
    }
    fill_colour(first.background);
    cairo_fill(cr_);

    std::vector<cairo_glyph_t> shown;
    cairo_font_face_t* face = font();
    for (const Shape* s : batch_) {
      bool blank = true;
      for (int r = 0; r < s->rows; ++r) blank = blank && s->bits[r] == 0;
      if (!blank) shown.push_back(cairo_glyph_t{bitmaps_->of(*s), s->x1, s->y1});
    }
    if (shown.empty()) return;
    cairo_set_font_face(cr_, face);
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    cairo_set_font_matrix(cr_, &unit);
    fill_colour(first.colour);
    cairo_show_glyphs(cr_, shown.data(), static_cast<int>(shown.size()));
  }

  cairo_font_face_t* font() {
    if (!font_) {
      font_.reset(cairo_user_font_face_create());
      cairo_user_font_face_set_init_func(font_.get(), init_bitmaps);
      cairo_user_font_face_set_render_glyph_func(font_.get(), render_bitmap);
      bitmaps_ = new Bitmaps;
      cairo_font_face_set_user_data(font_.get(), &kBitmapsKey, bitmaps_,
                                    [](void* b) { delete static_cast<Bitmaps*>(b); });
    }
    return font_.get();
  }

  cairo_t* cr_;
  const Picture& p_;
  const PixelRect page_;
  PixelRect clip_ = page_;
  std::vector<const Shape*> batch_;
  std::set<std::pair<long long, long long>> cells_;
  Face font_;
  Bitmaps* bitmaps_ = nullptr;  // font_'s
};

// cairo names the page's group after a count of the surfaces it has made in
// this process; one name for all keeps the file the same for the same picture.
void same_surface_name(std::string& svg) {
  const std::string key = "<g id=\"surface";
  const std::size_t at = svg.find(key);
  if (at == std::string::npos) return;
  std::size_t end = at + key.size();
  while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
  svg.replace(at + key.size(), end - at - key.size(), "1");
}

bool write_paper_picture(const Picture& picture, int format, std::string* out, std::string* error);

bool write_picture(const Picture& picture, int format, int style, std::string* out, std::string* error) {
  if (picture.width <= 0 || picture.height <= 0) {
    *error = "the picture has no pixels";
    return false;
  }
  if (style == 1) return write_paper_picture(picture, format, out, error);
  Surface surface(format == 0 ? cairo_svg_surface_create_for_stream(append_bytes, out, picture.width, picture.height)
                              : cairo_pdf_surface_create_for_stream(append_bytes, out, picture.width, picture.height));
  if (format == 0) {
    cairo_svg_surface_restrict_to_version(surface.get(), CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
  } else {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "TESSERA");
  }
  Context cr(cairo_create(surface.get()));
  PicturePainter(cr.get(), picture).paint();
  cairo_show_page(cr.get());
  if (!finish(std::move(cr), surface.get(), error)) return false;
  if (format == 0) same_surface_name(*out);
  return true;
}

// ---------------------------------------------------------------- fonts

const char* const kMonoFile = "DejaVuSansMono.ttf";

// DejaVu Sans Mono from $TESSERA_FONTS or fonts-dejavu-core's directory.
std::string mono_font_path() {
  std::vector<std::string> dirs;
  if (const char* d = std::getenv("TESSERA_FONTS"); d != nullptr && *d != '\0') dirs.push_back(d);
  dirs.push_back("/usr/share/fonts/truetype/dejavu");
  for (const std::string& dir : dirs) {
    const std::string path = dir + "/" + kMonoFile;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
      return path;
    }
  }
  return {};
}

// The monospaced font, read once and kept while the library is loaded.
struct MonoFont {
  FT_Face ft = nullptr;
  cairo_font_face_t* face = nullptr;
  std::string path;
  double advance = 0;  // of a character, in ems
  std::string error;
};

const MonoFont& mono_font() {
  static const MonoFont font = [] {
    MonoFont f;
    f.path = mono_font_path();
    if (f.path.empty()) {
      f.error = std::string("the font ") + kMonoFile +
                " (Debian package fonts-dejavu-core) is not in $TESSERA_FONTS or /usr/share/fonts/truetype/dejavu";
      return f;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, f.path.c_str(), 0, &face) != 0 ||
        FT_Load_Char(face, '0', FT_LOAD_NO_SCALE) != 0 || face->units_per_EM == 0) {
      f.error = "the font " + f.path + " cannot be read";
      return f;
    }
    f.ft = face;
    f.advance = static_cast<double>(face->glyph->metrics.horiAdvance) / face->units_per_EM;
    f.face = cairo_ft_font_face_create_for_ft_face(face, 0);
    return f;
  }();
  return font;
}

bool page_font(const std::vector<char32_t>& characters, PageFont* out, std::string* error) {
  const MonoFont& font = mono_font();
  if (font.ft == nullptr) {
    *error = font.error;
    return false;
  }
  FILE* f = std::fopen(font.path.c_str(), "rb");
  if (f == nullptr) {
    *error = "the font " + font.path + " cannot be read";
    return false;
  }
  std::string program;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) program.append(buffer, n);
  const bool read = std::ferror(f) == 0;
  std::fclose(f);
  if (!read || program.empty()) {
    *error = "the font " + font.path + " cannot be read";
    return false;
  }
  const FT_Face face = font.ft;
  out->program = std::move(program);
  out->units_per_em = face->units_per_EM;
  out->advance = static_cast<int>(std::lround(font.advance * face->units_per_EM));
  out->ascent = face->ascender;
  out->descent = face->descender;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  out->cap_height = os2 != nullptr && os2->version >= 2 ? os2->sCapHeight : face->ascender;
  out->box[0] = static_cast<int>(face->bbox.xMin);
  out->box[1] = static_cast<int>(face->bbox.yMin);
  out->box[2] = static_cast<int>(face->bbox.xMax);
  out->box[3] = static_cast<int>(face->bbox.yMax);
  out->glyphs.clear();
  for (char32_t c : characters) out->glyphs.push_back(FT_Get_Char_Index(face, c));
  return true;
}

// ---------------------------------------------------------------- paper

// The paper style (vector.h): the picture's shapes drawn through a Pen in
// the points of the page, so the SVG (written here as text, with real text
// elements) and the PDF (drawn with cairo, the font embedded) show one
// drawing.
constexpr double kPaperWidth = 480, kPaperHeight = 360;  // the screen, 4:3
constexpr double kPaperMargin = 24;
constexpr double kCaptionGap = 18;                      // frame to caption baseline
constexpr double kCaptionSize = 9;
constexpr double kPaperPageWidth = kPaperWidth + 2 * kPaperMargin;
constexpr double kPaperPageHeight = kPaperHeight + 2 * kPaperMargin + 6;
constexpr double kPaperLine = 1;                         // line width
constexpr double kPaperPoint = 1.5;                      // the least side of a point

struct PaperRect {
  double x = 0, y = 0, w = 0, h = 0;
};

class Pen {
 public:
  virtual ~Pen() = default;
  virtual void clip(const PaperRect* rect) = 0;  // nullptr: the whole page
  virtual void fill(const PaperRect& r, Rgb c) = 0;
  virtual void line(double x1, double y1, double x2, double y2, Rgb c) = 0;
  virtual void ellipse(double cx, double cy, double rx, double ry, Rgb c) = 0;
  // UTF-8 text from (x, baseline), in the monospaced font at `size`.
  virtual void text(double x, double baseline, double size, const std::string& utf8, Rgb c) = 0;
};

class PaperPainter {
 public:
  PaperPainter(Pen& pen, const Picture& p, double advance_em)
      : pen_(pen), p_(p), sx_(kPaperWidth / p.width), sy_(kPaperHeight / p.height), advance_em_(advance_em) {}

  void paint() {
    pen_.fill({0, 0, kPaperPageWidth, kPaperPageHeight}, Rgb{255, 255, 255});
    // The last glyph of each cell is the one the raster shows.
    std::map<std::pair<double, double>, std::size_t> last;
    for (std::size_t i = 0; i < p_.shapes.size(); ++i)
      if (p_.shapes[i].kind == Shape::Kind::kGlyph) last[{p_.shapes[i].x1, p_.shapes[i].y1}] = i;
    const PixelRect page{0, 0, p_.width - 1, p_.height - 1};
    for (std::size_t i = 0; i < p_.shapes.size();) {
      const Shape& s = p_.shapes[i];
      if (s.kind == Shape::Kind::kGlyph) {
        // A run of cells side by side on one row, in one colour.
        std::size_t j = i + 1;
        while (j < p_.shapes.size() && p_.shapes[j].kind == Shape::Kind::kGlyph && p_.shapes[j].y1 == s.y1 &&
               p_.shapes[j].x1 == p_.shapes[j - 1].x1 + 8 && p_.shapes[j].colour == s.colour &&
               p_.shapes[j].background == s.background && p_.shapes[j].rows == s.rows)
          ++j;
        cells(i, j, last);
        i = j;
        continue;
      }
      if (s.clip == page) {
        pen_.clip(nullptr);
      } else {
        const PaperRect r{x(s.clip.x1), y(s.clip.y1), (s.clip.x2 - s.clip.x1 + 1) * sx_,
                          (s.clip.y2 - s.clip.y1 + 1) * sy_};
        pen_.clip(&r);
      }
      const Rgb c = ink(s.colour);
      switch (s.kind) {
        case Shape::Kind::kPoint: {
          const double w = std::max(kPaperPoint, sx_), h = std::max(kPaperPoint, sy_);
          pen_.fill({x(s.x1 + 0.5) - w / 2, y(s.y1 + 0.5) - h / 2, w, h}, c);
          break;
        }
        case Shape::Kind::kLine:
          pen_.line(x(s.x1 + 0.5), y(s.y1 + 0.5), x(s.x2 + 0.5), y(s.y2 + 0.5), c);
          break;
        case Shape::Kind::kEllipse:
          pen_.ellipse(x(s.x1 + 0.5), y(s.y1 + 0.5), s.x2 * sx_, s.y2 * sy_, c);
          break;
        case Shape::Kind::kGlyph:
          break;
      }
      ++i;
    }
    pen_.clip(nullptr);
    if (!p_.caption.empty())
      pen_.text(kPaperMargin, kPaperMargin + kPaperHeight + kCaptionGap, kCaptionSize, p_.caption, Rgb{0, 0, 0});
  }

 private:
  double x(double px) const { return kPaperMargin + px * sx_; }
  double y(double py) const { return kPaperMargin + py * sy_; }

  // Black is the paper, white the ink; every other colour is kept.
  Rgb ink(std::uint8_t index) const {
    const Rgb c = p_.palette[index & 15];
    if ((index & 15) == 0 || (c.r == 0 && c.g == 0 && c.b == 0)) return Rgb{255, 255, 255};
    if (c.r == 255 && c.g == 255 && c.b == 255) return Rgb{0, 0, 0};
    return c;
  }

  // Cells [from, to) of one row: their background, as the raster paints it
  // over what lay there, then their characters, without the blanks at
  // either end, as one text.
  void cells(std::size_t from, std::size_t to, const std::map<std::pair<double, double>, std::size_t>& last) {
    const Shape& first = p_.shapes[from];
    pen_.clip(nullptr);
    pen_.fill({x(first.x1), y(first.y1), 8 * sx_ * static_cast<double>(to - from), first.rows * sy_},
              ink(first.background));
    const double size = 8 * sx_ / advance_em_;
    std::size_t i = from;
    while (i < to) {
      // Characters shown: a later glyph of the cell hides this one.
      auto shown = [&](std::size_t k) {
        const Shape& s = p_.shapes[k];
        return last.at({s.x1, s.y1}) == k && s.character > U' ';
      };
      while (i < to && !shown(i)) ++i;
      if (i == to) break;
      std::size_t end = i, j = i;
      std::string text;
      for (; j < to && (shown(j) || p_.shapes[j].character <= U' '); ++j) {
        if (shown(j)) end = j + 1;
      }
      for (std::size_t k = i; k < end; ++k) append_utf8(text, shown(k) ? p_.shapes[k].character : U' ');
      const Shape& s = p_.shapes[i];
      pen_.text(x(s.x1), y(s.y1) + 0.75 * s.rows * sy_, size, text, ink(s.colour));
      i = end;
    }
  }

  Pen& pen_;
  const Picture& p_;
  const double sx_, sy_;
  const double advance_em_;
};

class CairoPen : public Pen {
 public:
  CairoPen(cairo_t* cr, cairo_font_face_t* face) : cr_(cr), face_(face) {
    cairo_set_line_width(cr_, kPaperLine);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
  }
  void clip(const PaperRect* r) override {
    cairo_reset_clip(cr_);
    if (r == nullptr) return;
    cairo_rectangle(cr_, r->x, r->y, r->w, r->h);
    cairo_clip(cr_);
  }
  void fill(const PaperRect& r, Rgb c) override {
    colour(c);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_fill(cr_);
  }
  void line(double x1, double y1, double x2, double y2, Rgb c) override {
    colour(c);
    cairo_move_to(cr_, x1, y1);
    cairo_line_to(cr_, x2, y2);
    cairo_stroke(cr_);
  }
  void ellipse(double cx, double cy, double rx, double ry, Rgb c) override {
    colour(c);
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr_);
    cairo_restore(cr_);
    cairo_stroke(cr_);
  }
  void text(double x, double baseline, double size, const std::string& utf8, Rgb c) override {
    colour(c);
    cairo_set_font_face(cr_, face_);
    cairo_set_font_size(cr_, size);
    cairo_move_to(cr_, x, baseline);
    cairo_show_text(cr_, utf8.c_str());
  }

 private:
  void colour(Rgb c) { cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0); }
  cairo_t* cr_;
  cairo_font_face_t* face_;
};

// SVG of the paper style by hand: cairo's SVG has its text as outlines.
class SvgPen : public Pen {
 public:
  explicit SvgPen(std::string& out) : out_(out) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
            num(kPaperPageWidth) + "pt\" height=\"" + num(kPaperPageHeight) + "pt\" viewBox=\"0 0 " +
            num(kPaperPageWidth) + " " + num(kPaperPageHeight) + "\" version=\"1.1\">\n";
  }
  void finish() {
    close_group();
    out_ += "</svg>\n";
  }
  void clip(const PaperRect* r) override {
    const std::string key = r == nullptr ? "" : num(r->x) + " " + num(r->y) + " " + num(r->w) + " " + num(r->h);
    if (key == clip_) return;
    close_group();
    clip_ = key;
    if (r == nullptr) return;
    const std::string id = "clip" + std::to_string(++clips_);
    out_ += "<clipPath id=\"" + id + "\"><rect x=\"" + num(r->x) + "\" y=\"" + num(r->y) + "\" width=\"" +
            num(r->w) + "\" height=\"" + num(r->h) + "\"/></clipPath>\n<g clip-path=\"url(#" + id + ")\">\n";
    grouped_ = true;
  }
  void fill(const PaperRect& r, Rgb c) override {
    out_ += "<rect x=\"" + num(r.x) + "\" y=\"" + num(r.y) + "\" width=\"" + num(r.w) + "\" height=\"" + num(r.h) +
            "\" fill=\"" + hex(c) + "\"/>\n";
  }
  void line(double x1, double y1, double x2, double y2, Rgb c) override {
    out_ += "<path d=\"M " + num(x1) + " " + num(y1) + " L " + num(x2) + " " + num(y2) + "\" " + stroke(c) + "/>\n";
  }
  void ellipse(double cx, double cy, double rx, double ry, Rgb c) override {
    out_ += "<ellipse cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) + "\" " +
            stroke(c) + "/>\n";
  }
  void text(double x, double baseline, double size, const std::string& utf8, Rgb c) override {
    std::string escaped;
    for (char ch : utf8) {
      if (ch == '&')
        escaped += "&amp;";
      else if (ch == '<')
        escaped += "&lt;";
      else if (ch == '>')
        escaped += "&gt;";
      else
        escaped += ch;
    }
    out_ += "<text x=\"" + num(x) + "\" y=\"" + num(baseline) +
            "\" font-family=\"DejaVu Sans Mono\" font-size=\"" + num(size) + "\" fill=\"" + hex(c) +
            "\" xml:space=\"preserve\">" + escaped + "</text>\n";
  }

 private:
  static std::string num(double v) { return short_decimal(v); }
  static std::string hex(Rgb c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
  }
  static std::string stroke(Rgb c) {
    return "fill=\"none\" stroke=\"" + hex(c) + "\" stroke-width=\"" + num(kPaperLine) +
           "\" stroke-linecap=\"square\"";
  }
  void close_group() {
    if (grouped_) out_ += "</g>\n";
    grouped_ = false;
  }
  std::string& out_;
  std::string clip_;
  int clips_ = 0;
  bool grouped_ = false;
};

bool write_paper_picture(const Picture& picture, int format, std::string* out, std::string* error) {
  const MonoFont& font = mono_font();
  if (font.face == nullptr) {
    *error = font.error;
    return false;
  }
  if (format == 0) {
    SvgPen pen(*out);
    PaperPainter(pen, picture, font.advance).paint();
    pen.finish();
    return true;
  }
  Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, out, kPaperPageWidth, kPaperPageHeight));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "TESSERA");
  Context cr(cairo_create(surface.get()));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr.get(), options);
  cairo_font_options_destroy(options);
  CairoPen pen(cr.get(), font.face);
  PaperPainter(pen, picture, font.advance).paint();
  cairo_show_page(cr.get());
  return finish(std::move(cr), surface.get(), error);
}

}  // namespace
}  // namespace tessera

TESSERA_EXPORT unsigned tessera_vector_layout() { return tessera::writer_abi::layout(); }

TESSERA_EXPORT bool tessera_vector_picture(const tessera::Picture* picture, int format, int style, std::string* out,
                                           std::string* error) {
  try {
    return tessera::write_picture(*picture, format, style, out, error);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

TESSERA_EXPORT bool tessera_vector_page_font(const std::vector<char32_t>* characters, tessera::PageFont* font,
                                             std::string* error) {
  try {
    return tessera::page_font(*characters, font, error);
  } catch (const std::exception& e) {
    *error = e.what();
    return false;
  }
}

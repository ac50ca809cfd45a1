#include "platform/printed_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/cp437.h"
#include "core/failure.h"
#include "core/text.h"
#include "platform/files.h"
#include "platform/vector.h"

namespace tessera {
namespace {

// The pages of printer bytes, and where the last complete one ended.
struct Layout {
  std::vector<PrintedPage> pages;  // the complete pages, then an open one
  std::size_t complete = 0;
  std::size_t resume = 0;          // the bytes after the last complete page
  bool resume_condensed = false;   // the pitch there
};

class PageLayout {
 public:
  explicit PageLayout(bool condensed = false) : condensed_(condensed) { layout_.resume_condensed = condensed; }

  Layout take(std::string_view bytes) {
    for (pos_ = 0; pos_ < bytes.size(); ++pos_) byte(static_cast<unsigned char>(bytes[pos_]));
    if (!page_.runs.empty()) pages_.push_back(std::move(page_));
    layout_.pages = std::move(pages_);
    return std::move(layout_);
  }

 private:
  int advance() const { return condensed_ ? kCondensedAdvance : kNormalAdvance; }

  void byte(unsigned char b) {
    switch (b) {
      case '\n':
        next_line();
        return;
      case '\r':
        x_ = 0;
        return;
      case '\f':
        end_page();
        return;
      case 15:
        condensed_ = true;
        return;
      case 18:
        condensed_ = false;
        return;
      case '\t': {
        const int stop = 8 * advance();
        x_ = (x_ / stop + 1) * stop;
        if (x_ + advance() > kLineUnits) next_line();
        return;
      }
      case '\b':
        x_ = std::max(0, x_ - advance());
        return;
      default:
        if (b < 32 || b == 127) return;
        character(b);
    }
  }

  void character(unsigned char b) {
    if (x_ + advance() > kLineUnits) {
      // A page this ends goes on at this character, which is not yet printed.
      within_byte_ = true;
      next_line();
      within_byte_ = false;
    }
    PrintedRun* run = page_.runs.empty() ? nullptr : &page_.runs.back();
    // The character goes on the last run when it stands right after it (and
    // the blanks printed since) on its line, in its pitch.
    const bool goes_on = run != nullptr && run->line == line_ && run->condensed == condensed_ &&
                         run->x + (length_ + blanks_) * advance() == x_;
    x_ += advance();
    if (b == ' ') {
      // A blank only separates the characters of a run.
      if (goes_on) ++blanks_;
      return;
    }
    if (goes_on) {
      run->text.append(static_cast<std::size_t>(blanks_), ' ');
      length_ += blanks_;
    } else {
      page_.runs.push_back(PrintedRun{line_, x_ - advance(), condensed_, {}});
      run = &page_.runs.back();
      length_ = 0;
    }
    blanks_ = 0;
    append_utf8(run->text, cp437_to_unicode(b));
    ++length_;
  }

  void next_line() {
    x_ = 0;
    blanks_ = 0;
    if (++line_ == kPageLines) end_page();
  }

  void end_page() {
    pages_.push_back(std::move(page_));
    layout_.complete = pages_.size();
    layout_.resume = within_byte_ ? pos_ : pos_ + 1;
    layout_.resume_condensed = condensed_;
    page_ = PrintedPage{};
    line_ = 0;
    x_ = 0;
    blanks_ = 0;
  }

  Layout layout_;
  std::size_t pos_ = 0;
  bool within_byte_ = false;
  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  int line_ = 0;
  int x_ = 0;
  bool condensed_;
  int length_ = 0;  // characters in the last run
  int blanks_ = 0;  // blanks printed after it
};

}  // namespace

std::vector<PrintedPage> lay_out_pages(std::string_view printer_bytes) {
  return PageLayout().take(printer_bytes).pages;
}

bool names_pdf(std::string_view target) {
  if (target.empty() || target[0] == '|' || target.size() < 4) return false;
  std::string end(target.substr(target.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

// ------------------------------------------------------------ the PDF
//
// The PDF is written here, not by the vector writer, so that a page is added
// to it without reading or writing the pages before: a printer file of ten
// thousand pages takes a page as fast as an empty one.  The file is made
// once with the font, then every update is appended to it (an incremental
// update: the new and changed objects, their cross-reference section, a
// trailer pointing back to the one before).  An update is appended with one
// write and taken back when that fails, so a program killed between form
// feeds leaves a PDF of every page printed before.
//
// Objects: 1 the catalogue, 2 the root of the page tree, 3 to 7 the font
// (Type 0 over DejaVu Sans Mono, whose glyph numbers the text shows, with a
// map to Unicode so a reader of the PDF gets the printed characters back),
// 8 the document information, and from 9 on blocks of 129 objects: a node of
// the page tree, then 64 pages of two objects each (the page, its drawing).
// An update writes its pages, the nodes they hang in and the root; the root
// lists the nodes, one for 64 pages.
//
// The trailer's /Printed [OFFSET PITCH COMPLETE OPEN CHECK] says how much of
// the printer file the PDF holds: its complete pages end OFFSET bytes into
// it, where the pitch is PITCH (1 condensed), COMPLETE of them; OPEN is 1
// when the PDF ends with the page the printer was left on, which the next
// update replaces; CHECK is the CRC-32 of the 256 bytes before OFFSET.  A PDF
// without it, or whose printer file does not hold those bytes there, is made
// anew from the whole printer file.
namespace {

constexpr double kPageWidth = 612, kPageHeight = 792;  // points
constexpr double kMargin = 18;
constexpr double kLineHeight = (kPageHeight - 2 * kMargin) / kPageLines;
constexpr double kUnit = (kPageWidth - 2 * kMargin) / kLineUnits;  // points per line unit
constexpr double kCharacterHeight = 11.5;                          // the em of both pitches
constexpr double kBaseline = 0.78 * kLineHeight;                   // below the top of a line

constexpr int kCatalogue = 1, kRoot = 2, kFont = 3, kCidFont = 4, kDescriptor = 5, kProgram = 6, kToUnicode = 7,
              kInfo = 8, kFirstNode = 9;
constexpr long kNodePages = 64;
constexpr std::size_t kCheckBytes = 256;

long node_object(long node) { return kFirstNode + (1 + 2 * kNodePages) * node; }
long page_object(long page) { return node_object(page / kNodePages) + 1 + 2 * (page % kNodePages); }

std::string number(double v) { return short_decimal(v); }

std::string deflated(std::string_view bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), 6) != Z_OK)
    throw VectorError("the PDF pages cannot be compressed");
  out.resize(size);
  return out;
}

std::string stream(std::string dictionary, std::string_view data, bool compress = true) {
  const std::string body = compress ? deflated(data) : std::string(data);
  dictionary += " /Length " + std::to_string(body.size());
  if (compress) dictionary += " /Filter /FlateDecode";
  return "<<" + dictionary + " >>\nstream\n" + body + "\nendstream";
}

// UTF-8 as its characters (the runs are made by append_utf8, so every
// sequence is well formed; a byte that starts none would be its own).
std::vector<char32_t> characters_of(std::string_view utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto [c, n] = utf8_at(utf8, i);
    out.push_back(n == 0 ? static_cast<unsigned char>(utf8[i]) : c);
    i += n == 0 ? 1 : n;
  }
  return out;
}

// The font of the pages: the glyph of each character the printer prints, and
// the horizontal scale of the two pitches.
struct PagesFont {
  PageFont font;
  std::map<char32_t, unsigned> glyph;
  double width = 0;  // of every glyph, in thousandths of the em
  double scale[2] = {100, 100};
};

const PagesFont& pages_font() {
  static const PagesFont font = [] {
    std::vector<char32_t> printed;
    for (int b = 32; b < 256; ++b)
      if (b != 127) printed.push_back(cp437_to_unicode(static_cast<std::uint8_t>(b)));
    PagesFont f;
    f.font = page_font(printed);
    for (std::size_t i = 0; i < printed.size(); ++i) f.glyph.emplace(printed[i], f.font.glyphs[i]);
    // A whole number, as the format has it; the scale of the pitches makes up
    // the rest.
    f.width = std::round(1000.0 * f.font.advance / f.font.units_per_em);
    for (int condensed = 0; condensed < 2; ++condensed)
      f.scale[condensed] = 100 * (condensed ? kCondensedAdvance : kNormalAdvance) * kUnit / (f.width / 1000 * kCharacterHeight);
    return f;
  }();
  return font;
}

// The objects of a new PDF before its pages.
std::vector<std::pair<long, std::string>> document_objects() {
  const PagesFont& f = pages_font();
  const PageFont& font = f.font;
  auto units = [&](int v) { return number(1000.0 * v / font.units_per_em); };
  std::vector<std::pair<long, std::string>> objects;
  objects.emplace_back(kCatalogue, "<< /Type /Catalog /Pages 2 0 R >>");
  objects.emplace_back(kFont, "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSansMono /Encoding /Identity-H"
                              " /DescendantFonts [4 0 R] /ToUnicode 7 0 R >>");
  objects.emplace_back(kCidFont, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSansMono"
                                 " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                 " /FontDescriptor 5 0 R /CIDToGIDMap /Identity /DW " +
                                     number(f.width) + " >>");
  objects.emplace_back(kDescriptor, "<< /Type /FontDescriptor /FontName /DejaVuSansMono /Flags 33 /FontBBox [" +
                                        units(font.box[0]) + " " + units(font.box[1]) + " " + units(font.box[2]) +
                                        " " + units(font.box[3]) + "] /ItalicAngle 0 /Ascent " + units(font.ascent) +
                                        " /Descent " + units(font.descent) + " /CapHeight " +
                                        units(font.cap_height) + " /StemV 80 /FontFile2 6 0 R >>");
  objects.emplace_back(kProgram, stream(" /Length1 " + std::to_string(font.program.size()), font.program));
  // Glyphs to characters, in blocks of at most 100 as the format allows.
  std::map<unsigned, char32_t> to_unicode;
  for (const auto& [c, g] : f.glyph)
    if (g != 0) to_unicode.emplace(g, c);
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
  for (auto it = to_unicode.begin(); it != to_unicode.end();) {
    std::string block;
    int n = 0;
    for (; it != to_unicode.end() && n < 100; ++it, ++n) {
      char entry[32];
      std::snprintf(entry, sizeof entry, "<%04X> <%04X>\n", it->first, static_cast<unsigned>(it->second));
      block += entry;
    }
    cmap += std::to_string(n) + " beginbfchar\n" + block + "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  objects.emplace_back(kToUnicode, stream("", cmap));
  objects.emplace_back(kInfo, "<< /Creator (TESSERA) /Producer (TESSERA) >>");
  return objects;
}

// A page and its drawing, as page `index` of the PDF.
void page_objects(const PrintedPage& page, long index, std::vector<std::pair<long, std::string>>& objects) {
  const PagesFont& f = pages_font();
  std::string text = "BT\n/F1 " + number(kCharacterHeight) + " Tf\n";
  int pitch = -1;
  for (const PrintedRun& run : page.runs) {
    if (pitch != run.condensed) {
      pitch = run.condensed;
      text += number(f.scale[pitch]) + " Tz\n";
    }
    text += "1 0 0 1 " + number(kMargin + run.x * kUnit) + " " +
            number(kPageHeight - (kMargin + run.line * kLineHeight + kBaseline)) + " Tm <";
    for (char32_t c : characters_of(run.text)) {
      const auto g = f.glyph.find(c);
      char hex[8];
      std::snprintf(hex, sizeof hex, "%04X", g == f.glyph.end() ? 0u : g->second);
      text += hex;
    }
    text += "> Tj\n";
  }
  text += "ET\n";
  const long object = page_object(index);
  objects.emplace_back(object, "<< /Type /Page /Parent " + std::to_string(node_object(index / kNodePages)) +
                                   " 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >>"
                                   " /Contents " +
                                   std::to_string(object + 1) + " 0 R >>");
  objects.emplace_back(object + 1, stream("", text));
}

// The nodes from the one holding page `first` on, and the root, for a PDF
// of `pages` pages.
void tree_objects(long first, long pages, std::vector<std::pair<long, std::string>>& objects) {
  const long nodes = (pages + kNodePages - 1) / kNodePages;
  for (long node = first / kNodePages; node < nodes; ++node) {
    const long held = std::min(kNodePages, pages - node * kNodePages);
    std::string kids;
    for (long k = 0; k < held; ++k) kids += (k ? " " : "") + std::to_string(page_object(node * kNodePages + k)) + " 0 R";
    objects.emplace_back(node_object(node), "<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " +
                                                std::to_string(held) + " >>");
  }
  std::string kids;
  for (long node = 0; node < nodes; ++node) kids += (node ? " " : "") + std::to_string(node_object(node)) + " 0 R";
  objects.emplace_back(kRoot, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
}

// How much of the printer file a PDF holds.
struct Held {
  std::uint64_t offset = 0;
  bool condensed = false;
  long complete = 0;
  bool open = false;
  unsigned long check = 0;
  long size = 0;              // the trailer's /Size
  std::uint64_t xref = 0;     // where its cross-reference section starts
  std::uint64_t length = 0;   // of the PDF
};

unsigned long check_of(std::string_view before) {
  return crc32(0, reinterpret_cast<const Bytef*>(before.data()), static_cast<uInt>(before.size()));
}

// Bytes `from` to `to` (or the end) of a file; nullopt when it cannot be read.
std::optional<std::string> read_range(const std::string& path, std::uint64_t from,
                                      std::uint64_t to = UINT64_MAX) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buffer[65536];
  auto at = static_cast<off_t>(from);
  bool ok = true;
  while (static_cast<std::uint64_t>(at) < to) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, to - at));
    const ssize_t n = ::pread(fd, buffer, want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  return out;
}

std::uint64_t size_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// What the PDF's last trailer says it holds; nullopt for a PDF this did not
// write (or none).
std::optional<Held> held_by(const std::string& pdf) {
  Held h;
  h.length = size_of(pdf);
  if (h.length == 0) return std::nullopt;
  const std::uint64_t from = h.length > 1024 ? h.length - 1024 : 0;
  const std::optional<std::string> tail = read_range(pdf, from);
  if (!tail) return std::nullopt;
  const std::size_t trailer = tail->rfind("trailer");
  const std::size_t startxref = tail->rfind("startxref");
  const std::size_t printed = tail->rfind("/Printed [");
  const std::size_t size = tail->rfind("/Size ");
  if (trailer == std::string::npos || startxref == std::string::npos || printed == std::string::npos ||
      size == std::string::npos || printed < trailer || size < trailer || startxref < printed)
    return std::nullopt;
  unsigned long long offset = 0, xref = 0;
  int condensed = 0, open = 0;
  long complete = 0;
  if (std::sscanf(tail->c_str() + printed, "/Printed [%llu %d %ld %d %lu]", &offset, &condensed, &complete, &open,
                  &h.check) != 5 ||
      std::sscanf(tail->c_str() + size, "/Size %ld", &h.size) != 1 ||
      std::sscanf(tail->c_str() + startxref, "startxref %llu", &xref) != 1 || complete < 0 || xref >= h.length)
    return std::nullopt;
  h.offset = offset;
  h.condensed = condensed != 0;
  h.complete = complete;
  h.open = open != 0;
  h.xref = xref;
  return h;
}

// The objects from file offset `at` on, with their cross-reference section
// and a trailer.
std::string pdf_section(std::vector<std::pair<long, std::string>> objects, std::uint64_t at, const Held& now,
                        const std::optional<Held>& before) {
  std::sort(objects.begin(), objects.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  std::vector<std::pair<long, std::uint64_t>> offsets;
  for (const auto& [n, body] : objects) {
    offsets.emplace_back(n, at + out.size());
    out += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
  }
  const std::uint64_t xref = at + out.size();
  out += "xref\n";
  if (!before) offsets.insert(offsets.begin(), {0, 0});
  long size = before ? before->size : 0;
  for (std::size_t i = 0; i < offsets.size();) {
    std::size_t j = i + 1;
    while (j < offsets.size() && offsets[j].first == offsets[j - 1].first + 1) ++j;
    out += std::to_string(offsets[i].first) + " " + std::to_string(j - i) + "\n";
    for (std::size_t k = i; k < j; ++k) {
      char entry[32];
      if (offsets[k].first == 0)
        std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
      else
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets[k].second));
      out += entry;
    }
    size = std::max(size, offsets[j - 1].first + 1);
    i = j;
  }
  out += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R /Info 8 0 R";
  if (before) out += " /Prev " + std::to_string(before->xref);
  out += " /Printed [" + std::to_string(now.offset) + " " + (now.condensed ? "1" : "0") + " " +
         std::to_string(now.complete) + " " + (now.open ? "1" : "0") + " " + std::to_string(now.check) + "] >>\n";
  out += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Appends the update to the PDF in one write; a write that fails is taken
// back, so the PDF stays as it was.
void append_update(const std::string& pdf, std::uint64_t length, std::string_view update) {
  const int fd = ::open(pdf.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) fail(error::kDeviceIo, 0, pdf + ": cannot be written");
  std::size_t done = 0;
  while (done < update.size()) {
    const ssize_t n = ::pwrite(fd, update.data() + done, update.size() - done, static_cast<off_t>(length + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = errno == ENOSPC ? error::kDiskFull : error::kDeviceIo;
      [[maybe_unused]] const int undone = ::ftruncate(fd, static_cast<off_t>(length));
      ::close(fd);
      fail(code, 0, pdf + ": cannot be written");
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

bool write_pages_pdf(const std::string& printer_file, const std::string& pdf, bool anew) {
  std::optional<Held> before = anew ? std::nullopt : held_by(pdf);
  const std::uint64_t printed = size_of(printer_file);
  if (before) {
    // The printer file must still hold the bytes the PDF was made of.
    const std::uint64_t from = before->offset > kCheckBytes ? before->offset - kCheckBytes : 0;
    const std::optional<std::string> last = before->offset <= printed ? read_range(printer_file, from, before->offset)
                                                                      : std::nullopt;
    if (!last || last->size() != before->offset - from || check_of(*last) != before->check) before.reset();
  }
  const std::uint64_t start = before ? before->offset : 0;
  // The printer file is read as every reader of the suite reads: never a
  // device or a pipe, never waited for, never more than its bound.
  const std::optional<FileStatus> status = real_drives().status(printer_file);
  if (!status) return false;
  if (status->kind != FileKind::kRegular)
    fail(error::kInputPastEnd, 0, printer_file + " is not a regular file (a device or a pipe); it is not read");
  if (printed - start > kMaxPrinterFileBytes)
    fail(error::kInputPastEnd, 0,
         printer_file + " is larger than " + std::to_string(kMaxPrinterFileBytes) +
             " bytes, more than such a file can hold");
  const std::optional<std::string> bytes = read_range(printer_file, start);
  if (!bytes) return false;
  const Layout layout = PageLayout(before && before->condensed).take(*bytes);
  if (!before && layout.pages.empty()) return false;
  if (before && layout.complete == 0 && layout.pages.empty() && !before->open) return true;

  Held now;
  const long first = before ? before->complete : 0;
  now.offset = start + layout.resume;
  now.condensed = layout.resume_condensed;
  now.complete = first + static_cast<long>(layout.complete);
  now.open = layout.pages.size() > layout.complete;
  now.check = check_of(read_range(printer_file, now.offset > kCheckBytes ? now.offset - kCheckBytes : 0, now.offset)
                           .value_or(""));
  const long pages = first + static_cast<long>(layout.pages.size());
  std::vector<std::pair<long, std::string>> objects;
  try {
    if (!before) objects = document_objects();
    for (std::size_t i = 0; i < layout.pages.size(); ++i)
      page_objects(layout.pages[i], first + static_cast<long>(i), objects);
    tree_objects(first, pages, objects);
  } catch (const VectorError& e) {
    fail(error::kDeviceIo, 0, pdf + ": " + e.what());
  }
  if (!before) {
    std::string file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    file += pdf_section(std::move(objects), file.size(), now, before);
    write_file_atomically(pdf, file);
  } else {
    append_update(pdf, before->length, pdf_section(std::move(objects), before->length, now, before));
  }
  return true;
}

void pages_at_close(const std::string& printer_file, const std::string& pdf) noexcept {
  try {
    write_pages_pdf(printer_file, pdf);
  } catch (const ProgramError& e) {
    const std::string why = e.detail.empty() ? "error " + std::to_string(e.code) : e.detail;
    std::fprintf(stderr, "tessera: the printed pages are not in %s: %s\n", pdf.c_str(), why.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessera: the printed pages are not in %s: %s\n", pdf.c_str(), e.what());
  }
}

}  // namespace tessera

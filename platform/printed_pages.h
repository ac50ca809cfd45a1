// Printer bytes as the pages the printer makes of them, and those pages as a
// PDF.
//
// The page is a sheet of fanfold paper, 8.5 by 11 inches: 66 lines at six
// lines to the inch, each line 8 inches long, 80 characters in normal print
// and 132 in condensed print.  Positions along a line are counted in units of
// 1/330 inch, so both pitches are whole numbers of them.  The bytes act as on
// the printer:
//   CR LF   (13 10) end a line; CR alone returns to the left edge (what
//           follows prints over the line), LF alone ends the line too
//   FF      (12) ends the page: every form feed is a page, a blank one too
//   SI, DC2 (15, 18) condensed print on and off, also within a line
//   HT      (9) the next tab stop, every 8 characters of the current pitch
//   BS      (8) one character back
// A line that reaches the right edge goes on at the left edge of the next
// line, and the 67th line of a page is the first of the next sheet.  Other
// control bytes print nothing.  Bytes 32 to 255 print their code page 437
// character; a page that the bytes end in is kept when anything was printed
// on it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

inline constexpr int kPageLines = 66;
inline constexpr int kLineUnits = 2640;       // 8 inches
inline constexpr int kNormalAdvance = 33;     // 80 characters to the line
inline constexpr int kCondensedAdvance = 20;  // 132 characters to the line
// The largest printer file made into pages; a longer one is refused unread.
inline constexpr std::size_t kMaxPrinterFileBytes = 256 * 1024 * 1024;

// Characters printed side by side in one pitch: from `x` (units from the left
// edge) on line `line` (0 at the top), one advance of the pitch each.  A run
// neither starts nor ends with a blank.
struct PrintedRun {
  int line = 0;
  int x = 0;
  bool condensed = false;
  std::string text;  // UTF-8
  bool operator==(const PrintedRun&) const = default;
};

struct PrintedPage {
  std::vector<PrintedRun> runs;
};

std::vector<PrintedPage> lay_out_pages(std::string_view printer_bytes);

// True for a printer setting that names a PDF: a file name ending in ".pdf"
// in any case.
bool names_pdf(std::string_view target);

// Brings the PDF `pdf` up to date with the pages of the printer file
// `printer_file`: the pages printed since the PDF was last brought up to
// date are added to it (appended in place, the pages before neither read
// nor written again), and the page the printer file ends in, when anything
// is printed on it, is its last page until the next update.  A PDF that was
// not made of this printer file, or `anew`, is made of the whole file
// (temporary file and rename).  False, and nothing written, when the printer
// file is missing or a new PDF would have no page.  A PDF that cannot be
// made or written throws ProgramError (57 device I/O error, or the number of
// the file failure); the PDF is then as it was.
bool write_pages_pdf(const std::string& printer_file, const std::string& pdf, bool anew = false);

// write_pages_pdf when the printer closes, where nothing may be thrown: a
// failure is told on standard error.
void pages_at_close(const std::string& printer_file, const std::string& pdf) noexcept;

}  // namespace tessera

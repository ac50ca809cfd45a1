#include "platform/printed_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/cp437.h"
#include "core/failure.h"
#include "platform/files.h"
#include "platform/vector.h"

namespace tessera {
namespace {

class PageLayout {
 public:
  std::vector<PrintedPage> take(std::string_view bytes) {
    for (unsigned char b : bytes) byte(b);
    if (!page_.runs.empty()) end_page();
    return std::move(pages_);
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
    if (x_ + advance() > kLineUnits) next_line();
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
    page_ = PrintedPage{};
    line_ = 0;
    x_ = 0;
    blanks_ = 0;
  }

  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  int line_ = 0;
  int x_ = 0;
  bool condensed_ = false;
  int length_ = 0;  // characters in the last run
  int blanks_ = 0;  // blanks printed after it
};

}  // namespace

std::vector<PrintedPage> lay_out_pages(std::string_view printer_bytes) { return PageLayout().take(printer_bytes); }

bool names_pdf(std::string_view target) {
  if (target.empty() || target[0] == '|' || target.size() < 4) return false;
  std::string end(target.substr(target.size() - 4));
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

bool write_pages_pdf(const std::string& printer_file, const std::string& pdf) {
  const std::optional<std::string> bytes = read_file(printer_file, kMaxPrinterFileBytes);
  if (!bytes) return false;
  const std::vector<PrintedPage> pages = lay_out_pages(*bytes);
  if (pages.empty()) return false;
  std::string image;
  try {
    image = encode_pages_pdf(pages);
  } catch (const VectorError& e) {
    fail(error::kDeviceIo, 0, pdf + ": " + e.what());
  }
  write_file_atomically(pdf, image);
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

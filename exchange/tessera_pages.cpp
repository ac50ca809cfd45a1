// tessera-pages: a printer file as a PDF of its pages.
//
//   tessera-pages LPT1.PRN OUT.PDF
//
// The pages are laid out as the printer printed them (platform/
// printed_pages.h).  A file that cannot be read, prints no page or cannot be
// made into a PDF ends with one line on standard error, status 2, and no
// file written.
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "core/failure.h"
#include "platform/files.h"
#include "platform/printed_pages.h"
#include "platform/drives.h"

namespace {

using namespace tessera;

constexpr const char* kUsage = "usage: tessera-pages PRINTER-FILE OUT.PDF\n";

constexpr const char* kHelp =
    "tessera-pages: the pages of a printer file (LPT1.PRN) as a PDF.\n"
    "usage: tessera-pages PRINTER-FILE OUT.PDF\n"
    "  Each form feed ends a page; condensed print (15) sets 132 characters to the\n"
    "  line and 18 returns to 80, in DejaVu Sans Mono on 8.5 x 11 inch pages.\n"
    "  --help, --version\n"
    "environment:\n"
    "  TESSERA_PRINTER=NAME.PDF  makes the programs keep NAME.PDF of their pages as\n"
    "                            they print (the printer bytes go to NAME.PDF.PRN)\n"
    "  TESSERA_FONTS             a directory to look for DejaVuSansMono.ttf in first\n";

int run(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kHelp;
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << "tessera-pages " TESSERA_VERSION "\n";
    return 0;
  }
  if (args.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string& printer_file = args[0];
  if (!real_drives().status(printer_file, true)) {
    std::cerr << "tessera-pages: " << printer_file << ": no such file\n";
    return 2;
  }
  if (same_file(printer_file, args[1])) {
    std::cerr << "tessera-pages: " << args[1] << ": the PDF to write is the printer file read\n";
    return 2;
  }
  if (!write_pages_pdf(printer_file, args[1], /*anew=*/true)) {
    std::cerr << "tessera-pages: " << printer_file << ": no page printed\n";
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const ProgramError& e) {
    std::cerr << "tessera-pages: " << (e.detail.empty() ? "error " + std::to_string(e.code) : e.detail) << "\n";
  } catch (const std::bad_alloc&) {
    std::cerr << "tessera-pages: out of memory; no file written\n";
  }
  return 2;
}

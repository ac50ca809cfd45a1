// Printed pages as a PDF, as a user meets them: a program run with
// TESSERA_PRINTER=NAME.PDF on the demo drive, and tessera-pages on a printer
// file.  The PDF is read back with pdfinfo and pdftotext.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "tests/harness.h"
#include "tests/vector_check.h"

namespace tessera {
namespace {

using testing::count_of;
using testing::Harness;
using testing::output_of_command;
using testing::pdf_pages;

// The words of each line that shows any, one string per line.
std::vector<std::string> word_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string joined;
    for (std::string w; words >> w;) joined += (joined.empty() ? "" : " ") + w;
    if (!joined.empty()) out.push_back(joined);
  }
  return out;
}

// The pages of printer bytes as word lines: cut at each form feed, lines at
// CR LF, the control codes of the pitch left out.
std::vector<std::vector<std::string>> printed_pages(const std::string& bytes) {
  std::vector<std::vector<std::string>> pages;
  std::string page;
  for (char c : bytes) {
    if (c == '\f') {
      pages.push_back(word_lines(page));
      page.clear();
    } else if (c != '\r' && c != 15 && c != 18) {
      page += c;
    }
  }
  if (!word_lines(page).empty()) pages.push_back(word_lines(page));
  return pages;
}

// The pages of a PDF as pdftotext reads them, as word lines.
std::vector<std::vector<std::string>> pdf_text(const std::string& pdf) {
  const std::string text = output_of_command("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  std::vector<std::vector<std::string>> pages;
  std::size_t start = 0;
  for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
    pages.push_back(word_lines(text.substr(start, ff - start)));
  return pages;
}

// The right edge of the rightmost word of the PDF, in points.
double rightmost_word(const std::string& pdf) {
  std::istringstream html(output_of_command("pdftotext -bbox '" + pdf + "' - 2>/dev/null"));
  double right = 0;
  for (std::string line; std::getline(html, line);) {
    const std::size_t at = line.find("xMax=\"");
    if (at != std::string::npos) right = std::max(right, std::atof(line.c_str() + at + 6));
  }
  return right;
}

class PrintedPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    h.use_sample("CODES");
    h.use_sample("MINERALS.DAT");
    h.use_sample("REE.DAT");
    setenv("TESSERA_PRINTER", h.path("PAGES.PDF").c_str(), 1);
  }
  std::string pages_bin() const { return std::string(TESSERA_BIN_DIR) + "/tessera-pages"; }
  Harness h;
};

TEST_F(PrintedPdf, AProgramsPagesOneToAFormFeedWithThePrintedText) {
  auto r = h.run_binary("kvoxynrm", "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YY <ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string bytes = h.read("PAGES.PDF.PRN");
  ASSERT_EQ(count_of(bytes, '\f'), 13);
  const std::string pdf = h.path("PAGES.PDF").string();
  EXPECT_EQ(pdf_pages(pdf), 13);
  const auto printed = printed_pages(bytes);
  const auto read = pdf_text(pdf);
  ASSERT_EQ(read.size(), printed.size());
  for (std::size_t i = 0; i < printed.size(); ++i) EXPECT_EQ(read[i], printed[i]) << "page " << i + 1;
  EXPECT_EQ(read[0][0], "SAMPLE NO.: SC OLIVINE");

  // A later run adds its pages.
  r = h.run_binary("kvoxynrm", "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YY <ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  EXPECT_EQ(pdf_pages(pdf), 26);
}

TEST_F(PrintedPdf, CondensedTablesKeepTheirLinesWithinThePage) {
  // The rare-earth tables: condensed lines of up to 132 characters.
  auto r = h.run_binary("kvlanthe", " RGYree.dat<ENTER>a<ENTER>YY  <ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string bytes = h.read("PAGES.PDF.PRN");
  ASSERT_EQ(count_of(bytes, '\f'), 0);
  const std::string pdf = h.path("PAGES.PDF").string();
  ASSERT_EQ(pdf_pages(pdf), 1) << "the page the program ended in";
  const auto printed = printed_pages(bytes);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(pdf_text(pdf)[0], printed[0]);
  const double right = rightmost_word(pdf);
  EXPECT_GT(right, 560) << "the longest lines reach across the page";
  EXPECT_LE(right, 612 - 18 + 0.5) << "and stay within its margin";
}

TEST_F(PrintedPdf, TesseraPagesTurnsAPrinterFileIntoTheSamePages) {
  auto r = h.run_binary("kvoxynrm", "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YY <ESC>");
  ASSERT_EQ(r.status, 0) << r.stderr_text;
  const std::string out = h.path("again.pdf").string();
  ASSERT_EQ(h.command(pages_bin() + " PAGES.PDF.PRN again.pdf"), 0);
  EXPECT_EQ(pdf_pages(out), 13);
  EXPECT_EQ(pdf_text(out), pdf_text(h.path("PAGES.PDF").string()));

  EXPECT_NE(output_of_command(pages_bin() + " --help").find("usage: tessera-pages PRINTER-FILE OUT.PDF"),
            std::string::npos);
  EXPECT_EQ(output_of_command(pages_bin() + " --version"), "tessera-pages " TESSERA_VERSION "\n");

  // A file that is missing or prints no page: one line, status 2, no PDF.
  h.write("CODES.PRN", "\x0f\x12\r\n");
  struct Case {
    const char* args;
    const char* message;
  } refused[] = {{"NONE.PRN none.pdf", "tessera-pages: NONE.PRN: no such file\n"},
                 {"CODES.PRN none.pdf", "tessera-pages: CODES.PRN: no page printed\n"},
                 {"PAGES.PDF.PRN", "usage: tessera-pages PRINTER-FILE OUT.PDF\n"}};
  for (const Case& c : refused) {
    EXPECT_EQ(h.command(pages_bin() + " " + c.args + " 2>err.txt"), 2) << c.args;
    EXPECT_EQ(h.read("err.txt"), c.message);
    EXPECT_FALSE(h.exists("none.pdf"));
  }
  // The printer file as its own output (also under another name) is refused
  // and stays as it was.
  const std::string printed = h.read("PAGES.PDF.PRN");
  ASSERT_EQ(::link(h.path("PAGES.PDF.PRN").c_str(), h.path("SAME.PRN").c_str()), 0);
  for (const char* args : {"PAGES.PDF.PRN PAGES.PDF.PRN", "PAGES.PDF.PRN ./SAME.PRN"}) {
    const int rc = h.command(pages_bin() + " " + args + " 2>err.txt");
    EXPECT_EQ(rc, 2) << args;
    EXPECT_NE(h.read("err.txt").find(": the PDF to write is the printer file read\n"), std::string::npos) << args;
    EXPECT_EQ(h.read("PAGES.PDF.PRN"), printed) << args;
  }
}

}  // namespace
}  // namespace tessera

// Printer bytes laid out as pages, and the printer port that keeps a PDF of
// them at every form feed and when it closes.
#include "platform/printed_pages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/failure.h"
#include "platform/printer_port.h"
#include "tests/harness.h"
#include "tests/vector_check.h"

namespace tessera {
namespace {

// A page as its runs, "line:x:N|C:text" each.
std::vector<std::string> runs_of(const PrintedPage& page) {
  std::vector<std::string> out;
  for (const PrintedRun& r : page.runs)
    out.push_back(std::to_string(r.line) + ":" + std::to_string(r.x) + ":" + (r.condensed ? "C" : "N") + ":" +
                  r.text);
  return out;
}

using Runs = std::vector<std::string>;

TEST(LayOutPages, LinesPitchesAndPages) {
  const std::string x81(81, 'x'), x133(133, 'x');
  std::string sixty_seven;
  for (int i = 0; i < 67; ++i) sixty_seven += "L" + std::to_string(i) + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Runs> pages;
  } cases[] = {
      {"lines; blanks inside a run, none before or after", "AB  CD \r\n  EF\r\n", {{"0:0:N:AB  CD", "1:66:N:EF"}}},
      {"a form feed is a page, a blank one too", "A\r\n\f\r\n\f", {{"0:0:N:A"}, {}}},
      {"a page the bytes end in is kept", "A\f\r\nB", {{"0:0:N:A"}, {"1:0:N:B"}}},
      {"only control codes print no page", "\x0f\x12\r\n\r\n", {}},
      {"condensed print on and off within a line", "\x0f" "AB\x12" "CD", {{"0:0:C:AB", "0:40:N:CD"}}},
      {"the 81st character of normal print wraps", x81, {{"0:0:N:" + std::string(80, 'x'), "1:0:N:x"}}},
      {"the 133rd character of condensed print wraps", "\x0f" + x133,
       {{"0:0:C:" + std::string(132, 'x'), "1:0:C:x"}}},
      {"CR alone prints over the line, BS over a character", "AB\rC\bD", {{"0:0:N:AB", "0:0:N:C", "0:0:N:D"}}},
      {"LF alone ends the line", "A\nB", {{"0:0:N:A", "1:0:N:B"}}},
      {"a tab goes to the next stop of 8", "A\tB", {{"0:0:N:A", "0:264:N:B"}}},
      {"code page 437 characters", "\xc4\xf8 \x9b", {{"0:0:N:\u2500\u00b0 \u00a2"}}},
  };
  for (const Case& c : cases) {
    std::vector<Runs> got;
    for (const PrintedPage& p : lay_out_pages(c.bytes)) got.push_back(runs_of(p));
    EXPECT_EQ(got, c.pages) << c.what;
  }

  // The 67th line of a page is the first of the next sheet.
  const std::vector<PrintedPage> sheets = lay_out_pages(sixty_seven);
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].runs.size(), 66u);
  EXPECT_EQ(runs_of(sheets[0]).back(), "65:0:N:L65");
  EXPECT_EQ(runs_of(sheets[1]), Runs{"0:0:N:L66"});
}

TEST(NamesPdf, AnyNameEndingInPdf) {
  for (const char* yes : {"OUT.PDF", "out.pdf", "dir/Pages.Pdf"}) EXPECT_TRUE(names_pdf(yes)) << yes;
  for (const char* no : {"", "LPT1.PRN", "pdf", "OUT.PDF.PRN", "out.pdfx", "|lpr out.pdf"}) EXPECT_FALSE(names_pdf(no)) << no;
}

class PdfPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tessera-pdf-printer-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string page_text(int page) const {
    return testing::output_of_command("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                      (dir_ / "OUT.pdf").string() + "' - 2>/dev/null");
  }
  std::filesystem::path dir_;
};

TEST_F(PdfPrinter, EveryFormFeedAndTheEndMakeThePdfAndALaterRunAddsItsPages) {
  const std::string pdf = (dir_ / "OUT.pdf").string();
  {
    HostPrinterPort port(pdf);
    port.send("PAGE ONE\r\n");
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "no page ended yet";
    port.send("\f\r\n");
    // A program that fails from here on keeps this page.
    EXPECT_EQ(testing::pdf_pages(pdf), 1);
    port.send("PAGE TWO\r\n");
    EXPECT_EQ(testing::pdf_pages(pdf), 1);
  }
  EXPECT_EQ(testing::pdf_pages(pdf), 2) << "the page the program ended in";
  {
    // The paper stays where the last run left it: its page goes on.
    HostPrinterPort port(pdf);
    port.send("PAGE TWO GOES ON\r\n\f\r\nPAGE THREE\r\n\f\r\n");
  }
  EXPECT_EQ(testing::pdf_pages(pdf), 3);
  EXPECT_EQ(testing::slurp(pdf + ".PRN"),
            "PAGE ONE\r\n\f\r\nPAGE TWO\r\nPAGE TWO GOES ON\r\n\f\r\nPAGE THREE\r\n\f\r\n");
  EXPECT_EQ(page_text(2), "PAGE TWO\nPAGE TWO GOES ON\n\n\f");
  EXPECT_EQ(page_text(3), "PAGE THREE\n\n\f");
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++files;
  EXPECT_EQ(files, 2);
}

TEST_F(PdfPrinter, APrinterFileThatIsNoFileOrTooLongIsRefusedUnread) {
  // A pipe, a device and a sparse file just past the bound: each refused as
  // damage before a byte is read, no PDF made, whether new or to be updated.
  const std::string fifo = (dir_ / "FIFO").string(), zero = (dir_ / "ZERO").string(), big = (dir_ / "BIG").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxPrinterFileBytes) + 1), 0);
  ::close(fd);
  const std::string pdf = (dir_ / "OUT.pdf").string();
  for (const std::string& printed : {fifo, zero, big})
    for (bool anew : {true, false}) {
      const auto e = testing::failure_of([&] { write_pages_pdf(printed, pdf, anew); });
      ASSERT_TRUE(e) << printed;
      EXPECT_EQ(e->code, error::kInputPastEnd) << printed;
      EXPECT_FALSE(std::filesystem::exists(pdf)) << printed;
    }
}

TEST_F(PdfPrinter, EachUpdateAddsItsPagesInPlaceAsTheWholeFileWouldMakeThem) {
  const std::string pdf = (dir_ / "OUT.pdf").string(), whole = (dir_ / "WHOLE.pdf").string();
  auto text = [](const std::string& file) {
    return testing::output_of_command("pdftotext -bbox '" + file + "' - 2>/dev/null");
  };
  std::string sixty_seven, full_lines;
  for (int i = 0; i < 67; ++i) sixty_seven += "L" + std::to_string(i) + "\r\n";
  for (int i = 0; i < 65; ++i) full_lines += "F" + std::to_string(i) + "\r\n";
  // Pages ended by a form feed, by the 67th line and by the 81st character
  // of the last line; condensed print carried over a page's end.
  const std::string sends[] = {
      "ONE\r\n\f",
      "TWO\r\n\x0f" "CONDENSED\f",
      "STILL CONDENSED\x12 NORMAL\r\n",
      "\f" + sixty_seven,
      "\f" + full_lines + std::string(81, 'W') + "\r\n",
      "END\r\n\f",
  };
  std::string before;
  int pages = 0;
  for (const std::string& bytes : sends) {
    {
      HostPrinterPort port(pdf);
      port.send(bytes);
    }
    const std::string now = testing::slurp(pdf);
    if (!before.empty()) {
      EXPECT_EQ(now.substr(0, before.size()), before) << "the PDF before is kept as it is";
    }
    before = now;
    ASSERT_TRUE(write_pages_pdf(pdf + ".PRN", whole, /*anew=*/true));
    EXPECT_EQ(text(pdf), text(whole)) << "after " << bytes.substr(0, 20);
    EXPECT_GE(pages = testing::pdf_pages(pdf), 1);
  }
  EXPECT_EQ(pages, 7);

  // A printer file that no longer holds what the PDF was made of gives a new
  // PDF of its pages.
  testing::spit(pdf + ".PRN", "NEW\r\n\f");
  {
    HostPrinterPort port(pdf);
    port.send("PAGE\r\n\f");
  }
  EXPECT_EQ(testing::pdf_pages(pdf), 2);
  EXPECT_EQ(page_text(1), "NEW\n\n\f");
}

TEST_F(PdfPrinter, AProgramKilledBetweenFormFeedsLeavesEveryCompletePage) {
  const std::string pdf = (dir_ / "OUT.pdf").string();
  for (int earlier : {0, 3}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HostPrinterPort port(pdf);
      for (int n = 1; n <= 3; ++n) port.send("PAGE " + std::to_string(earlier + n) + "\r\n\f\r\n");
      port.send("HALF A PAGE\r\n");
      ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(testing::pdf_pages(pdf), earlier + 3);
    EXPECT_EQ(page_text(earlier + 3), "PAGE " + std::to_string(earlier + 3) + "\n\n\f");
  }
}

TEST_F(PdfPrinter, APortThatPrintsNothingLeavesAnEarlierPdfAlone) {
  const std::string pdf = (dir_ / "OUT.PDF").string();
  testing::spit(pdf, "earlier");
  { HostPrinterPort port(pdf); }
  EXPECT_EQ(testing::slurp(pdf), "earlier");
  EXPECT_FALSE(std::filesystem::exists(pdf + ".PRN"));
}

}  // namespace
}  // namespace tessera

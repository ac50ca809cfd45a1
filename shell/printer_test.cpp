#include "shell/printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "shell/keyboard.h"
#include "tests/harness.h"

namespace tessera {
namespace {

using testing::FullPrinterPort;

std::string page(int n) { return "PAGE " + std::to_string(n) + "\r\n\f\r\n"; }

// Prints page n as statement 100 + n: its title, then a line by statement 200 + n.
void print_page(Printer& p, int n) {
  p.set_statement(100 + n);
  p.print("PAGE ");
  p.print_line(std::to_string(n));
  p.set_statement(200 + n);
  p.page_eject();
}

using testing::failure_of;

TEST(Printer, LinesZonesWidthAndControlCodes) {
  MemoryPrinterPort port;
  Printer p(port);
  p.start();
  p.print("SAMPLE NO.: ");
  p.next_zone();
  p.print_line("OLIVINE");
  p.print_line(std::string(140, 'X'));  // continues on the next printer line after 132
  p.print(std::string(132, 'Y'));       // a full line wraps only when more follows
  p.line_end();
  p.page_eject();
  p.end();
  p.flush();
  EXPECT_EQ(port.bytes, "\x0fSAMPLE NO.:   OLIVINE\r\n" + std::string(132, 'X') + "\r\n" + std::string(8, 'X') +
                            "\r\n" + std::string(132, 'Y') + "\r\n\f\r\n\x12");
}

TEST(Printer, WholePagesAtEachEjectAndTheRestAtFlushOrWhenItGoes) {
  FullPrinterPort port(std::string::npos);
  {
    Printer p(port);
    p.start();
    print_page(p, 1);
    print_page(p, 2);
    EXPECT_EQ(port.sends, (std::vector<std::string>{"\x0f" + page(1), page(2)}));
    p.print_line("TABLE");
    EXPECT_EQ(port.sends.size(), 2u);  // a line alone waits for its page
    p.flush();
    p.flush();  // nothing held back: nothing sent
    EXPECT_EQ(port.sends.back(), "TABLE\r\n");
    EXPECT_EQ(port.sends.size(), 3u);
    p.end();
  }
  EXPECT_EQ(port.sends.back(), "\x12");
}

TEST(Printer, FailureAfterThreePagesLeavesThemAndNamesTheStatement) {
  const std::string three = "\x0f" + page(1) + page(2) + page(3);
  struct Case {
    std::size_t room_in_page_four;
    int statement;
  } cases[] = {
      {0, 104},   // the title of page 4
      {6, 104},   // the line end the title's statement printed
      {8, 204},   // the form feed
      {10, 204},  // the line end after it
  };
  for (const Case& c : cases) {
    FullPrinterPort port(three.size() + c.room_in_page_four);
    Printer p(port);
    p.start();
    for (int n = 1; n <= 3; ++n) print_page(p, n);
    std::optional<ProgramError> e = failure_of([&] { print_page(p, 4); });
    ASSERT_TRUE(e) << c.room_in_page_four;
    EXPECT_EQ(e->code, error::kDeviceIo);
    EXPECT_EQ(e->line, c.statement) << c.room_in_page_four;
    EXPECT_EQ(e->detail, "out of paper");
    EXPECT_EQ(port.taken, three + page(4).substr(0, c.room_in_page_four));
    // What failed is not sent again: the error handler's flush finds nothing.
    EXPECT_FALSE(failure_of([&] { p.flush(); }));
    EXPECT_EQ(port.sends.size(), 4u);
  }
}

TEST(Printer, CountsThePagesThePortTook) {
  // The port takes a blank page before the count, then `room` bytes of:
  const std::string two = "\x0f" + page(1) + page(2), three = two + page(3);
  struct Case {
    const char* what;
    std::size_t room;
    int pages;
  } cases[] = {
      {"three pages and a table on the fourth", std::string::npos, 4},
      {"a port that fails after page two", two.size(), 2},
      {"a port that fails in page three", three.size() - 4, 3},
      {"a port that fails before the table's text", three.size() + 4, 3},
  };
  for (const Case& c : cases) {
    FullPrinterPort port(c.room == std::string::npos ? c.room : c.room + 3);
    Printer p(port);
    p.page_eject();  // a page before the count is not counted
    p.count_pages();
    EXPECT_EQ(p.pages(), 0) << c.what;
    p.start();
    try {
      for (int n = 1; n <= 3; ++n) print_page(p, n);
      p.line_end();
      p.print_line("  TABLE");
      p.flush();
    } catch (const ProgramError&) {
    }
    EXPECT_EQ(p.pages(), c.pages) << c.what;
  }
}

TEST(Printer, APortThatFailsAtOnceNamesTheFirstStatementHeldBack) {
  // A port without a count of bytes taken (a printer that cannot be opened).
  struct Closed : PrinterPort {
    void send(std::string_view) override { fail(error::kDeviceFault, 0, "cannot be opened"); }
  } port;
  Printer p(port);
  p.set_statement(30);
  p.print_line("FIRST");
  p.set_statement(40);
  p.print_line("SECOND");
  std::optional<ProgramError> e = failure_of([&] { p.flush(); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->code, error::kDeviceFault);
  EXPECT_EQ(e->line, 30);
}

// Notes what had reached the printer each time the program waited for a key.
struct WatchingConsole : Console {
  explicit WatchingConsole(const std::string& printed) : printed_(printed) {}
  Key wait_key(const Cells&, CursorPos) override {
    at_wait.push_back(printed_);
    return Key::ch('Y');
  }
  void show(const Cells&, CursorPos) override {}
  void beep() override {}
  void set_picture(const Picture*) override {}
  std::vector<std::string> at_wait;
  const std::string& printed_;
};

TEST(Printer, EveryKeyWaitSendsWhatIsHeldBack) {
  MemoryPrinterPort port;
  Printer p(port);
  WatchingConsole console(port.bytes);
  Screen screen;
  Keyboard keyboard(console, screen);
  keyboard.set_printer(&p);
  p.start();
  p.print("HALF A LINE");
  keyboard.wait_any();
  p.line_end();
  EXPECT_TRUE(keyboard.yes_no());
  EXPECT_EQ(console.at_wait, (std::vector<std::string>{"\x0fHALF A LINE", "\x0fHALF A LINE\r\n"}));
}

}  // namespace
}  // namespace tessera

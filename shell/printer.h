// The printer as the programs use it: the same items, print zones and
// templates as the screen, lines ended by CR LF, 132 characters to a line (a
// longer line continues on the next printer line), and the control codes 15
// (condensed on), 18 (off) and 12 (page eject).
//
// Bytes are held back and sent to the printer port a page at a time: at each
// page eject, and whenever flush() is called (the keyboard flushes before
// every key wait, the shell in its error handler, the printer itself when it
// goes away).  So a failure still leaves every page printed before it, and a
// "|command" printer receives whole pages.  A port that fails throws
// ProgramError through to the common error handler, carrying the location of
// the statement that printed the first byte the port did not take, as if each
// statement had written its bytes at once.
//
// What is printed between two calls of finish() is one print job (the shell
// ends one at the end of every run): a "|command" printer is one run of the
// command, whose failure finish() reports with the location of the statement
// that printed the job's first byte.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"

namespace tessera {

class Printer {
 public:
  explicit Printer(PrinterPort& port) : port_(port) {}
  // Sends what is still held back; a failure at that point has nobody left
  // to report to and is dropped.
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  static constexpr int kWidth = 132;

  // The statement location of what is printed from now on (0 until set),
  // shown by the error handler when the printer fails on those bytes.
  void set_statement(int line) { statement_ = line; }

  void print(std::string_view text);       // no line end
  void print_line(std::string_view text = {});
  void line_end();
  void next_zone();
  void start();        // 15: condensed print, width 132
  void end();          // 18 without a line end
  void page_eject();   // 12 followed by a line end, then the page is sent
  // Sends what is held back.  On a port failure the held bytes are dropped
  // (a printer that failed is not fed the same bytes again) and
  // ProgramError is thrown.
  void flush();
  // Sends what is held back and ends the print job (PrinterPort::finish).
  void finish();

  // The pages the port took since count_pages(): one for each page eject,
  // and one for the page being printed when anything shows on it.
  void count_pages() {
    ejected_ = 0;
    on_page_ = false;
  }
  int pages() const { return ejected_ + (on_page_ ? 1 : 0); }

 private:
  // Where, in the bytes held back, the bytes of one statement begin.
  struct Mark {
    std::size_t offset;
    int statement;
  };
  void mark();
  void put(char c);
  PrinterPort& port_;
  std::string pending_;
  std::vector<Mark> marks_;
  int statement_ = 0;
  int column_ = 1;
  bool in_job_ = false;    // bytes reached the port since the last finish()
  int job_statement_ = 0;  // the statement of the job's first byte
  int ejected_ = 0;
  bool on_page_ = false;
};

}  // namespace tessera

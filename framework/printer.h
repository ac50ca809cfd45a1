// The printer as the programs use it: the same items, print zones and
// templates as the screen, lines ended by CR LF, 132 characters to a line (a
// longer line continues on the next printer line), and the control codes 15
// (condensed on), 18 (off) and 12 (page eject).  Bytes go to the printer port
// line by line; a port failure throws ProgramError through to the common
// error handler.
#pragma once

#include <string>
#include <string_view>

#include "framework/platform/printer_port.h"

namespace tessera {

class Printer {
 public:
  explicit Printer(PrinterPort& port) : port_(port) {}

  static constexpr int kWidth = 132;

  void print(std::string_view text);       // no line end
  void print_line(std::string_view text = {});
  void line_end();
  void next_zone();
  void start();        // 15: condensed print, width 132
  void end();          // 18 without a line end
  void page_eject();   // 12 followed by a line end
  void flush();        // sends what is buffered without ending the line

 private:
  void put(char c);
  PrinterPort& port_;
  std::string pending_;
  int column_ = 1;
};

}  // namespace tessera

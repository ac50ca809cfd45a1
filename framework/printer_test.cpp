/*
 * Checks the exact bytes a Printer sends to a memory port.
 */
#include "framework/printer.h"

#include <gtest/gtest.h>

namespace tessera {
namespace {

TEST(Printer, LinesZonesWidthAndControlCodes) {
  MemoryPrinterPort port;
  Printer p(port);
  p.start();
  // These 12 characters leave column 13, so next_zone adds two blanks to reach column 15.
  p.print("SAMPLE NO.: ");
  p.next_zone();
  p.print_line("OLIVINE");
  p.print_line(std::string(140, 'X'));  // continues on the next printer line after 132
  p.page_eject();
  p.end();
  EXPECT_EQ(port.bytes, "\x0fSAMPLE NO.:   OLIVINE\r\n" + std::string(132, 'X') + "\r\n" + std::string(8, 'X') +
                            "\r\n\f\r\n\x12");
}

}  // namespace
}  // namespace tessera

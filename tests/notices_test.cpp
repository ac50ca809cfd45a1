// What a run wrote, headless: one line on standard error after a run that
// printed or stored and after F12, and none of it in the --screen snapshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace tessera {
namespace {

using testing::Harness;

TEST(Notices, OnStandardErrorAfterPrintingStoringAndAHardcopy) {
  struct Case {
    const char* bin;
    std::vector<const char*> samples;
    const char* script;
    std::vector<std::string> told;  // the lines, with PRINTER for the printer file
  } cases[] = {
      {"kvoxynrm", {"CODES", "MINERALS.DAT"}, "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YY <ESC>",
       {"13 pages printed to PRINTER"}},
      {"kvpyrals", {"CODES", "GARNETS.DAT"}, "RYYgarnets.dat<ENTER>a<ENTER>YY <ENTER><ENTER><ESC>",
       {"2 pages printed to PRINTER; A:GARNETS.GEM stored (2 analyses)"}},
      {"kvlanthe", {"CODES", "REE.DAT"}, " RGYree.dat<ENTER>a<ENTER>YY <F12> <ESC>",
       {"HARDCOPY-001.PNG, .SVG, .PDF written", "1 page printed to PRINTER"}},
      // A run that prints nothing tells nothing.
      {"kvoxynrm", {"CODES", "MINERALS.DAT"}, "Rminerals.dat<ENTER>a<ENTER>4<ENTER>YN<ESC><ESC>", {}},
  };
  for (const Case& c : cases) {
    Harness h;
    for (const char* s : c.samples) h.use_sample(s);
    auto r = h.run_binary(c.bin, c.script);
    ASSERT_EQ(r.status, 0) << c.bin << ": " << r.stderr_text;
    std::string expected;
    for (std::string line : c.told) {
      if (const std::size_t at = line.find("PRINTER"); at != std::string::npos)
        line.replace(at, 7, h.path("LPT1.PRN").string());
      expected += line + "\n";
    }
    EXPECT_EQ(r.stderr_text, expected) << c.bin << " " << c.script;
    for (const std::string& screen : r.screens) {
      EXPECT_EQ(screen.find("printed to"), std::string::npos) << c.bin;
      EXPECT_EQ(screen.find("written"), std::string::npos) << c.bin;
      EXPECT_EQ(screen.find("stored ("), std::string::npos) << c.bin;
    }
  }
}

}  // namespace
}  // namespace tessera

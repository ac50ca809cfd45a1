// Any text given to the sample code file reader gives at most 50 code lines
// or a ProgramError; looking a code up never reads past a line.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/codes.h"
#include "core/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  try {
    lines = tessera::parse_code_file(text);
  } catch (const tessera::ProgramError&) {
    return 0;
  }
  if (lines.size() > 50) std::abort();
  for (const std::string& l : lines) {
    auto labels = tessera::lookup_code(lines, l.substr(0, 3));
    if (labels)
      for (const std::string& label : *labels)
        if (label.size() != 5) std::abort();
  }
  return 0;
}

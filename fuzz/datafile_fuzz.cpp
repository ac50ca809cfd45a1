// Any byte string given to the data file reader is read or refused with a
// ProgramError, never read past its end; what is read writes back and reads
// back the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/datafile.h"
#include "core/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<tessera::AnalysisRecord> records;
  try {
    records = tessera::read_analyses(bytes);
  } catch (const tessera::ProgramError&) {
    return 0;
  }
  std::string again = tessera::write_analyses(records);
  std::vector<tessera::AnalysisRecord> back = tessera::read_analyses(again);
  if (back.size() != records.size()) std::abort();
  for (std::size_t i = 0; i < back.size(); ++i)
    if (back[i].values != records[i].values || back[i].code != records[i].code || back[i].name != records[i].name)
      std::abort();
  return 0;
}

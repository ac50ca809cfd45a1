// Any text given as an ASCII import list is read or refused with a ListError
// naming its line; what is read has the announced number of samples and
// values, each a value a data file can hold, and is stored and read back
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/datafile.h"
#include "core/mbf.h"
#include "import/ascii_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tessera;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = import::split_lines(text);
  import::Header header;
  std::vector<import::Sample> samples;
  try {
    header = import::read_header(lines);
    samples = import::read_samples(lines, header);
  } catch (const import::ListError& e) {
    if (e.line < 1 || (e.line > static_cast<int>(lines.size()) && !lines.empty())) std::abort();
    return 0;
  }
  if (static_cast<int>(samples.size()) != header.samples || header.samples > import::kMaxSamples) std::abort();
  std::vector<AnalysisRecord> records;
  for (const import::Sample& s : samples) {
    if (static_cast<int>(s.values.size()) != header.values || header.values > import::kMaxValues) std::abort();
    for (float v : s.values)
      if (!float_to_mbf(v)) std::abort();
    records.push_back(make_record("ABC", s.id.substr(0, 12), s.values));
  }
  const std::vector<AnalysisRecord> back = read_analyses(write_analyses(records));
  if (back.size() != records.size()) std::abort();
  for (std::size_t i = 0; i < back.size(); ++i)
    if (back[i].values != records[i].values || back[i].name != records[i].name) std::abort();
  return 0;
}

/*
 * Builds the tag that names an analysis in error text, with the blanks after its name cut off.
 */
#include "elements/oxides.h"

namespace tessera::elements {

std::string analysis_named(const CurrentAnalysis& a) {
  std::string record = "record " + std::to_string(a.record);
  std::size_t end = a.name.find_last_not_of(' ');
  if (end == std::string::npos) return record;
  return a.name.substr(0, end + 1) + " (" + record + ")";
}

}  // namespace tessera::elements

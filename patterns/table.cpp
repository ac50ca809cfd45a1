/*
 * Formats names and values into strings through format_using templates; only the title and header
 * go straight to the printer.
 */
#include "patterns/table.h"

#include <vector>

#include "core/format.h"

namespace tessera::patterns {

void print_table(Printer& p, std::string_view title, std::string_view header) {
  p.print_line(title);
  p.print_line(header);
}

std::string name_field(std::string_view name) { return format_using("\\          \\", {std::string(name)}); }

std::string values_through(std::string_view tmpl, std::span<const float> values) {
  // All values go in one call, leaving format_using to carry the template across them.
  std::vector<Item> items(values.begin(), values.end());
  return format_using(tmpl, items);
}

std::string values_through(std::span<const std::string_view> templates, std::span<const float> values) {
  std::string out;
  // The shorter list ends the row: three values with two templates give two fields.
  for (std::size_t k = 0; k < values.size() && k < templates.size(); ++k) out += format_using(templates[k], {values[k]});
  return out;
}

}  // namespace tessera::patterns

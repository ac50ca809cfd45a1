// The printed tables of element patterns: a title line, a header line, then
// one row per analysis, the sample name in twelve characters followed by its
// values, each through a number template, the fields directly adjacent.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shell/printer.h"

namespace tessera::patterns {

void print_table(Printer& p, std::string_view title, std::string_view header);

// The sample name through "\          \": cut or padded to 12 characters.
std::string name_field(std::string_view name);

// Every value through the one template `tmpl`.
std::string values_through(std::string_view tmpl, std::span<const float> values);
// Value k through template k.
std::string values_through(std::span<const std::string_view> templates, std::span<const float> values);

// A table row: the name field, then every value through `tmpl`.
inline std::string value_row(std::string_view name, std::span<const float> values, std::string_view tmpl) {
  return name_field(name) + values_through(tmpl, values);
}

}  // namespace tessera::patterns

/*
 * Lays a Correlation out as text in cells of 8 characters: the label format is 3 blanks and a
 * 5-character field and the number format is 8 wide too, so header, row labels and coefficients
 * line up.
 */
#include "matrix/page.h"

#include <algorithm>

#include "core/format.h"

namespace tessera::matrix {

std::vector<std::string> matrix_lines(std::string_view data_file, const Correlation& c) {
  std::vector<std::string> lines;
  lines.push_back("CORRELATION COEFFICIENT MATRIX FOR FILE-" +
                  format_using("\\            \\", {std::string(data_file)}));
  const int n = c.columns();
  for (int first = 0; first < n; first += kBlockColumns) {
    // With 20 columns the second block runs from 15 to 20; with none, only the title is returned.
    const int last = std::min(first + kBlockColumns, n);
    std::string header(8, ' ');
    for (int j = first; j < last; ++j) header += format_using("   \\   \\", {c.labels[j]});
    lines.push_back(header);
    for (int i = 0; i < n; ++i) {
      std::string row = format_using("   \\   \\", {c.labels[i]});
      for (int j = first; j < last; ++j) row += format_using("####.###", {c.at(i, j)});
      lines.push_back(row);
    }
  }
  return lines;
}

}  // namespace tessera::matrix

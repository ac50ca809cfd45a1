// The printed correlation matrix, composed as text for the printer (condensed
// print, 132 characters to a line): the title line with the data file name,
// then blocks of at most 15 columns, each a header line of labels and one
// line per row of the matrix, with no blank lines between blocks.  A full
// line is 128 characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "matrix/matrix.h"

namespace tessera::matrix {

inline constexpr int kBlockColumns = 15;

std::vector<std::string> matrix_lines(std::string_view data_file, const Correlation& c);

}  // namespace tessera::matrix

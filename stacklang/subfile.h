// The subroutine file (".SUB"): fixed records of 10 bytes, no separators.
//
//   record 1        the line count n: a blank and the digits (" 12"),
//                   left-aligned and blank-padded to 10 bytes
//   records 2..n+1  lines 1 to n, 10 bytes each
//   after them      whatever records an earlier, longer subroutine left; the
//                   count excludes them
//
// The reader and the writer work on whole file images; opening, the
// temporary file and the rename belong to the program.
//
// Damage the reader mends and reports (it never fails and never reads past
// the image):
//   - a count that is not a number reads as 0 (the number form's rule), one
//     below 0 as 0, one above 999 (1E300 included) as 999, a fraction as its
//     whole part;
//   - a count above the records present: the lines present are read;
//   - a last record shorter than 10 bytes is blank-padded;
//   - control bytes (below 32), which neither the editor's rows nor the
//     printer listing can carry, are read as blanks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::stacklang {

inline constexpr int kRecordLength = 10;
inline constexpr int kMaxSubLines = 999;
// The longest subroutine file: the count record and 999 lines.  A reader
// refuses a longer file unread.
inline constexpr std::size_t kMaxSubFileBytes = (1 + kMaxSubLines) * kRecordLength;

struct SubFileRead {
  std::vector<std::string> lines;  // each 10 characters
  bool count_negative = false;
  bool count_above_limit = false;  // more than 999 lines stated
  bool fewer_records = false;      // the file ends before the stated count
  bool partial_record = false;     // the last line read was short
  int blanked_bytes = 0;           // control bytes read as blanks
  bool mended() const {
    return count_negative || count_above_limit || fewer_records || partial_record || blanked_bytes > 0;
  }
};

SubFileRead read_sub(std::string_view image);

// The lines a save keeps: those before the first empty line, at most 999.
int lines_to_save(const std::vector<std::string>& lines);

// The file image of `lines` (each cut or blank-padded to 10), written over
// `previous`, the image the file held before (empty for a new file).
std::string write_sub(const std::vector<std::string>& lines, std::string_view previous = {});

// The file name: ".SUB" appended unless the name already ends in it (in
// either case).
std::string sub_file_name(std::string_view name);

}  // namespace tessera::stacklang

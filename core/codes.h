// The sample code file: a text file whose first entry is the number of code
// lines that follow.  A code line is a 3-character sample code followed by
// 5-character column labels without separators.  Entries are text fields: a
// quoted field is taken verbatim from between its quotes; an unquoted field
// ends at a comma or the line end and loses its leading and trailing blanks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

inline constexpr int kMaxCodeLines = 50;
// The bound of a sample code file's bytes: its count and 50 code lines of 50
// labels (about 13 KB), with room for the notes users keep after them.  A
// reader refuses a longer file unread.
inline constexpr std::size_t kMaxCodeFileBytes = 64 * 1024;

// Reads the entries of a sample code file (a leading byte-order mark skipped).  Returns the first 50 code lines;
// later ones are read and dropped.  An empty file gives no lines.  Fewer
// entries than the count throws ProgramError 62 (input past end).
std::vector<std::string> parse_code_file(std::string_view text, int line = 0);

// Why a code line cannot stand in a sample code file, where it is written
// quoted: it holds a quote or a line end.  nullopt when it can.
std::optional<std::string> code_line_fault(std::string_view line);

// The text of a sample code file with `added` code lines (quoted) right after
// its last counted entry and the count raised to match.  Every other byte
// stays as it was: notes and lines after the counted ones, the count's place,
// a byte-order mark; the new bytes end their lines as the file's first line
// does (CR LF for an empty file).  A count the file cannot hold fails as
// parse_code_file() does; a line with a code_line_fault() throws
// ProgramError 64.
std::string code_file_with_added(std::string_view text, const std::vector<std::string>& added, int line = 0);

// The column labels of `code` (padded to 3 with blanks) from the first code
// line whose first 3 characters match; nullopt when no line matches.
std::optional<std::vector<std::string>> lookup_code(const std::vector<std::string>& lines, std::string code);

}  // namespace tessera

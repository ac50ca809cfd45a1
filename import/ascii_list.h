// Reading an ASCII analysis list: the plain text that the import turns into an
// analysis data file.  Pure functions over the text; no screen, no files.
//
//   3 4                      number of samples, number of values per sample
//   BHVO-2                   ID line (up to a comma; a quoted ID keeps its commas)
//   49.9 2.73 13.5 BDL       data line: values separated by blanks or tabs
//   ...                      an ID line and a data line for every sample
//
// Lines end in CR LF or LF alone; the last line may lack its end.  A token
// ending in "L" (BDL, NIL) and a token whose value is 0 (0, 0.0, NA, ND, <0.01)
// become the below-detection marker; any other token gives its leading number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::import {

inline constexpr int kMaxSamples = 100;  // the analyses a data file may hold for the suite
inline constexpr int kMaxValues = 50;    // values per sample, appended columns included
// The bound of a list's bytes: 100 samples of 50 values with ample room for
// blanks, long IDs and notes.  A longer file is refused unread.
inline constexpr std::size_t kMaxListBytes = 4 * 1024 * 1024;

// A fault of the list: the classic error number, the 1-based line where it
// was found and what was wrong, in words.
struct ListError {
  int code = 0;
  int line = 0;
  std::string what;
};

// The lines of the text, without their line ends; a leading byte-order mark
// is no part of the first line.
std::vector<std::string> split_lines(std::string_view text);

// The leading number of a token, as the old VAL read it: blanks, a sign,
// digits with at most one ".", an exponent (E or D) when digits follow it;
// 0 when the token does not start with a number.
double leading_number(std::string_view token);

// The value a token stands for; nullopt when its number is too large for a
// stored value.
std::optional<float> convert_token(std::string_view token);

// The sample ID of an ID line, not yet padded.
std::string sample_id(std::string_view line);

// The first `count` tokens of a data line: separated by blanks or tabs, the
// last one running to the end of the line (trailing blanks cut).  Fewer than
// `count` come back when the line holds fewer.
std::vector<std::string> split_tokens(std::string_view line, int count);

struct Header {
  int samples = 0;
  int values = 0;             // per sample, as announced
  float announced_values = 0;  // the number as it stands in the list
};

// The first line.  Throws ListError for a missing or unreadable first line,
// more than 100 samples or more than 50 values.
Header read_header(const std::vector<std::string>& lines);

struct Sample {
  std::string id;  // as in the list, not padded
  std::vector<float> values;
  int data_line = 0;  // 1-based line of its data
};

// The samples announced by the header.  An empty ID line is an empty ID (the
// sample gets a blank name).  Throws ListError for a list that ends early, a data line with
// fewer values than announced, or a value too large to store.
std::vector<Sample> read_samples(const std::vector<std::string>& lines, const Header& header);

}  // namespace tessera::import

// The analysis data file: the one exchange format of the suite.
//
// Byte layout (every line ends 0D 0A; value and attribute lines hold raw
// bytes, so the file is read by counts, never split at line ends):
//
//   count line      22, count + 50, 22, 0D, 0A
//   per record:
//     code line     22, 3 code characters, 22, 0D, 0A
//     name line     22, 12 name characters, 22, 0D, 0A
//     value line    22, length field, 22, 2C, 22, value block, 22, 0D, 0A
//     attribute     22, 28, 22, 2C, 0D, 0A           (no attribute block)
//                or 22, length field, 22, 2C, 22, attribute block, 22, 0D, 0A
//
// A length field is the block length + 50 followed by one escape character per
// byte 26 of the block (position + 50, ascending); each byte 26 is stored as 2.
// The last record's final line feed may be missing, and one DOS end-of-file
// byte (1A) may follow it; nothing else.  The value block holds one MBF single
// per column; an attribute block, 2 bytes per value, is carried and
// never interpreted.
//
// Limits and damage: a file is refused (ProgramError) when it ends early (62),
// when a fixed byte of the layout is not where it belongs or a length field is
// impossible (62), when bytes follow the last record its count gives (62,
// so no record is dropped unseen), or when its count exceeds the 100 analyses the programs keep
// (9).  Nothing is ever read or stored past a buffer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

inline constexpr int kMaxAnalyses = 100;
inline constexpr int kMaxBlockBytes = 204;  // 51 values
// The most bytes a data file of kMaxAnalyses records can hold: the count
// line, and per record its code and name lines and a value and an attribute
// line of the longest block with every byte escaped, then one end-of-file
// byte.  A reader refuses a longer file unread.
inline constexpr std::size_t kMaxDataFileBytes =
    6 + kMaxAnalyses * (7 + 16 + 2 * (1 + 3 + kMaxBlockBytes + 3 + kMaxBlockBytes + 3)) + 1;

struct AnalysisRecord {
  std::string code;        // exactly 3 characters
  std::string name;        // exactly 12 characters, blank-padded
  std::string values;      // value block, 4 bytes per value
  std::string attributes;  // attribute block as read (2 zero bytes per value when absent)
  bool has_attributes = false;

  int value_count() const { return static_cast<int>(values.size() / 4); }
  float value(int i) const;  // value i (from 0); 0 for a value past the block
};

// Reads a whole file image.  `progress` is told each record number as its
// reading starts ("Reading Record No. ###").  `file_label` names the file in
// the messages of a refusal.
std::vector<AnalysisRecord> read_analyses(std::string_view bytes, const std::function<void(int)>& progress = {},
                                          const std::string& file_label = "the data file");

// The file image of `records`.  A record's name is blank-padded (or cut) to 12
// characters and its code to 3; records without attributes get the empty
// attribute marker, the others an attribute block of exactly 2 bytes per value.
// Throws ProgramError 9 for more than 205 records or a value block over 204
// bytes.
std::string write_analyses(const std::vector<AnalysisRecord>& records);

// Builds a record to be stored: code and name padded, the values as MBF
// singles (ProgramError 6 for a value that cannot be held), no attributes.
AnalysisRecord make_record(std::string_view code, std::string_view name, const std::vector<float>& values,
                           int line = 0);

}  // namespace tessera

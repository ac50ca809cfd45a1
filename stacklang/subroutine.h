// Subroutines of the regression program: numbered lines of a small stack
// language, and their translation into cells and tables for a run.
//
// A line is 10 characters: a lower-case type letter, a blank and an 8-character
// text.
//   "d SIO2    "  data name (positions 3 to 7): pushes the column so labelled
//   "c 2.5     "  constant (positions 3 to 10): pushes the number
//   "o RM01+   "  operation (positions 3 to 7): a word or form, see below
//   "n LOOP    "  label (positions 3 to 10): a target of "GT"
// A line of any other type does nothing.
//
// Translation gives each step a cell (1 an operation, 1000 + k the k-th data
// name, 2000 + m the m-th constant, 3000 + j the j-th label, 0 anything else)
// and fills the three tables.  The operation of every "o" line is decoded here
// once, with the numbers of its form, so a run does no text work per step.
// Limits the translation cannot hold (50 data names, 999 constants, 1000
// labels, a constant too large for a single) are reported with their line,
// never thrown: the editor can still open such a subroutine, and a run of it
// is refused with the error number of the first one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::stacklang {

inline constexpr int kLineLength = 10;
inline constexpr int kMaxLines = 999;  // the largest step number
inline constexpr int kMaxDataNames = 50;
inline constexpr int kMaxConstants = 999;
inline constexpr int kMaxLabels = 1000;
inline constexpr int kRegisters = 51;      // registers 0 to 50
inline constexpr int kValuePositions = 50; // value-table positions 1 to 50

// The line as a run sees it: cut or blank-padded to 10 characters.
std::string padded_line(std::string_view line);

// A number text read the language's way: blanks before it skipped, then sign,
// digits, point and exponent ("E" or "D", either case) up to the first
// character that cannot continue the number.  A text that starts with no
// number reads as 0; nullopt when the number is too large for a single.
std::optional<float> read_number(std::string_view text);

// What an operation line does, decoded from its five characters in the search
// order of the language.
enum class Op : std::uint8_t {
  kNothing,  // a text that matches no word or form
  kSetX, kSetY,
  kIsBelowDetection, kIsNotAnalysed, kIsZip,
  kAdd, kDivide, kMultiply, kSubtract, kPower,
  kSwap,
  kRecallAdd, kRecallSubtract, kRecallMultiply, kRecallDivide, kRecall,  // register in `index`
  kStoreAdd, kStoreSubtract, kStoreMultiply, kStoreDivide, kStore,       // register in `index`
  kLog, kLog10, kExp, kSin, kCos, kTan, kAtn, kSqr, kAbs, kNeg,
  kLineMode,  // `index`: 1, 0 or -1
  kColour,    // `index`: the digit
  kMarker,    // `index`: 0 to 3
  kCopyValues,  // "D" s e: positions `index` to `last`, or nothing when index is 0
  kChain, kOmit, kHold,
  kNormalize,  // "NM" t, t in `number`
  kIsEqual, kIsGreater, kIsLess,  // against `number`
  kGoToStep,   // `index`: the counter the step leaves (target - 1, 0 for GT0)
  kGoToLabel,  // `index`: the label's step, or 0 when no label matches
  kTraceOn, kTraceOff,
  kFault,  // the form's number cannot be held: fails with error `index` when run
};

struct Operation {
  Op op = Op::kNothing;
  int index = 0;
  int last = 0;
  float number = 0;
};

struct Label {
  std::string name;  // 8 characters
  int step = 0;
};

// A limit the translation could not keep, or a constant it could not read.
struct TranslationIssue {
  int line = 0;  // step number
  int code = 0;  // error number a run reports (9 a table is full, 6 overflow)
  std::string what;
};

struct Translation {
  std::vector<std::string> lines;  // lines[s - 1] is step s, 10 characters
  std::vector<int> cells;          // cells[s - 1]
  std::vector<std::string> data_names;  // data name k is data_names[k - 1], 5 characters
  std::vector<float> constants;         // constant m is constants[m - 1]
  std::vector<Label> labels;            // label j is labels[j - 1]
  std::vector<Operation> operations;    // operations[s - 1]; kNothing unless an "o" line
  std::vector<TranslationIssue> issues;

  int size() const { return static_cast<int>(lines.size()); }
  bool runnable() const { return issues.empty(); }
};

// Translates lines 1 to lines.size() in step order.
Translation translate(const std::vector<std::string>& lines);

// Decodes one operation text (positions 3 to 7 of an "o" line).  `labels`
// resolve "GT" targets by name.
Operation decode_operation(std::string_view word, const std::vector<Label>& labels);

}  // namespace tessera::stacklang

// What the subroutine editor works on, apart from its screen: the lines 1 to
// 999 (each empty or a 10-character line of the stack language), the line
// count c, the insert and delete keys, the window of 20 steps with its wrap
// from 999 to 1, the row a step is shown on, and the test that an operation
// text is a word the language knows.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "stacklang/subroutine.h"

namespace tessera::regression {

inline constexpr int kSteps = stacklang::kMaxLines;  // 999
inline constexpr int kWindowRows = 20;               // rows 3 to 22
inline constexpr int kFirstRow = 3;
inline constexpr int kLastRow = kFirstRow + kWindowRows - 1;

class EditLines {
 public:
  // All lines empty, c = 0: a new subroutine.
  EditLines() = default;
  // The lines read from a file; c is their number.
  explicit EditLines(const std::vector<std::string>& lines);

  const std::string& line(int step) const { return lines_[static_cast<std::size_t>(step)]; }
  void set_line(int step, std::string text) { lines_[static_cast<std::size_t>(step)] = std::move(text); }
  int count() const { return count_; }
  // The last step that holds a line; 0 when all are empty.
  int last_used() const;

  // Ins on step s: an empty line is put in at s and the lines from s on move
  // down by one.  Lines up to the last one in use move, also in a new
  // subroutine whose c is still 0, so no typed line is emptied.  False (and
  // nothing changes) at step 999, or when line 999 is in use and would be
  // pushed off.
  bool insert(int step);
  // Del on step s: the lines after s move up by one, through line 999, which
  // becomes empty.  c is not changed.
  void remove(int step);

  // The lines a save keeps (those before the first empty one).
  std::vector<std::string> to_save() const;
  // The first empty line that a line in use follows, whose followers a save
  // would lose; 0 when there is none.
  int first_gap() const;

 private:
  std::array<std::string, kSteps + 1> lines_{};  // lines_[0] unused
  int count_ = 0;
};

// Step numbers wrap from 999 to 1 and from 1 to 999.
int wrap_step(int step);
// The step shown on `row` (3..22) of a window whose top step is `top`.
inline int step_on_row(int top, int row) { return wrap_step(top + row - kFirstRow); }

// The 19 columns of a shown step: two blanks, the step number right-aligned
// in four, a blank, the pointer (character 16) or a blank, a blank, then the
// line as it stands.
std::string step_row(int step, std::string_view line, bool pointer);
inline constexpr unsigned char kPointer = 16;
inline constexpr int kTypeColumn = 10;  // the type letter
inline constexpr int kTextColumn = 12;  // the text, 8 columns (5 for d and o lines)

// True when the five characters of an operation line's text are a word the
// editor accepts (the words of the language, and the forms by their first
// characters: DOT TRI SQU PNT COLR RM SM NM GT = D < >).
bool operation_accepted(std::string_view text);

// How many characters a line of type `letter` takes: 5 for data names and
// operations, 8 for constants and labels.
inline int text_width(char letter) { return letter == 'd' || letter == 'o' ? 5 : 8; }

}  // namespace tessera::regression

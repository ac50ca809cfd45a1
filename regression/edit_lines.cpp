/*
 * Holds a subroutine's lines in a fixed array indexed from step 1, shifts them for insert and
 * delete, and builds and checks the text the editor shows. An empty string marks a free line, and
 * the scans for saving and for gaps rely on that. Typing a line does not raise count_, so insert()
 * works from the larger of count_ and last_used().
 */
#include "regression/edit_lines.h"

#include <algorithm>

#include "core/format.h"

namespace tessera::regression {

namespace {

constexpr std::string_view kWords[] = {
    "=X   ", "=Y   ", "=A   ", "=B   ", "=C   ", "+    ", "/    ", "*    ", "-    ", "^    ",
    "SWAP ", "CHAIN", "NEG  ", "LOG  ", "LOG10", "EXP  ", "SIN  ", "COS  ", "TAN  ", "ATN  ",
    "SQR  ", "ABS  ", "HOLD ", "TRON ", "TROFF", "OMIT ", "LON  ", "LBRK ", "LOFF ",
};
// Matched as prefixes, unlike the blank-padded words above, so "=" accepts any text that starts
// with it.
constexpr std::string_view kForms[] = {"DOT", "TRI", "SQU", "PNT", "COLR", "RM", "SM",
                                       "NM",  "GT",  "=",   "D",   "<",    ">"};

}  // namespace

EditLines::EditLines(const std::vector<std::string>& lines) {
  const int n = std::min(static_cast<int>(lines.size()), kSteps);
  for (int s = 1; s <= n; ++s) lines_[static_cast<std::size_t>(s)] = lines[static_cast<std::size_t>(s - 1)];
  count_ = n;
}

int EditLines::last_used() const {
  for (int s = kSteps; s >= 1; --s)
    if (!lines_[static_cast<std::size_t>(s)].empty()) return s;
  return 0;
}

bool EditLines::insert(int step) {
  const int end = std::max(count_, last_used());
  if (step >= kSteps || end >= kSteps) return false;
  if (step > end) return true;  // nothing below to move; the line is empty already
  // Runs from the bottom up so no line is overwritten before it moves: with end 3 and step 2, 3
  // goes to 4, then 2 to 3.
  for (int s = end + 1; s > step; --s) lines_[static_cast<std::size_t>(s)] = std::move(lines_[static_cast<std::size_t>(s - 1)]);
  lines_[static_cast<std::size_t>(step)].clear();
  count_ = end + 1;
  return true;
}

void EditLines::remove(int step) {
  for (int s = step; s < kSteps; ++s) lines_[static_cast<std::size_t>(s)] = std::move(lines_[static_cast<std::size_t>(s + 1)]);
  lines_[kSteps].clear();
}

std::vector<std::string> EditLines::to_save() const {
  std::vector<std::string> out;
  for (int s = 1; s <= kSteps && !lines_[static_cast<std::size_t>(s)].empty(); ++s)
    out.push_back(lines_[static_cast<std::size_t>(s)]);
  return out;
}

int EditLines::first_gap() const {
  const int last = last_used();
  // Empty lines after the last used one are no gap; with 1, 2 and 4 in use the answer is 3.
  for (int s = 1; s < last; ++s)
    if (lines_[static_cast<std::size_t>(s)].empty()) return s;
  return 0;
}

// The added kSteps keeps the remainder from being negative: 0 gives 999, and 1000 gives 1.
int wrap_step(int step) { return ((step - 1) % kSteps + kSteps) % kSteps + 1; }

std::string step_row(int step, std::string_view line, bool pointer) {
  std::string number = plain_integer(step);  // " 5 "
  // Without its trailing blank the number ends in column 6, where the editor reads the step back.
  number.pop_back();
  std::string row = "  " + std::string(4 - std::min<std::size_t>(4, number.size()), ' ') + number + " ";
  row += pointer ? static_cast<char>(kPointer) : ' ';
  row += ' ';
  row += line;
  return row;
}

bool operation_accepted(std::string_view text) {
  std::string five(text.substr(0, 5));
  five.resize(5, ' ');
  for (std::string_view w : kWords)
    if (five == w) return true;
  for (std::string_view f : kForms)
    if (five.compare(0, f.size(), f) == 0) return true;
  return false;
}

}  // namespace tessera::regression

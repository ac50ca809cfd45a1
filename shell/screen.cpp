/*
 * Keeps a grid of character cells and a cursor, and moves both as text is printed. All text goes
 * through put_char, which wraps only when a further character comes, so a full row leaves column_
 * at 81 until then. Row ends meet in line_end, the one caller of scroll, and an observer is told
 * of a grid change once it is made.
 */
#include "shell/screen.h"

#include <algorithm>

namespace tessera {

namespace {
constexpr std::array<Cell, kColumns> kBlankRow = [] {
  std::array<Cell, kColumns> row;
  row.fill(Cell{});
  return row;
}();
}  // namespace

void Screen::cls() {
  cells_.fill(kBlankRow);
  row_ = 1;
  column_ = 1;
  if (observer_) observer_->cleared();
}

void Screen::locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

void Screen::scroll() {
  for (int r = 0; r < kRows - 2; ++r) cells_[r] = cells_[r + 1];
  cells_[kRows - 2] = kBlankRow;
  if (observer_) observer_->rows_scrolled();
}

void Screen::line_end() {
  column_ = 1;
  if (row_ >= kRows - 1) {
    // Row 24 (and row 25, which never scrolls itself) push rows 1 to 24 up.
    scroll();
    row_ = kRows - 1;
  } else {
    ++row_;
  }
}

void Screen::put_char(unsigned char c) {
  if (column_ > kColumns) {
    if (row_ == kRows) return;  // row 25 never wraps into a scroll
    line_end();
  }
  cells_[row_ - 1][column_ - 1] = Cell{c, reverse_};
  if (observer_) observer_->cell_changed(row_, column_, c);
  ++column_;
}

void Screen::print(std::string_view text) {
  for (char c : text) put_char(static_cast<unsigned char>(c));
}

void Screen::print_line(std::string_view text) {
  print(text);
  line_end();
}

void Screen::next_zone() {
  int col = column_;
  // Column 13 gives 12 / 14 = 0 and so 15; column 60 gives 71; column 71 would give 85, past the
  // last zone, and ends the line instead.
  int next = ((col - 1) / 14 + 1) * 14 + 1;
  if (next > 71 || col > kColumns) {
    line_end();
    return;
  }
  column_ = next;
}

void Screen::clear_status_line() {
  bool rev = reverse_;
  reverse_ = false;
  locate(kRows, 1);
  print(std::string(79, ' '));
  reverse_ = rev;
  locate(1, 1);
}

std::string Screen::row_text(int r) const {
  std::string s;
  for (const Cell& c : cells_[r - 1]) s += static_cast<char>(c.ch);
  return s;
}

}  // namespace tessera

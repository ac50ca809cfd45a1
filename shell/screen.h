// The text screen: 25 rows by 80 columns of code page 437 cells, rows and
// columns counted from 1.  Rows 1 to 24 scroll; a line end on row 24 moves them
// up by one and leaves row 25 alone.  Text reaching past column 80 continues on
// the next row.  Print zones are 14 columns wide from columns 1, 15, 29, 43, 57
// and 71.
#pragma once

#include <string>
#include <string_view>

#include "platform/console.h"

namespace tessera {

// Told of every change of the character grid.  While a graphics mode is set
// the text screen's grid is the character grid over the picture, so the
// graphics screen paints each change into the raster.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  virtual void cell_changed(int row, int column, unsigned char ch) = 0;
  virtual void rows_scrolled() = 0;  // rows 1 to 24 moved up by one
  virtual void cleared() = 0;
};

class Screen {
 public:
  Screen() { cls(); }

  void cls();                          // blanks all rows, cursor to 1,1
  void locate(int row, int column);    // clamps to the screen
  void print(std::string_view text);   // no line end
  void print_line(std::string_view text = {});  // text, then a line end
  void line_end();
  void next_zone();
  void set_reverse(bool on) { reverse_ = on; }
  void clear_status_line();            // 79 blanks on row 25, cursor to 1,1
  void put_char(unsigned char c);

  int row() const { return row_; }
  int column() const { return column_; }
  const Cells& cells() const { return cells_; }
  CursorPos cursor() const { return {row_ - 1, column_ > kColumns ? kColumns - 1 : column_ - 1}; }
  // Text of row r (1-based), trailing blanks kept.
  std::string row_text(int r) const;
  unsigned char char_at(int row, int column) const { return cells_[row - 1][column - 1].ch; }

  // nullptr: no observer.
  void set_observer(GridObserver* observer) { observer_ = observer; }

 private:
  void scroll();
  Cells cells_{};
  int row_ = 1;
  int column_ = 1;   // 81 means a wrap is pending
  bool reverse_ = false;
  GridObserver* observer_ = nullptr;
};

}  // namespace tessera

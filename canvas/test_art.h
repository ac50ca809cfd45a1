// Test helper: a piece of a picture as rows of '#' (any colour but 0) and '.'.
#pragma once

#include <string>
#include <vector>

#include "core/picture.h"

namespace tessera::testing {

inline std::vector<std::string> art(const Picture& p, int x1, int y1, int x2, int y2) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) row += p.at(x, y) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

inline int lit_pixels(const Picture& p) {
  int n = 0;
  for (auto v : p.pixels) n += v != 0;
  return n;
}

// The smallest rectangle around the lit pixels: {x1, y1, x2, y2}; x1 > x2 when none.
struct Box {
  int x1, y1, x2, y2;
  bool operator==(const Box&) const = default;
};
inline Box lit_box(const Picture& p) {
  Box b{p.width, p.height, -1, -1};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y)) b = Box{std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
  return b;
}

inline int lit_in(const Picture& p, Box b) {
  int n = 0;
  for (int y = b.y1; y <= b.y2; ++y)
    for (int x = b.x1; x <= b.x2; ++x) n += p.at(x, y) != 0;
  return n;
}

// The pixels of text cell (row, column), 1-based, for cells of height h.
inline Box cell(int row, int column, int h) {
  return Box{8 * (column - 1), h * (row - 1), 8 * column - 1, h * row - 1};
}

}  // namespace tessera::testing

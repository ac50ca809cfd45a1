// Stroke strings: the small turtle language the diagram frames are drawn in.
//
// A stroke string is a list of commands separated by ";".  Each command is an
// optional prefix "N", a direction letter (U up, D down, L left, R right) and a
// decimal count of screen pixels: "NL6;D66;".  A command draws a segment of
// that many pixels from the current point; without "N" the current point moves
// to the end of the segment, with "N" it stays.  Counts are always pixels of
// the screen, whatever window is set.  Blanks around a command are ignored, as
// are empty commands (a trailing ";").
#pragma once

#include <string_view>
#include <vector>

namespace tessera {

struct Stroke {
  int dx = 0;            // -1, 0 or 1: the direction of the segment in pixels
  int dy = 0;            // (y grows downward)
  int count = 0;         // length in pixels
  bool keep_point = false;  // "N": draw, but leave the current point where it was

  bool operator==(const Stroke&) const = default;
};

struct StrokeString {
  std::vector<Stroke> strokes;

  // Parses the text.  A command that is not [N]{U,D,L,R}<digits> is an
  // illegal function call: throws ProgramError 5 naming the command.
  static StrokeString parse(std::string_view text);
};

}  // namespace tessera

/*
 * Turns a stroke string into pixel segments. StrokeString::parse cuts the text at semicolons,
 * trims each piece and passes those not empty to parse_command, which reads prefix, direction and
 * digits in that order. The first malformed command leaves through bad_command, so a caller gets
 * the whole list or an exception.
 */
#include "canvas/strokes.h"

#include <string>

#include "core/failure.h"

namespace tessera {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

[[noreturn]] void bad_command(std::string_view command) {
  fail(error::kIllegalFunctionCall, 0, "bad stroke command \"" + std::string(command) + "\"");
}

Stroke parse_command(std::string_view command) {
  Stroke stroke;
  std::string_view rest = command;
  if (!rest.empty() && (rest.front() == 'N' || rest.front() == 'n')) {
    stroke.keep_point = true;
    rest.remove_prefix(1);
  }
  if (rest.empty()) bad_command(command);
  switch (rest.front()) {
    case 'U': case 'u': stroke.dy = -1; break;
    case 'D': case 'd': stroke.dy = 1; break;
    case 'L': case 'l': stroke.dx = -1; break;
    case 'R': case 'r': stroke.dx = 1; break;
    default: bad_command(command);
  }
  rest.remove_prefix(1);
  // Five digits keep the count at 99999 or less, within a 32-bit int. Leading zeros use up digits
  // too: "R000001" is refused.
  if (rest.empty() || rest.size() > 5) bad_command(command);
  for (char c : rest) {
    if (c < '0' || c > '9') bad_command(command);
    stroke.count = stroke.count * 10 + (c - '0');
  }
  return stroke;
}

}  // namespace

StrokeString StrokeString::parse(std::string_view text) {
  StrokeString result;
  while (!text.empty()) {
    std::size_t end = text.find(';');
    std::string_view command = trim(text.substr(0, end));
    if (!command.empty()) result.strokes.push_back(parse_command(command));
    // Without this break, npos + 1 would wrap to 0, remove nothing and parse the last command
    // forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return result;
}

}  // namespace tessera

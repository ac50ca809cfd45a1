/*
 * Collects printer text in a buffer, breaks it into lines and zones, and passes it to the port at
 * each line end or flush.
 */
#include "framework/printer.h"

namespace tessera {

void Printer::put(char c) {
  if (column_ > kWidth) {
    pending_ += "\r\n";
    column_ = 1;
  }
  pending_ += c;
  ++column_;
}

void Printer::print(std::string_view text) {
  for (char c : text) put(c);
}

void Printer::print_line(std::string_view text) {
  print(text);
  line_end();
}

void Printer::line_end() {
  pending_ += "\r\n";
  column_ = 1;
  flush();
}

void Printer::next_zone() {
  // From column 13 the next zone starts at 15; from 113 it would be 127, too near the edge for 14
  // characters, so the line ends.
  int next = ((column_ - 1) / 14 + 1) * 14 + 1;
  if (next + 14 > kWidth + 1) {
    line_end();
    return;
  }
  while (column_ < next) put(' ');
}

void Printer::start() {
  pending_ += '\x0f';
  flush();
}

void Printer::end() {
  pending_ += '\x12';
  flush();
}

void Printer::page_eject() {
  pending_ += '\x0c';
  line_end();
}

void Printer::flush() {
  if (pending_.empty()) return;
  std::string bytes;
  bytes.swap(pending_);
  port_.send(bytes);
}

}  // namespace tessera

/*
 * Collects printed text in a buffer and hands it to the port in one piece at a flush, opening a
 * job with the first piece and closing it in finish. Beside the buffer it keeps marks of which
 * statement printed from which offset, so a late port failure is still reported at the statement
 * that printed the refused byte.
 */
#include "shell/printer.h"

#include <algorithm>
#include <optional>

namespace tessera {

// A destructor must not throw, so a failure of this last flush ends here.
Printer::~Printer() {
  try {
    flush();
  } catch (const ProgramError&) {
  }
}

void Printer::mark() {
  // Must run before the bytes are appended, since the mark takes the buffer's present size as its
  // offset.
  if (marks_.empty() || marks_.back().statement != statement_) marks_.push_back({pending_.size(), statement_});
}

void Printer::put(char c) { print(std::string_view(&c, 1)); }

void Printer::print(std::string_view text) {
  mark();
  while (!text.empty()) {
    // The wrap waits for a further character, so a line of exactly kWidth followed by line_end
    // gives no blank line.
    if (column_ > kWidth) {
      pending_ += "\r\n";
      column_ = 1;
    }
    const std::size_t room = static_cast<std::size_t>(kWidth + 1 - column_);
    const std::size_t n = std::min(room, text.size());
    pending_.append(text.substr(0, n));
    column_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
}

void Printer::print_line(std::string_view text) {
  print(text);
  line_end();
}

void Printer::line_end() {
  mark();
  pending_ += "\r\n";
  column_ = 1;
}

void Printer::next_zone() {
  // Zones start at columns 1, 15, 29: from column 5 the next is 15, from 15 it is 29.
  int next = ((column_ - 1) / 14 + 1) * 14 + 1;
  if (next + 14 > kWidth + 1) {
    line_end();
    return;
  }
  while (column_ < next) put(' ');
}

void Printer::start() {
  mark();
  // The control byte takes no print column, so column_ stays.
  pending_ += '\x0f';
}

void Printer::end() {
  mark();
  pending_ += '\x12';
}

void Printer::page_eject() {
  mark();
  pending_ += '\x0c';
  line_end();
  flush();
}

void Printer::flush() {
  if (pending_.empty()) return;
  if (!in_job_) {
    in_job_ = true;
    job_statement_ = marks_.front().statement;
  }
  std::optional<ProgramError> failure;
  std::size_t sent = 0;
  try {
    port_.send(pending_);
  } catch (const PortFailure& f) {
    failure = f;
    sent = f.sent;
  } catch (const ProgramError& e) {
    failure = e;
  }
  // After a failure only the bytes the port took count towards the page state.
  for (const char c : std::string_view(pending_).substr(0, failure ? sent : pending_.size())) {
    if (c == '\f') {
      ++ejected_;
      on_page_ = false;
    } else if (static_cast<unsigned char>(c) > ' ' && c != 127) {
      on_page_ = true;
    }
  }
  if (failure) {
    // The statement that printed the first byte the port did not take.
    auto after = std::upper_bound(marks_.begin(), marks_.end(), sent,
                                  [](std::size_t at, const Mark& m) { return at < m.offset; });
    // With marks at 0 and 40, a failure after 39 bytes belongs to the first statement, after 40 to
    // the second.
    failure->line = after == marks_.begin() ? statement_ : std::prev(after)->statement;
  }
  // Cleared before the throw, so the next flush does not send this text again.
  pending_.clear();
  marks_.clear();
  if (failure) {
    in_job_ = false;
    throw *failure;
  }
}

void Printer::finish() {
  flush();
  if (!in_job_) return;
  in_job_ = false;
  try {
    port_.finish();
  } catch (const ProgramError& e) {
    ProgramError failure = e;
    failure.line = job_statement_;
    throw failure;
  }
}

}  // namespace tessera

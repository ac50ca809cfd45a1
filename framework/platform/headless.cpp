/*
 * Runs the program without a terminal: keys come from a list, and each wait for a key can save the
 * screen as text and the current picture as PNG. The position in the key list is shared by
 * wait_key() and catching_changed(), which decide between them what a scripted Ctrl-C does.
 */
#include "framework/platform/headless.h"

#include <csignal>
#include <cstdio>

#include "framework/platform/cp437.h"
#include "framework/platform/files.h"

namespace tessera {

std::string screen_text(const Cells& cells) {
  std::string out;
  for (const auto& row : cells) {
    std::string line;
    for (const Cell& c : row) append_utf8(line, cp437_to_unicode(c.ch));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  return out;
}

HeadlessConsole::HeadlessConsole(std::vector<Key> keys, std::string screen_file, std::string pictures_dir)
    : keys_(std::move(keys)), screen_file_(std::move(screen_file)), pictures_dir_(std::move(pictures_dir)) {
  // Snapshots are numbered from 1 for this run, so the file starts empty.
  if (!screen_file_.empty())
    if (std::FILE* f = std::fopen(screen_file_.c_str(), "wb")) std::fclose(f);
}

void HeadlessConsole::set_picture(const Picture* picture) {
  if (picture == nullptr)
    picture_.reset();
  else
    picture_ = *picture;
}

Key HeadlessConsole::wait_key(const Cells& screen, CursorPos) {
  if (!screen_file_.empty()) {
    std::string text = "=== screen " + std::to_string(++screens_) + " ===\n" + screen_text(screen);
    if (std::FILE* f = std::fopen(screen_file_.c_str(), "ab")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  // The picture stays set between waits, so each further wait writes it again under a new number.
  if (picture_ && !pictures_dir_.empty()) {
    std::string path = pictures_dir_ + "/picture-" + std::to_string(++pictures_) + ".png";
    write_file_atomically(path, encode_png(*picture_));
  }
  // Checked after the snapshots, so the screen that found no key is still saved.
  if (next_ >= keys_.size()) throw ExitProgram{3};
  const Key key = keys_[next_++];
  if (key == keys::kCtrlC) {
    // With the default action restored, the raised signal ends the process.
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
  }
  return key;
}

void HeadlessConsole::catching_changed(bool on) {
  // Takes the Ctrl-C out of the list and sets the flag instead, so wait_key() does not meet it and
  // end the run.
  if (on && next_ < keys_.size() && keys_[next_] == keys::kCtrlC) {
    ++next_;
    interrupted_.store(true);
  }
}

}  // namespace tessera

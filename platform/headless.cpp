#include "platform/headless.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/vector.h"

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
  // Both places are checked here, at the start, so that an unusable one is
  // found before the program runs rather than at the first snapshot.
  if (!screen_file_.empty()) {
    // Snapshots are numbered from 1 for this run, so the file starts empty.
    std::FILE* f = std::fopen(screen_file_.c_str(), "wb");
    if (f == nullptr)
      throw std::runtime_error("--screen " + screen_file_ + ": cannot be written (" + std::strerror(errno) + ")");
    std::fclose(f);
  }
  if (!pictures_dir_.empty()) {
    struct stat st {};
    if (::stat(pictures_dir_.c_str(), &st) != 0)
      throw std::runtime_error("--pictures " + pictures_dir_ + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) throw std::runtime_error("--pictures " + pictures_dir_ + ": not a directory");
    if (::access(pictures_dir_.c_str(), W_OK | X_OK) != 0)
      throw std::runtime_error("--pictures " + pictures_dir_ + ": cannot be written (" + std::strerror(errno) + ")");
  }
}

void HeadlessConsole::set_picture(const Picture* picture) {
  if (picture == nullptr)
    picture_.reset();
  else
    picture_ = *picture;
}

void HeadlessConsole::tell(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

Key HeadlessConsole::wait_key(const Cells& screen, CursorPos) {
  if (!screen_file_.empty()) {
    std::string text = "=== screen " + std::to_string(++screens_) + " ===\n" + screen_text(screen);
    if (std::FILE* f = std::fopen(screen_file_.c_str(), "ab")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  if (picture_ && !pictures_dir_.empty()) {
    const std::string path = pictures_dir_ + "/picture-" + std::to_string(++pictures_);
    write_file_atomically(path + ".png", encode_png(*picture_));
    write_file_atomically(path + ".svg", encode_vector(*picture_, VectorFormat::kSvg, picture_style()));
  }
  if (next_ >= keys_.size()) throw ExitProgram{3};
  const Key key = keys_[next_++];
  if (key == keys::kCtrlC) {
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
  }
  return key;
}

void HeadlessConsole::catching_changed(bool on) {
  if (!on) return;
  if (next_ < keys_.size() && keys_[next_] == keys::kCtrlC) {
    ++next_;
    interrupted_.store(true);
  } else if (next_ >= keys_.size()) {
    // No key is left to stop a computation that never ends by itself: it
    // stops as at Ctrl+C, and the next wait ends the program.
    interrupted_.store(true);
  }
}

}  // namespace tessera

#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#define NCURSES_WIDECHAR 1
#include <ncursesw/ncurses.h>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/sixel.h"

namespace tessera {

namespace {

bool g_active = false;

// What the signal handler restores, prepared while the terminal is set up: the
// terminal settings from before the program, and the bytes that switch off
// attributes and keypad mode, show the cursor and leave the alternate screen.
volatile std::sig_atomic_t g_restore_on_signal = 0;
termios g_saved_settings{};
bool g_have_settings = false;
char g_leave_bytes[256];
std::size_t g_leave_length = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Only async-signal-safe work here (write, tcsetattr, sigaction, raise): the
// terminal is put back by hand, not through curses, and the signal is raised
// again with its default action, which ends the program.
void on_signal(int sig) {
  if (g_restore_on_signal) {
    g_restore_on_signal = 0;
    std::size_t done = 0;
    while (done < g_leave_length) {
      const ssize_t n = ::write(STDOUT_FILENO, g_leave_bytes + done, g_leave_length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    if (g_have_settings) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_settings);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered when this handler returns
}

void add_leave_capability(const char* name) {
  const char* cap = tigetstr(const_cast<char*>(name));
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return;
  const std::size_t n = std::strlen(cap);
  if (g_leave_length + n > sizeof g_leave_bytes) return;
  std::memcpy(g_leave_bytes + g_leave_length, cap, n);
  g_leave_length += n;
}

void install_signal_handlers() {
  g_leave_length = 0;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) add_leave_capability(cap);
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  for (int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
  for (int sig : kEndingSignals) ::sigaction(sig, &sa, nullptr);
  g_restore_on_signal = 1;
}

// The terminal went away without a hang-up signal (its window closed, the
// pty gone): every read fails or ends.  The program ends as a hang-up ends it.
[[noreturn]] void end_as_hang_up() {
  restore_terminal();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGHUP, &dfl, nullptr);
  sigset_t hup;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  ::sigprocmask(SIG_UNBLOCK, &hup, nullptr);
  ::raise(SIGHUP);
  std::_Exit(128 + SIGHUP);
}

// The flag a computation that catches Ctrl+C reads; set from the handler of
// the interrupt signal, which does nothing else.
std::atomic<std::atomic<bool>*> g_interrupt_flag{nullptr};

void on_interrupt(int) {
  if (std::atomic<bool>* flag = g_interrupt_flag.load()) flag->store(true);
}

void write_all(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data(), s.size());
    if (n <= 0) return;
    s.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Sends `query` and collects the reply up to and including `final_char`,
// waiting at most `ms` milliseconds for each byte.  The terminal is in the
// program's raw mode already (curses cbreak, no echo).
std::string query_terminal(std::string_view query, char final_char, int ms) {
  write_all(query);
  std::string reply;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (reply.size() < 256 && ::poll(&p, 1, ms) > 0) {
    char c;
    if (::read(STDIN_FILENO, &c, 1) != 1) break;
    reply += c;
    if (c == final_char) break;
  }
  return reply;
}

}  // namespace

void restore_terminal() {
  if (!g_active) return;
  g_active = false;
  g_restore_on_signal = 0;
  endwin();
}

std::optional<PixelArea> parse_sixel_area_reply(std::string_view reply) {
  constexpr std::string_view kStart = "\x1b[?";
  if (reply.substr(0, kStart.size()) != kStart) return std::nullopt;
  reply.remove_prefix(kStart.size());
  // Four numbers separated by ";" and ended by "S": item, status, width,
  // height.  Each is read digit by digit and refused past 5 digits, so no
  // answer is ever converted beyond the range of an int.
  long numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    std::size_t digits = 0;
    while (digits < reply.size() && reply[digits] >= '0' && reply[digits] <= '9') {
      if (digits == 5) return std::nullopt;
      numbers[i] = numbers[i] * 10 + (reply[digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits >= reply.size() || reply[digits] != (i < 3 ? ';' : 'S')) return std::nullopt;
    reply.remove_prefix(digits + 1);
  }
  if (numbers[1] != 0 || numbers[2] == 0 || numbers[3] == 0) return std::nullopt;  // status 0: success
  return PixelArea{static_cast<int>(numbers[2]), static_cast<int>(numbers[3])};
}

std::vector<std::string> fit_message(const std::vector<std::string>& paragraphs, int columns, int rows) {
  std::vector<std::string> lines;
  if (columns <= 0 || rows <= 0) return lines;
  const std::size_t width = static_cast<std::size_t>(columns);
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    std::size_t pos = 0;
    while (pos < paragraph.size()) {
      const std::size_t end = std::min(paragraph.find(' ', pos), paragraph.size());
      std::string_view word = std::string_view(paragraph).substr(pos, end - pos);
      pos = end + 1;
      if (word.empty()) continue;
      if (!line.empty() && line.size() + 1 + word.size() <= width) {
        line += ' ';
        line += word;
        continue;
      }
      if (!line.empty()) lines.push_back(line);
      // A word wider than the window is cut into pieces that fit.
      while (word.size() > width) {
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      }
      line = std::string(word);
    }
    if (!line.empty()) lines.push_back(line);
  }
  if (lines.size() > static_cast<std::size_t>(rows)) lines.resize(static_cast<std::size_t>(rows));
  return lines;
}

TerminalConsole::TerminalConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("no terminal: run in a terminal, or give --keys FILE to run headless");
  // The character set of the terminal only: numbers are read and written
  // with a point in every locale, as the files and pages hold them.
  std::setlocale(LC_CTYPE, "");
  g_have_settings = ::tcgetattr(STDIN_FILENO, &g_saved_settings) == 0;
  if (initscr() == nullptr) throw std::runtime_error("the terminal cannot be used (TERM=" +
                                                     std::string(std::getenv("TERM") ? std::getenv("TERM") : "") + ")");
  g_active = true;
  std::atexit(restore_terminal);
  install_signal_handlers();
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    init_pair(1, COLOR_GREEN, COLOR_BLACK);
    init_pair(2, COLOR_BLACK, COLOR_GREEN);
    bkgd(COLOR_PAIR(1));
  }
}

TerminalConsole::~TerminalConsole() {
  if (catching_) catching_changed(false);
  restore_terminal();
}

void TerminalConsole::catching_changed(bool on) {
  if (on == catching_) return;
  catching_ = on;
  if (on) {
    g_interrupt_flag.store(&interrupted_);
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, &saved_interrupt_);
  } else {
    ::sigaction(SIGINT, &saved_interrupt_, nullptr);
    g_interrupt_flag.store(nullptr);
  }
}

bool TerminalConsole::too_small() const { return LINES < kRows || COLS < kColumns; }

void TerminalConsole::draw(const Cells& screen, CursorPos cursor) {
  if (picture_shown_) {
    // The sixel image is not known to curses: clear the terminal and redraw all.
    picture_shown_ = false;
    clearok(curscr, TRUE);
    curs_set(1);
  }
  erase();
  if (too_small()) {
    // Laid out for the window it must fit, whatever its size, so no line
    // wraps onto another.
    const std::vector<std::string> lines = fit_message(
        {"TESSERA needs a terminal of at least 80 columns by 25 rows.", "Please enlarge this window."}, COLS, LINES);
    for (std::size_t r = 0; r < lines.size(); ++r) mvaddnstr(static_cast<int>(r), 0, lines[r].c_str(), COLS);
    refresh();
    return;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = screen[r][c];
      wchar_t w[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), 0};
      cchar_t cc;
      setcchar(&cc, w, A_NORMAL, static_cast<short>(cell.reverse ? 2 : 1), nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  draw_below();
  move(cursor.row, cursor.column);
  refresh();
}

void TerminalConsole::draw_below(const std::vector<std::string>& lines) {
  int row = kRows;
  if (!notice_.empty() && row < LINES) mvaddnstr(row++, 0, notice_.c_str(), COLS);
  attron(COLOR_PAIR(2));
  for (const std::string& line : lines) {
    if (row >= LINES) break;
    mvaddnstr(row++, 0, line.c_str(), COLS);
  }
  attroff(COLOR_PAIR(2));
}

void TerminalConsole::tell(std::string_view line) {
  // Control bytes would end the title sequence or move the cursor.
  notice_.clear();
  for (char c : line) notice_ += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
  write_all("\x1b]2;" + notice_ + "\x07");
}

void TerminalConsole::show(const Cells& screen, CursorPos cursor) {
  if (!picture_) draw(screen, cursor);
}

void TerminalConsole::beep() { ::beep(); }

void TerminalConsole::set_picture(const Picture* picture) {
  if (picture == nullptr) {
    picture_.reset();
    return;
  }
  picture_ = *picture;
}

void TerminalConsole::probe_graphics() {
  probed_ = true;
  const char* mode = std::getenv("TESSERA_GRAPHICS");
  std::string m = mode ? mode : "";
  if (m == "png") return;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    pixel_width_ = ws.ws_xpixel;
    pixel_height_ = ws.ws_ypixel;
  }
  if (m == "sixel") {
    sixel_ = true;
  } else {
    // Primary device attributes: a parameter that is exactly 4 means sixel.
    std::string reply = query_terminal("\x1b[c", 'c', 300);
    std::size_t q = reply.find('?');
    if (q != std::string::npos) {
      std::string params = reply.substr(q + 1);
      std::size_t start = 0;
      while (start < params.size()) {
        std::size_t end = params.find_first_of(";c", start);
        if (end == std::string::npos) end = params.size();
        if (params.substr(start, end - start) == "4") sixel_ = true;
        start = end + 1;
      }
    }
  }
  if (sixel_ && (pixel_width_ == 0 || pixel_height_ == 0)) {
    // Ask for the sixel graphics area: ESC [ ? 2 ; 0 ; W ; H S.
    if (std::optional<PixelArea> area = parse_sixel_area_reply(query_terminal("\x1b[?2;1;0S", 'S', 300))) {
      pixel_width_ = area->width;
      pixel_height_ = area->height;
    }
  }
  // An area beyond any screen is taken as the largest the picture is scaled
  // to, so a terminal's odd answer cannot ask for gigabytes of pixels.
  pixel_width_ = std::min(pixel_width_, kMaxPixelArea);
  pixel_height_ = std::min(pixel_height_, kMaxPixelArea);
  if (pixel_width_ == 0 || pixel_height_ == 0) {
    pixel_width_ = 640;
    pixel_height_ = 480;
  }
}

void TerminalConsole::present_picture(const Cells& screen, CursorPos cursor) {
  if (!probed_) probe_graphics();
  if (sixel_) {
    erase();
    refresh();
    curs_set(0);  // no text cursor over the picture
    write_all("\x1b[H");
    write_all(encode_sixel(*picture_, pixel_width_, pixel_height_));
    picture_shown_ = true;
    return;
  }
  // No pixel graphics here: the picture goes to a file, and the screen shows
  // the text of its character grid (labels, questions) with a line saying
  // where the picture is.
  const std::string path = "TESSERA-PICTURE.PNG";
  std::string message;
  try {
    write_file_atomically(path, encode_png(*picture_));
    char cwd[4096];
    message = std::string("Picture: ") + (getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path +
              " (no pixel graphics in this terminal; F12 saves a hardcopy)";
  } catch (...) {
    message = "The picture could not be written to " + path;
  }
  draw(screen, cursor);
  if (too_small()) return;
  // Wrapped to the width of the terminal, on the rows below the screen (after
  // the notice); a terminal without them shows its first line over row 1.
  const int below = LINES - kRows - (notice_.empty() ? 0 : 1);
  const std::vector<std::string> lines = fit_message({message}, COLS, std::max(below, 1));
  if (below > 0) {
    draw_below(lines);
  } else if (!lines.empty()) {
    attron(COLOR_PAIR(2));
    mvaddnstr(0, 0, lines[0].c_str(), COLS);
    attroff(COLOR_PAIR(2));
  }
  move(cursor.row, cursor.column);
  refresh();
}

Key TerminalConsole::wait_key(const Cells& screen, CursorPos cursor) {
  if (picture_)
    present_picture(screen, cursor);
  else
    draw(screen, cursor);
  int interrupted = 0;
  for (;;) {
    wint_t ch = 0;
    errno = 0;
    int status = get_wch(&ch);
    if (status == ERR) {
      // A signal that interrupted the read: read again.  A terminal left in
      // non-blocking mode: wait until it has a key.  Anything else (end of
      // input, an error on every read) means the terminal is gone.
      const int e = errno;
      if (e == EINTR && ++interrupted < 100) continue;
      if (e == EAGAIN || e == EWOULDBLOCK) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, -1) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) continue;
      }
      end_as_hang_up();
    }
    interrupted = 0;
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      if (picture_)
        present_picture(screen, cursor);
      else
        draw(screen, cursor);
      continue;
    }
    if (std::optional<Key> k = key_from_terminal(status == KEY_CODE_YES, static_cast<std::uint32_t>(ch))) return *k;
  }
}

}  // namespace tessera

/*
 * Draws the screen model with curses, shows pictures as sixel graphics or as a PNG file, and turns
 * curses input into the program's keys. wait_key draws before it reads, while show only draws; in
 * both, a set picture takes precedence over the text. Graphics support is probed once, when the
 * first picture is presented. Sixel bytes go to standard output behind the back of curses, so
 * picture_shown_ tells the next draw to repaint everything. File-level globals let signal and exit
 * handlers, which are given no object, reach the terminal state.
 */
#include "framework/platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

// Must stand before the include: it makes the header declare the wide-character calls used below,
// such as get_wch and mvadd_wch.
#define NCURSES_WIDECHAR 1
#include <ncursesw/ncurses.h>

#include "framework/platform/cp437.h"
#include "framework/platform/files.h"
#include "framework/platform/sixel.h"

namespace tessera {

namespace {

// True from a successful initscr until the terminal is restored, so endwin runs once however many
// exit paths reach restore_terminal.
bool g_active = false;

// Raising the signal again under its default action ends the process by that signal, so a parent
// sees the true cause and not an ordinary exit.
void on_signal(int sig) {
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The flag a computation that catches Ctrl+C reads; set from the handler of
// the interrupt signal, which does nothing else.
std::atomic<std::atomic<bool>*> g_interrupt_flag{nullptr};

void on_interrupt(int) {
  if (std::atomic<bool>* flag = g_interrupt_flag.load()) flag->store(true);
}

// write may take only part of the bytes, so the rest is offered again. On an error what is left is
// dropped, and the caller is not told.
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
  // The wait applies to each byte, and the 256-byte limit ends the loop even when input keeps
  // coming without the final character.
  while (reply.size() < 256 && ::poll(&p, 1, ms) > 0) {
    char c;
    if (::read(STDIN_FILENO, &c, 1) != 1) break;
    reply += c;
    if (c == final_char) break;
  }
  return reply;
}

// Returns code -1 for input that has no equivalent key, which wait_key skips. Function keys arrive
// as curses codes; other characters are passed on as code page 437 bytes.
Key translate(int status, wint_t ch) {
  if (status == KEY_CODE_YES) {
    switch (ch) {
      case KEY_UP: return keys::kUp;
      case KEY_DOWN: return keys::kDown;
      case KEY_LEFT: return keys::kLeft;
      case KEY_RIGHT: return keys::kRight;
      case KEY_HOME: return keys::kHome;
      case KEY_END: return keys::kEnd;
      case KEY_PPAGE: return keys::kPgUp;
      case KEY_NPAGE: return keys::kPgDn;
      case KEY_IC: return keys::kIns;
      case KEY_DC: return keys::kDel;
      case KEY_BACKSPACE: return keys::kBackspace;
      case KEY_ENTER: return keys::kEnter;
      case KEY_PRINT: return keys::kPrtSc;
      default: break;
    }
    if (ch >= static_cast<wint_t>(KEY_F(1)) && ch <= static_cast<wint_t>(KEY_F(10)))
      return keys::function(static_cast<int>(ch - KEY_F0));
    if (ch == static_cast<wint_t>(KEY_F(11))) return keys::kF11;
    if (ch == static_cast<wint_t>(KEY_F(12))) return keys::kF12;
    if (ch == static_cast<wint_t>(KEY_F(25))) return keys::kCtrlF1;
    return Key{-1};
  }
  if (ch == '\n' || ch == '\r') return keys::kEnter;
  if (ch == 127 || ch == 8) return keys::kBackspace;
  if (ch < 256 && ch < 128) return Key::ch(static_cast<unsigned char>(ch));
  if (auto b = unicode_to_cp437(static_cast<char32_t>(ch))) return Key::ch(*b);
  return Key{-1};
}

}  // namespace

void restore_terminal() {
  if (!g_active) return;
  // Cleared before endwin, so a signal that arrives during the call does not enter it a second
  // time.
  g_active = false;
  endwin();
}

TerminalConsole::TerminalConsole() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("no terminal: run in a terminal, or give --keys FILE to run headless");
  std::setlocale(LC_ALL, "");
  if (initscr() == nullptr) throw std::runtime_error("the terminal cannot be used (TERM=" +
                                                     std::string(std::getenv("TERM") ? std::getenv("TERM") : "") + ")");
  g_active = true;
  std::atexit(restore_terminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, on_signal);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  // Curses waits this many milliseconds after Esc to see whether an arrow or function key sequence
  // follows.
  set_escdelay(25);
  if (has_colors()) {
    start_color();
    init_pair(1, COLOR_GREEN, COLOR_BLACK);
    init_pair(2, COLOR_BLACK, COLOR_GREEN);
    bkgd(COLOR_PAIR(1));
  }
}

TerminalConsole::~TerminalConsole() {
  // The saved handler must come back while this object still lives, because the interrupt flag
  // points into it.
  if (catching_) catching_changed(false);
  restore_terminal();
}

void TerminalConsole::catching_changed(bool on) {
  if (on == catching_) return;
  catching_ = on;
  if (on) {
    // The flag is published before the handler is installed, and withdrawn only after the old
    // handler is back, so on_interrupt finds it for as long as it is in place.
    g_interrupt_flag.store(&interrupted_);
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    // System calls cut short by Ctrl+C are restarted where the system allows it, so file work
    // inside the computation does not fail.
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
    mvaddstr(0, 0, "TESSERA needs a terminal of at least 80 columns by 25 rows.");
    mvaddstr(1, 0, "Please enlarge this window.");
    refresh();
    return;
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = screen[r][c];
      wchar_t w[2] = {static_cast<wchar_t>(cp437_to_unicode(cell.ch)), 0};
      cchar_t cc;
      // The colour pairs are those of the constructor: 1 is green on black, 2 the reverse.
      setcchar(&cc, w, A_NORMAL, static_cast<short>(cell.reverse ? 2 : 1), nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  move(cursor.row, cursor.column);
  refresh();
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
        // Whole parameters are compared: in the reply "?62;4;6c" the second one matches, while
        // "?64;1c" does not match although it contains a 4.
        if (params.substr(start, end - start) == "4") sixel_ = true;
        start = end + 1;
      }
    }
  }
  if (sixel_ && (pixel_width_ == 0 || pixel_height_ == 0)) {
    // Ask for the sixel graphics area: ESC [ ? 2 ; 0 ; W ; H S.
    std::string reply = query_terminal("\x1b[?2;1;0S", 'S', 300);
    int item = 0, status = -1, w = 0, h = 0;
    if (std::sscanf(reply.c_str(), "\x1b[?%d;%d;%d;%dS", &item, &status, &w, &h) == 4 && status == 0) {
      pixel_width_ = w;
      pixel_height_ = h;
    }
  }
  // With no size from the system or the terminal, 640 by 480 is assumed, so the encoder does not
  // get a zero dimension.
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
    message = std::string(" Picture: ") + (getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path +
              "  (no pixel graphics in this terminal; F12 saves a hardcopy) ";
  } catch (...) {
    message = " The picture could not be written to " + path + " ";
  }
  draw(screen, cursor);
  if (too_small()) return;
  // Rows count from 0 here: a terminal of 26 lines or more has row 25 free below the screen model;
  // with just 25 lines the message covers the top row.
  int row = LINES > kRows ? kRows : 0;
  attron(COLOR_PAIR(2));
  mvaddnstr(row, 0, message.c_str(), COLS);
  attroff(COLOR_PAIR(2));
  move(cursor.row, cursor.column);
  refresh();
}

Key TerminalConsole::wait_key(const Cells& screen, CursorPos cursor) {
  if (picture_)
    present_picture(screen, cursor);
  else
    draw(screen, cursor);
  for (;;) {
    wint_t ch = 0;
    int status = get_wch(&ch);
    if (status == ERR) continue;
    // A resize is not a key for the caller; the same contents are laid out again for the new size
    // and the wait goes on.
    if (status == KEY_CODE_YES && ch == KEY_RESIZE) {
      if (picture_)
        present_picture(screen, cursor);
      else
        draw(screen, cursor);
      continue;
    }
    Key k = translate(status, ch);
    if (k.code >= 0) return k;
  }
}

}  // namespace tessera

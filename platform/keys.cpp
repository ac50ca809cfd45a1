/*
 * Turns two kinds of input into the same Key values: the text of a key script and the codes that
 * curses delivers. The script parser looks up its <NAME> tokens in a table built on first use,
 * while the terminal side maps curses numbers directly and other characters through code page 437.
 * A bad script throws; a terminal code without a match yields nothing.
 */
#include "platform/keys.h"

#include <cctype>
#include <map>

#include <ncursesw/ncurses.h>

#include "core/text.h"
#include "platform/cp437.h"

namespace tessera {

namespace {

// Names are stored in upper case, so a caller has to raise a name before looking it up. F11 and
// F12 are listed by hand because their scan codes break the run that keys::function computes:
// function(11) would give scan 69, not 133.
const std::map<std::string, Key>& named_keys() {
  static const std::map<std::string, Key> table = [] {
    std::map<std::string, Key> t{
        {"ENTER", keys::kEnter}, {"ESC", keys::kEsc},     {"BKSP", keys::kBackspace},
        {"TAB", keys::kTab},     {"UP", keys::kUp},       {"DOWN", keys::kDown},
        {"LEFT", keys::kLeft},   {"RIGHT", keys::kRight}, {"HOME", keys::kHome},
        {"END", keys::kEnd},     {"PGUP", keys::kPgUp},   {"PGDN", keys::kPgDn},
        {"INS", keys::kIns},     {"DEL", keys::kDel},     {"F11", keys::kF11},
        {"F12", keys::kF12},     {"CTRL-F1", keys::kCtrlF1}, {"PRTSC", keys::kPrtSc},
        {"CAPSLOCK", keys::kCapsLock}, {"CTRL-C", keys::kCtrlC},
    };
    for (int n = 1; n <= 10; ++n) t["F" + std::to_string(n)] = keys::function(n);
    return t;
  }();
  return table;
}

}  // namespace

std::vector<Key> parse_key_script(std::string_view text) {
  // A byte-order mark that an editor put at the start of the file is no key.
  text = without_byte_order_mark(text);
  std::vector<Key> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r') continue;
    if (c != '<') {
      out.push_back(Key::ch(c));
      continue;
    }
    // Must come before the search for '>', or the first '<' of a doubled one would open a name.
    // "a<<b<enter>" yields a, <, b and Enter.
    if (i + 1 < text.size() && text[i + 1] == '<') {
      out.push_back(Key::ch('<'));
      ++i;
      continue;
    }
    std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos)
      throw ScriptError{"key script: '<' without '>' at offset " + std::to_string(i)};
    std::string name(text.substr(i + 1, close - i - 1));
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto it = named_keys().find(name);
    if (it == named_keys().end()) throw ScriptError{"key script: unknown key <" + name + ">"};
    out.push_back(it->second);
    i = close;
  }
  return out;
}

std::optional<Key> key_from_terminal(bool is_key_code, std::uint32_t code) {
  if (is_key_code) {
    switch (code) {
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
    // KEY_F(n) is KEY_F0 + n, so the difference is the key's number: F3 gives 3, and function(3)
    // gives scan 61.
    if (code >= static_cast<std::uint32_t>(KEY_F(1)) && code <= static_cast<std::uint32_t>(KEY_F(10)))
      return keys::function(static_cast<int>(code - KEY_F0));
    if (code == static_cast<std::uint32_t>(KEY_F(11))) return keys::kF11;
    if (code == static_cast<std::uint32_t>(KEY_F(12))) return keys::kF12;
    // Ctrl+F1, where the terminal description has it (kf25).
    if (code == static_cast<std::uint32_t>(KEY_F(25))) return keys::kCtrlF1;
    // Returning here keeps a curses number from being read below as a Unicode character.
    return std::nullopt;
  }
  // Has to precede the pass-through of codes below 128, which would deliver a line feed as
  // character 10 instead of Enter's 13.
  if (code == '\n' || code == '\r') return keys::kEnter;
  if (code == 127 || code == 8) return keys::kBackspace;
  if (code < 128) return Key::ch(static_cast<unsigned char>(code));
  if (auto b = unicode_to_cp437(static_cast<char32_t>(code))) return Key::ch(*b);
  return std::nullopt;
}

}  // namespace tessera

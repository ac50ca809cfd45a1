// Keys as the old machine delivered them: a character, or 0 followed by a scan
// code for an extended key.  A Key holds either in one int: 0..255 is a
// character, kExtended + scan is an extended key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

struct Key {
  int code = 0;

  static constexpr int kExtended = 0x100;
  static constexpr Key ch(unsigned char c) { return Key{c}; }
  static constexpr Key ext(int scan) { return Key{kExtended + scan}; }

  constexpr bool is_extended() const { return code >= kExtended; }
  constexpr int scan() const { return code - kExtended; }
  constexpr int character() const { return code; }
  constexpr bool operator==(const Key&) const = default;
};

namespace keys {
inline constexpr Key kEnter = Key::ch(13);
inline constexpr Key kEsc = Key::ch(27);
inline constexpr Key kBackspace = Key::ch(8);
inline constexpr Key kTab = Key::ch(9);
// Ctrl+C as the keyboard delivered it.  A terminal turns it into the interrupt
// signal; a key script names it <CTRL-C> (see Console::catch_interrupt).
inline constexpr Key kCtrlC = Key::ch(3);
inline constexpr Key kUp = Key::ext(72);
inline constexpr Key kDown = Key::ext(80);
inline constexpr Key kLeft = Key::ext(75);
inline constexpr Key kRight = Key::ext(77);
inline constexpr Key kHome = Key::ext(71);
inline constexpr Key kEnd = Key::ext(79);
inline constexpr Key kPgUp = Key::ext(73);
inline constexpr Key kPgDn = Key::ext(81);
inline constexpr Key kIns = Key::ext(82);
inline constexpr Key kDel = Key::ext(83);
inline constexpr Key kCtrlF1 = Key::ext(94);
inline constexpr Key kF11 = Key::ext(133);
inline constexpr Key kF12 = Key::ext(134);
// The print-screen key had no scan code of its own for programs; it is given a
// private code so that a terminal or script can still deliver it.
inline constexpr Key kPrtSc = Key::ext(0xB7);
// Not a key the program sees: the keyboard layer toggles its Caps Lock on it.
inline constexpr Key kCapsLock = Key::ext(0x3A);
constexpr Key function(int n) { return Key::ext(58 + n); }  // F1..F10
}  // namespace keys

// One parsed entry of a key script.
struct ScriptError {
  std::string message;
};

// Parses a key script (see the platform contract): each character is a key,
// line ends are ignored, <NAME> is a named key, << is a literal '<'.  A
// leading UTF-8 byte-order mark is skipped, as the text files' readers do.
// Returns the keys, or throws ScriptError naming the bad token.
std::vector<Key> parse_key_script(std::string_view text);

// The terminal's key table: a key as curses' wide-character input delivers
// it, `is_key_code` for a function key (its status KEY_CODE_YES, `code` the
// curses key number), else `code` a Unicode character.  Returns the old
// machine's key, or nothing for a key it had no form of (the terminal then
// waits for the next).
std::optional<Key> key_from_terminal(bool is_key_code, std::uint32_t code);

}  // namespace tessera

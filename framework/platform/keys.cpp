/*
 * Translates a key script into the list of keys it stands for. Ordinary characters become
 * themselves, and names in angle brackets are looked up in a table built on first use. A malformed
 * script raises ScriptError, so no partial list is returned.
 */
#include "framework/platform/keys.h"

#include <cctype>
#include <map>

namespace tessera {

namespace {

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
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Key> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Line breaks only lay out the script; pressing Enter has to be written as <ENTER>.
    if (c == '\n' || c == '\r') continue;
    if (c != '<') {
      out.push_back(Key::ch(c));
      continue;
    }
    // A doubled < is one literal <. This is tested before the search for a closing bracket, which
    // would otherwise take it for the start of a name.
    if (i + 1 < text.size() && text[i + 1] == '<') {
      out.push_back(Key::ch('<'));
      ++i;
      continue;
    }
    std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos)
      throw ScriptError{"key script: '<' without '>' at offset " + std::to_string(i)};
    std::string name(text.substr(i + 1, close - i - 1));
    // The table holds upper-case names, so <esc> and <ESC> are the same key.
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto it = named_keys().find(name);
    if (it == named_keys().end()) throw ScriptError{"key script: unknown key <" + name + ">"};
    out.push_back(it->second);
    // The loop's own step then moves past the closing bracket.
    i = close;
  }
  return out;
}

}  // namespace tessera

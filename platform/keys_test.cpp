// The terminal's key table: what curses delivers, as the old machine's keys.

#include <gtest/gtest.h>

#include <ncursesw/ncurses.h>

#include <optional>

#include "platform/keys.h"

namespace tessera {
namespace {

// One row of the table: the two arguments of key_from_terminal and the expected result, nullopt
// for a key that has no form. `what` also becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct TerminalKeyCase {
  const char* what;
  bool is_key_code;
  std::uint32_t code;
  std::optional<Key> key;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TerminalKeyCase; without it a failure would print the raw bytes of the struct.
void PrintTo(const TerminalKeyCase& c, std::ostream* os) { *os << c.what; }

class TerminalKeys : public ::testing::TestWithParam<TerminalKeyCase> {};

// Compares whole optionals, so an unexpected key fails a nullopt row just as a missing key fails
// the others.
TEST_P(TerminalKeys, AsTheOldMachinesKey) {
  const TerminalKeyCase& c = GetParam();
  EXPECT_EQ(key_from_terminal(c.is_key_code, c.code), c.key);
}

constexpr std::uint32_t code(int curses_key) { return static_cast<std::uint32_t>(curses_key); }

// F1 and F10 are spelled as scans 59 and 68 rather than through keys::function, so that a wrong
// offset there shows. They are also the two ends of the range test in key_from_terminal, and F13
// falls in the gap between F12 and F25.
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalKeys,
    ::testing::Values(
        TerminalKeyCase{"Up", true, code(KEY_UP), keys::kUp},
        TerminalKeyCase{"Down", true, code(KEY_DOWN), keys::kDown},
        TerminalKeyCase{"Left", true, code(KEY_LEFT), keys::kLeft},
        TerminalKeyCase{"Right", true, code(KEY_RIGHT), keys::kRight},
        TerminalKeyCase{"Home", true, code(KEY_HOME), keys::kHome},
        TerminalKeyCase{"End", true, code(KEY_END), keys::kEnd},
        TerminalKeyCase{"PgUp", true, code(KEY_PPAGE), keys::kPgUp},
        TerminalKeyCase{"PgDn", true, code(KEY_NPAGE), keys::kPgDn},
        TerminalKeyCase{"Ins", true, code(KEY_IC), keys::kIns},
        TerminalKeyCase{"Del", true, code(KEY_DC), keys::kDel},
        TerminalKeyCase{"BackspaceKey", true, code(KEY_BACKSPACE), keys::kBackspace},
        TerminalKeyCase{"KeypadEnter", true, code(KEY_ENTER), keys::kEnter},
        TerminalKeyCase{"Print", true, code(KEY_PRINT), keys::kPrtSc},
        TerminalKeyCase{"F1", true, code(KEY_F(1)), Key::ext(59)},
        TerminalKeyCase{"F10", true, code(KEY_F(10)), Key::ext(68)},
        TerminalKeyCase{"F11", true, code(KEY_F(11)), keys::kF11},
        TerminalKeyCase{"F12", true, code(KEY_F(12)), keys::kF12},
        TerminalKeyCase{"CtrlF1", true, code(KEY_F(25)), keys::kCtrlF1},
        TerminalKeyCase{"F13HasNoForm", true, code(KEY_F(13)), std::nullopt},
        TerminalKeyCase{"MouseHasNoForm", true, code(KEY_MOUSE), std::nullopt},
        TerminalKeyCase{"LineFeed", false, '\n', keys::kEnter},
        TerminalKeyCase{"Return", false, '\r', keys::kEnter},
        TerminalKeyCase{"Delete127", false, 127, keys::kBackspace},
        TerminalKeyCase{"CtrlH", false, 8, keys::kBackspace},
        TerminalKeyCase{"Letter", false, 'a', Key::ch('a')},
        TerminalKeyCase{"Escape", false, 27, keys::kEsc},
        TerminalKeyCase{"UmlautAsCodePage437", false, U'\u00E4', Key::ch(0x84)},
        TerminalKeyCase{"ArrowAsCodePage437", false, U'\u2191', Key::ch(0x18)},
        TerminalKeyCase{"NoCodePage437Form", false, U'\u20AC', std::nullopt}),
    [](const ::testing::TestParamInfo<TerminalKeyCase>& i) { return std::string(i.param.what); });

}  // namespace
}  // namespace tessera

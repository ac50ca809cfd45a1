#include "shell/screen.h"

#include <gtest/gtest.h>

#include <csignal>

#include "shell/keyboard.h"
#include "platform/headless.h"

namespace tessera {
namespace {

std::string trimmed(const Screen& s, int r) {
  std::string t = s.row_text(r);
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

TEST(Screen, Row24ScrollsRows1To24AndRow25Stays) {
  Screen s;
  s.locate(1, 1);
  s.print("TOP");
  s.locate(25, 1);
  s.print("STATUS");
  s.locate(24, 1);
  s.print_line("LAST");
  EXPECT_EQ(trimmed(s, 23), "LAST");
  EXPECT_EQ(trimmed(s, 1), "");
  EXPECT_EQ(trimmed(s, 25), "STATUS");
  EXPECT_EQ(s.row(), 24);
  // Text on row 25 never scrolls, even when it reaches column 80.
  s.locate(25, 75);
  s.print("ABCDEFGHIJ");
  EXPECT_EQ(trimmed(s, 23), "LAST");
  EXPECT_EQ(trimmed(s, 25).substr(74), "ABCDEF");
}

TEST(Screen, WrapAtColumn80AndZones) {
  Screen s;
  s.print(std::string(80, 'A'));
  s.print_line();  // a line end right after column 80 ends that one row only
  s.print("B");
  EXPECT_EQ(s.row(), 2);
  s.locate(3, 1);
  s.print(std::string(85, 'C'));
  EXPECT_EQ(trimmed(s, 4), "CCCCC");
  s.locate(5, 1);
  s.print("SAMPLE NO.: ");
  s.next_zone();
  EXPECT_EQ(s.column(), 15);
  s.locate(5, 60);
  s.next_zone();
  EXPECT_EQ(s.column(), 71);
  s.next_zone();
  EXPECT_EQ(s.row(), 6);
  EXPECT_EQ(s.column(), 1);
}

TEST(Keyboard, CapsLockLineInputAndYesNo) {
  Screen s;
  HeadlessConsole c(parse_key_script("abc<BKSP>d<ENTER>y<CAPSLOCK>yxN<CAPSLOCK>s"));
  Keyboard kb(c, s);
  EXPECT_EQ(read_line(kb, "Name"), "ABD");
  EXPECT_EQ(trimmed(s, 1), "Name? ABD");
  EXPECT_TRUE(kb.yes_no());   // Caps Lock is on: the y key gives "Y"
  EXPECT_FALSE(kb.yes_no());  // Caps Lock off: "y" and "x" are ignored, "N" answers
  EXPECT_EQ(kb.wait(), Key::ch('S'));
}

TEST(Keyboard, NumberAnswers) {
  Screen s;
  HeadlessConsole c(parse_key_script("12X<ENTER>-.5<ENTER><ENTER>1E3<ENTER>"));
  Keyboard kb(c, s);
  EXPECT_EQ(read_number(kb, "N"), -0.5f);  // "12X" is asked again
  EXPECT_EQ(trimmed(s, 2), "?Redo from start");
  EXPECT_EQ(read_number(kb, "N"), 0.0f);
  EXPECT_EQ(read_number(kb, "N=", PromptForm::kExact), 1000.0f);
  EXPECT_EQ(trimmed(s, 5), "N=1E3");
  EXPECT_FALSE(parse_number("1E50"));
  EXPECT_FALSE(parse_number("."));
  EXPECT_EQ(parse_number(" 2.5D1 "), 25.0f);
}

TEST(KeyScript, NamedKeysAndLiterals) {
  std::vector<Key> k = parse_key_script("a<<b\n<ENTER><esc><F12><UP><CTRL-F1>");
  std::vector<Key> want = {Key::ch('a'), Key::ch('<'), Key::ch('b'), keys::kEnter,
                           keys::kEsc,   keys::kF12,   keys::kUp,    keys::kCtrlF1};
  EXPECT_EQ(k, want);
  EXPECT_THROW(parse_key_script("<NOPE>"), ScriptError);
  EXPECT_THROW(parse_key_script("<ENTER"), ScriptError);
}

TEST(KeyScript, ALeadingByteOrderMarkIsNoKey) {
  const std::vector<Key> ry = {Key::ch('R'), Key::ch('Y')};
  EXPECT_EQ(parse_key_script("\xEF\xBB\xBFRY"), ry);
  EXPECT_EQ(parse_key_script("\xEF\xBB\xBF"), std::vector<Key>{});
  // Anywhere else the three bytes are keys as typed.
  EXPECT_EQ(parse_key_script("R\xEF\xBB\xBF").size(), 4u);
  EXPECT_EQ(parse_key_script("\xEF\xBBRY").size(), 4u);
}

// A <CTRL-C> waiting when a computation starts catching it is the
// computation's; met by a key wait it ends the program as the interrupt
// signal does.
TEST(KeyScript, CtrlCStopsACatchingComputationAndEndsTheProgramElsewhere) {
  Cells cells{};
  HeadlessConsole c(parse_key_script("<CTRL-C>a<CTRL-C>"));
  c.catch_interrupt(true);
  EXPECT_TRUE(c.interrupted().load());
  c.catch_interrupt(false);
  EXPECT_FALSE(c.interrupted().load());
  c.catch_interrupt(true);  // "a" is not Ctrl+C: it stays for the next wait
  EXPECT_FALSE(c.interrupted().load());
  c.catch_interrupt(false);
  EXPECT_EQ(c.wait_key(cells, {}), Key::ch('a'));
  EXPECT_EXIT(c.wait_key(cells, {}), ::testing::KilledBySignal(SIGINT), "");
}

// With no key left, a computation that starts catching Ctrl+C is stopped at
// once: nothing could stop it later.
TEST(KeyScript, AnExhaustedScriptStopsACatchingComputation) {
  HeadlessConsole c(parse_key_script("a"));
  c.catch_interrupt(true);
  EXPECT_FALSE(c.interrupted().load());  // "a" is still to come
  c.catch_interrupt(false);
  Cells cells{};
  c.wait_key(cells, {});
  c.catch_interrupt(true);
  EXPECT_TRUE(c.interrupted().load());
  c.catch_interrupt(false);
  EXPECT_FALSE(c.interrupted().load());
}

}  // namespace
}  // namespace tessera

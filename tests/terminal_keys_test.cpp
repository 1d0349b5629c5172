// The terminal backend's key decoding: what ncurses hands over, and the key
// events the programs receive.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_backend_keys.h"

#ifndef NCURSES_WIDECHAR
// ncurses looks at this macro while its header is read, to declare the wide-character functions,
// so it must come before the include. The guard keeps a value the build has already set.
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace lv {
namespace {

using Kind = DecodedInput::Kind;

// One input and the event expected from it. The defaults let rows for the mouse, a resize or
// nothing stop after the kind.
struct KeyCase {
  const char* what;
  CursesInput in;
  Kind kind;
  uint16_t code = 0;
  bool extended = false;
};

// The leading true marks the number as a curses key code and not a character. The name is needed
// for keys that have no KEY_ constant.
CursesInput function_key(int code, std::string_view name = {}) {
  return {true, code, name};
}
// The leading false keeps a character apart from a key code of the same number.
CursesInput character(char32_t c) {
  return {false, static_cast<int>(c), {}};
}

// Puts kind, code and extended flag into one string, so that a single comparison checks all three
// and a failure is readable. Up gives "key 72 ext" and the letter H "key 72". The code is left out
// for other kinds, where it has no meaning.
std::string describe(const DecodedInput& d) {
  switch (d.kind) {
    case Kind::nothing:
      return "nothing";
    case Kind::mouse:
      return "mouse";
    case Kind::resize:
      return "resize";
    case Kind::key:
      break;
  }
  return "key " + std::to_string(d.key.code) + (d.key.extended ? " ext" : "");
}

// utf8 tells the decoder whether the locale is UTF-8. A mismatch is reported with the case's label
// and the loop goes on to the next one.
void expect_decoded(const std::vector<KeyCase>& cases, bool utf8) {
  for (const KeyCase& c : cases) {
    const DecodedInput want{c.kind, {c.code, c.extended}};
    EXPECT_EQ(describe(decode_input(c.in, utf8)), describe(want)) << c.what;
  }
}

TEST(TerminalKeys, NamedKeysGiveTheirPcCodes) {
  // Cursor and editing keys give the PC scan code with the extended flag. Enter and Backspace give
  // plain control codes, 13 and 8, the same as when they arrive as characters.
  expect_decoded(
      {
          {"Up", function_key(KEY_UP), Kind::key, 72, true},
          {"Down", function_key(KEY_DOWN), Kind::key, 80, true},
          {"Left", function_key(KEY_LEFT), Kind::key, 75, true},
          {"Right", function_key(KEY_RIGHT), Kind::key, 77, true},
          {"Home", function_key(KEY_HOME), Kind::key, 71, true},
          {"End", function_key(KEY_END), Kind::key, 79, true},
          {"Page Up", function_key(KEY_PPAGE), Kind::key, 73, true},
          {"Page Down", function_key(KEY_NPAGE), Kind::key, 81, true},
          {"Insert", function_key(KEY_IC), Kind::key, 82, true},
          {"Delete", function_key(KEY_DC), Kind::key, 83, true},
          {"Shift+Tab", function_key(KEY_BTAB), Kind::key, 15, true},
          {"keypad Enter", function_key(KEY_ENTER), Kind::key, 13, false},
          {"Backspace key", function_key(KEY_BACKSPACE), Kind::key, 8, false},
          {"mouse", function_key(KEY_MOUSE), Kind::mouse},
          {"resize", function_key(KEY_RESIZE), Kind::resize},
      },
      true);
}

// Keys without a name of their own are the PC's extended keys: F7 is 65, the
// code of "A", where a routine compares codes only.
TEST(TerminalKeys, FunctionKeysAndCombinationsGiveThePcScanCodes) {
  // ncurses counts modified function keys on in twelves: 13 to 24 with Shift, 25 to 36 with Ctrl,
  // 37 to 48 with both, 49 to 60 with Alt. So KEY_F(34) is Ctrl+F10, as 34 - 24 = 10. F11 and F12
  // do not follow on from F10 in the PC's codes: 68 is followed by 133. Keys numbered above
  // KEY_MAX are known by their terminfo name, such as kLFT5 for Ctrl+Left. A key without a PC code
  // is still a key event, extended with code 0.
  expect_decoded(
      {
          {"F1", function_key(KEY_F(1)), Kind::key, 59, true},
          {"F5", function_key(KEY_F(5)), Kind::key, 63, true},
          {"F7", function_key(KEY_F(7)), Kind::key, 65, true},
          {"F10", function_key(KEY_F(10)), Kind::key, 68, true},
          {"F11", function_key(KEY_F(11)), Kind::key, 133, true},
          {"F12", function_key(KEY_F(12)), Kind::key, 134, true},
          {"Shift+F1", function_key(KEY_F(13)), Kind::key, 84, true},
          {"Shift+F12", function_key(KEY_F(24)), Kind::key, 136, true},
          {"Ctrl+F10", function_key(KEY_F(34)), Kind::key, 103, true},
          {"Alt+F1", function_key(KEY_F(49)), Kind::key, 104, true},
          {"Alt+F11", function_key(KEY_F(59)), Kind::key, 139, true},
          {"Ctrl+Shift+F1: no PC code", function_key(KEY_F(37)), Kind::key, 0, true},
          {"Shift+Left", function_key(KEY_SLEFT), Kind::key, 75, true},
          {"Shift+Up", function_key(KEY_SR), Kind::key, 72, true},
          {"Shift+Delete", function_key(KEY_SDC), Kind::key, 83, true},
          {"Ctrl+Left", function_key(KEY_MAX + 40, "kLFT5"), Kind::key, 115, true},
          {"Ctrl+End", function_key(KEY_MAX + 43, "kEND5"), Kind::key, 117, true},
          {"Alt+Up", function_key(KEY_MAX + 44, "kUP3"), Kind::key, 152, true},
          {"a key the PC has not", function_key(KEY_SUSPEND), Kind::key, 0, true},
      },
      true);
}

TEST(TerminalKeys, KeypadInApplicationModeGivesThePrintedCharacters) {
  // These results are plain characters, not extended keys: keypad 7 must give "7" and not Home.
  // The first five cases come as curses key codes; the loop adds one for each entry of the
  // sequence table.
  std::vector<KeyCase> cases = {
      {"keypad 7 as terminfo's ka1", function_key(KEY_A1), Kind::key, '7', false},
      {"keypad 9 as ka3", function_key(KEY_A3), Kind::key, '9', false},
      {"keypad 5 as kb2", function_key(KEY_B2), Kind::key, '5', false},
      {"keypad 1 as kc1", function_key(KEY_C1), Kind::key, '1', false},
      {"keypad 3 as kc3", function_key(KEY_C3), Kind::key, '3', false},
  };
  std::string printed;
  for (const KeypadSequence& k : keypad_sequences()) {
    const std::string seq = k.seq;
    // Stops the test if a sequence lacks its two-byte prefix, since the text built below takes
    // what follows it.
    ASSERT_EQ(seq.substr(0, 2), "\033O");
    // The key code is the base plus the character printed, so base + 42 must decode to 42, the
    // "*".
    cases.push_back({k.seq, function_key(kKeypadCodeBase + k.printed), Kind::key,
                     static_cast<uint16_t>(k.printed), false});
    // Adds the final letter and its character: Escape, O, j printing "*" adds "j* ".
    printed += seq.substr(2) + k.printed + " ";
  }
  // Pins the whole table, its order included, so an entry lost, added or altered fails here.
  EXPECT_EQ(printed, "j* k+ l, m- n. o/ p0 q1 r2 s3 t4 u5 v6 w7 x8 y9 X= ");
  expect_decoded(cases, true);
}

TEST(TerminalKeys, CharactersControlsAndCombinations) {
  // Both CR and LF give 13, and both DEL (127) and Ctrl+H give 8, so programs see one code for
  // Enter and one for Backspace. The zero of Ctrl+Space gives no event at all. "H" has the same
  // number as Up, 72, and is told apart only by the extended flag.
  expect_decoded(
      {
          {"Escape alone", character(27), Kind::key, 27, false},
          {"Enter (CR)", character(13), Kind::key, 13, false},
          {"Ctrl+J (LF)", character(10), Kind::key, 13, false},
          {"Backspace (DEL)", character(127), Kind::key, 8, false},
          {"Ctrl+H", character(8), Kind::key, 8, false},
          {"Tab", character(9), Kind::key, 9, false},
          {"Ctrl+A", character(1), Kind::key, 1, false},
          {"Ctrl+C", character(3), Kind::key, 3, false},
          {"Ctrl+Space", character(0), Kind::nothing},
          {"space", character(' '), Kind::key, 32, false},
          // Alt+a comes as Escape then a: two inputs, each decoded alone.
          {"Alt+a, its Escape", character(27), Kind::key, 27, false},
          {"Alt+a, its letter", character('a'), Kind::key, 97, false},
          {"capital H is not Up", character('H'), Kind::key, 72, false},
          {"*", character('*'), Kind::key, 42, false},
      },
      true);
}

TEST(TerminalKeys, AzertyLettersArriveAsCp850) {
  // The expected codes are CP850 bytes, not Unicode: é comes in as 233 and goes out as 130. A
  // character that CP850 lacks gives no event.
  const std::vector<KeyCase> azerty = {
      {"é", character(U'é'), Kind::key, 130, false},
      {"è", character(U'è'), Kind::key, 138, false},
      {"à", character(U'à'), Kind::key, 133, false},
      {"ç", character(U'ç'), Kind::key, 135, false},
      {"ù", character(U'ù'), Kind::key, 151, false},
      {"²", character(U'²'), Kind::key, 253, false},
      {"µ", character(U'µ'), Kind::key, 230, false},
      {"§", character(U'§'), Kind::key, 245, false},
      {"€ (not in CP850)", character(U'€'), Kind::nothing},
  };
  expect_decoded(azerty, true);
  // The same inputs again with the UTF-8 flag off: every one must now be ignored, even those CP850
  // has.
  for (const KeyCase& c : azerty)
    EXPECT_EQ(decode_input(c.in, false).kind, Kind::nothing)
        << c.what << ": no letter beyond ASCII without a UTF-8 locale";
}

// Without a UTF-8 locale the bytes of a character arrive one by one; each byte
// string gives the characters gathered from it, in order.
TEST(TerminalKeys, BytesWithoutUtf8LocaleAreGatheredIntoCharacters) {
  struct Case {
    const char* what;
    std::string bytes;
    std::u32string out;
  };
  // An error costs only the bytes it touches: in E2 82 C3 A9 the first two wait for a third, C3
  // starts a new character and drops them, and A9 completes é.
  const std::vector<Case> cases = {
      {"é then è", "\xC3\xA9\xC3\xA8", U"éè"},
      {"a three-byte character", "\xE2\x82\xAC", U"€"},
      {"a four-byte character", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a stray continuation byte is dropped", "\xA9\xC3\xA9", U"é"},
      {"a new start drops the unfinished one", "\xE2\x82\xC3\xA9", U"é"},
      {"a byte that starts nothing is dropped", "\xFF\xC3\xA7", U"ç"},
  };
  for (const Case& c : cases) {
    // Holds the bytes of an unfinished character from one call to the next, so each case needs its
    // own.
    std::string pending;
    std::u32string out;
    // The cast matters where char is signed: 0xC3 would otherwise be negative. Calls that complete
    // no character return nothing and add nothing.
    for (char b : c.bytes)
      if (const auto ch = gather_utf8(pending, static_cast<uint8_t>(b))) out += *ch;
    EXPECT_EQ(out, c.out) << c.what;
    // Each case ends on a complete character, so a byte left over here would spoil the next one
    // typed.
    EXPECT_TRUE(pending.empty()) << c.what;
  }
}

TEST(TerminalKeys, MouseEventsBecomeClicksOldestFirst) {
  struct MouseCase {
    const char* what;
    std::vector<MouseReport> newest_first;
    std::vector<std::string> clicks;
  };
  // Writes clicks as text to compare whole lists at once. A click with neither button would show
  // as "none" and fail.
  auto show = [](const std::vector<Click>& clicks) {
    std::vector<std::string> out;
    for (const Click& c : clicks)
      out.push_back(std::string(c.left    ? "left "
                                : c.right ? "right "
                                          : "none ") +
                    std::to_string(c.row) + "," + std::to_string(c.col));
    return out;
  };
  // Reports count rows and columns from 0 and clicks from 1, so {8, 25} becomes 9,26. The last
  // cell, {24, 79}, gives 25,80, while row 25 or column 80 is already outside and dropped. A
  // release gives no click, which keeps a press and its release from counting twice.
  const std::vector<MouseCase> cases = {
      {"a left press", {{8, 25, BUTTON1_PRESSED}}, {"left 9,26"}},
      {"a press and its release read together",
       {{8, 25, BUTTON1_RELEASED}, {8, 25, BUTTON1_PRESSED}},
       {"left 9,26"}},
      {"a right press", {{0, 0, BUTTON3_PRESSED}}, {"right 1,1"}},
      {"both buttons: a left click", {{4, 4, BUTTON1_PRESSED | BUTTON3_PRESSED}}, {"left 5,5"}},
      {"a clicked event", {{24, 79, BUTTON1_CLICKED}}, {"left 25,80"}},
      {"a release alone", {{3, 3, BUTTON1_RELEASED}}, {}},
      {"outside 80 x 25", {{25, 10, BUTTON1_PRESSED}, {2, 80, BUTTON1_PRESSED}}, {}},
      {"two presses, oldest first",
       {{2, 2, BUTTON1_PRESSED}, {1, 1, BUTTON3_PRESSED}},
       {"right 2,2", "left 3,3"}},
  };
  for (const MouseCase& c : cases) EXPECT_EQ(show(clicks_of(c.newest_first)), c.clicks) << c.what;
}

}  // namespace
}  // namespace lv

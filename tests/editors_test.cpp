// The paragraph editors on the scripted console: moves and range rules, edits,
// the length limit, mouse on the text and on the legend, what they draw.
#include "text/editors.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/mouse.h"
#include "platform/cp850.h"
#include "platform/scripted_backend.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using Script = std::function<void(ScriptedBackend&)>;

// Selects the editor that run_editor calls, so one table of cases can hold both.
enum class Which { cursor, space };

struct Outcome {
  int key = 0;
  std::string text;
  int beeps = 0;
};

// The text comes in by value and the editor changes that copy in place, so the caller's string
// stays as it was and the edited one comes back in the Outcome. max_length reaches only the space
// editor, as cursor_editor takes no limit.
Outcome run_editor(test::Rig& rig, Which which, std::string text, int top, int bottom,
                   std::size_t max_length = 357) {
  // The editor must finish before the Outcome is built, since text and the beep count are read
  // from what it leaves behind.
  const int key = which == Which::cursor ? cursor_editor(rig.ui, text, top, bottom)
                                         : space_editor(rig.ui, text, 80, top, bottom, max_length);
  return {key, text, rig.con.beeps};
}

// Repeats a to z, so the result holds neither blanks nor capitals: entry has no trailing blanks to
// trim, and the space editor finds no blank it could delete.
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

constexpr uint16_t kEnter = 13, kEscape = 27, kBackspace = 8;
// These codes go through ext(), not key(). As plain characters the same numbers are capitals, 72
// being 'H' and 83 'S'. The space editor obeys those capitals as moves and deletions, which the
// key('H') and key('S') cases rely on, while the cursor editor types them as text.
constexpr uint16_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                   kPageUp = 73, kPageDown = 81, kInsert = 82, kDelete = 83;

TEST(Editors, KeysMovesAndEdits) {
  struct Case {
    const char* name;
    Which which;
    std::string text;
    Script script;
    // Expected text in CP850 bytes, hence the _cp suffix on accented literals; a plain literal
    // will do for ASCII.
    std::string result;
    int beeps;
  };
  // Fills row 9 and 20 columns of row 10, so vertical moves have somewhere to go. Offset 79 is
  // column 80 of row 9 and offset 80 is column 1 of row 10: Down then Left inserts at 79, and Down
  // then Backspace removes the character at 79.
  const std::string hundred = letters(100);
  const Case cases[] = {
      // Moves, seen through where the next character goes.
      {"Right past the end stays after the text", Which::cursor, "abc",
       [](auto& s) { s.ext(kRight).ext(kRight).ext(kRight).ext(kRight).ext(kRight).type("x"); },
       "abcx", 0},
      {"Page Down on a short text goes after it", Which::cursor, "abc",
       [](auto& s) { s.ext(kPageDown).type("x"); }, "abcx", 0},
      {"End on a short text goes after it", Which::cursor, "abc",
       [](auto& s) { s.ext(kEnd).type("x"); }, "abcx", 0},
      {"Page Up and Home go to the start", Which::cursor, "abc",
       [](auto& s) { s.ext(kEnd).ext(kPageUp).type("x").ext(kEnd).ext(kHome).type("y"); }, "yxabc",
       0},
      {"Left at the very start beeps", Which::cursor, "abc",
       [](auto& s) { s.ext(kLeft).type("x"); }, "xabc", 1},
      {"Up on the top row beeps", Which::cursor, "abc",
       [](auto& s) { s.ext(kRight).ext(kUp).type("x"); }, "axbc", 1},
      {"Left from column 1 goes to column 80 of the row above", Which::cursor, hundred,
       [](auto& s) { s.ext(kDown).ext(kLeft).type("-"); },
       hundred.substr(0, 79) + "-" + hundred.substr(79), 0},
      {"Down then Up", Which::cursor, hundred,
       [](auto& s) { s.ext(kDown).ext(kRight).ext(kUp).type("-"); },
       hundred.substr(0, 1) + "-" + hundred.substr(1), 0},
      // Edits of the cursor editor.
      {"Backspace at the first position does nothing", Which::cursor, "abc",
       [](auto& s) { s.key(kBackspace); }, "abc", 0},
      {"Backspace deletes before the cursor", Which::cursor, "abc",
       [](auto& s) { s.ext(kEnd).key(kBackspace).key(kBackspace); }, "a", 0},
      {"Backspace from column 1 joins the rows", Which::cursor, hundred,
       [](auto& s) { s.ext(kDown).key(kBackspace).type("-"); },
       hundred.substr(0, 79) + "-" + hundred.substr(80), 0},
      {"Delete at the cursor", Which::cursor, "abc", [](auto& s) { s.ext(kDelete); }, "bc", 0},
      {"Overwrite after Insert", Which::cursor, "abc",
       [](auto& s) { s.ext(kInsert).type("XY").ext(kEnd).type("Z"); }, "XYcZ", 0},
      {"capitals are typed in the cursor editor", Which::cursor, "abc",
       [](auto& s) { s.type("H"); }, "Habc", 0},
      {"accented letters are typed", Which::cursor, "", [](auto& s) { s.type("été"); }, "été"_cp,
       0},
      // Capitals that a text in small letters may need back ("À midi", "Île").
      {"accented capitals are typed", Which::cursor, "", [](auto& s) { s.type("ÀÎÔÈÉÇ"); },
       "ÀÎÔÈÉÇ"_cp, 0},
      {"trailing blanks are removed on entry", Which::cursor, "ab   ",
       [](auto& s) { s.ext(kEnd).type("c"); }, "abc", 0},
      // The space editor.
      {"space inserts a blank", Which::space, "abc",
       [](auto& s) { s.ext(kRight).key(' ').ext(kRight).key(' '); }, "a b c", 0},
      {"letters are not typed", Which::space, "abc", [](auto& s) { s.type("xyz"); }, "abc", 0},
      {"Backspace after a letter beeps", Which::space, "abc",
       [](auto& s) { s.ext(kRight).key(kBackspace); }, "abc", 1},
      {"Backspace after a blank removes it", Which::space, "a bc",
       [](auto& s) { s.ext(kRight).ext(kRight).key(kBackspace); }, "abc", 0},
      {"Backspace at the first position does not beep", Which::space, "abc",
       [](auto& s) { s.key(kBackspace); }, "abc", 0},
      {"Delete on a letter beeps", Which::space, "abc", [](auto& s) { s.ext(kDelete); }, "abc", 1},
      {"Delete on a blank removes it", Which::space, "a bc",
       [](auto& s) { s.ext(kRight).ext(kDelete); }, "abc", 0},
      {"capital S deletes a blank", Which::space, "a bc", [](auto& s) { s.key('M').key('S'); },
       "abc", 0},
      {"Insert does nothing", Which::space, "abc",
       [](auto& s) { s.ext(kInsert).key('R').key(' '); }, " abc", 0},
      {"capital H moves up", Which::space, hundred, [](auto& s) { s.key('P').key('H').key(' '); },
       " " + hundred, 0},
      {"small h is ignored", Which::space, hundred, [](auto& s) { s.key('P').key('h').key(' '); },
       hundred.substr(0, 80) + " " + hundred.substr(80), 0},
      {"capitals K, G, O, I, Q move", Which::space, hundred,
       [](auto& s) {
         s.key('O').key(' ').key('I').key('K').key('G').key(' ').key('Q').key('K').key(' ');
       },
       " " + hundred.substr(0, 79) + " " + hundred.substr(79, 20) + " " + hundred.substr(99), 1},
  };
  for (const Case& c : cases) {
    // A new rig for each case keeps unread keys and beeps from reaching the next one.
    test::Rig rig;
    c.script(rig.sb);
    // The case scripts don't end the editor themselves; without this Enter it would read past the
    // script and throw ScriptExhausted.
    rig.sb.key(kEnter);
    const Outcome r = run_editor(rig, c.which, c.text, 9, 14);
    EXPECT_EQ(r.key, kEnter) << c.name;
    // Both sides are converted so that a failure prints accented letters as UTF-8.
    EXPECT_EQ(cp850::to_utf8(r.text), cp850::to_utf8(c.result)) << c.name;
    EXPECT_EQ(r.beeps, c.beeps) << c.name;
  }
}

// On the bottom row the cursor can't follow the text to its end, and the two editors stop it at
// different columns.
TEST(Editors, BottomRowKeepsTheCursorLeft) {
  // Rows 9 to 11 hold 240 cells; a text of 239 characters ends on row 11.
  const std::string text = letters(239);
  {
    test::Rig rig;
    rig.sb.ext(kPageDown).type("-").key(kEnter);
    const Outcome r = run_editor(rig, Which::cursor, text, 9, 11);
    // Row 11 starts at offset 160, so 197 is column 38, well before the end of the text at column
    // 79.
    EXPECT_EQ(r.text, text.substr(0, 197) + "-" + text.substr(197));
  }
  {
    test::Rig rig;
    rig.sb.ext(kPageDown).key(' ').key(kEnter);
    const Outcome r = run_editor(rig, Which::space, text, 9, 11);
    // The space editor goes further right: 237 is 160 + 77, column 78.
    EXPECT_EQ(r.text, text.substr(0, 237) + " " + text.substr(237));
  }
}

TEST(Editors, EscapeEndsAndTheTextIsKeptAcrossCalls) {
  test::Rig rig;
  std::string text = "ab cd ";
  // The trailing blank of "ab cd " goes on entry, then the new blank goes in at offset 1. Escape
  // does not undo it; only the returned key differs from Enter.
  rig.sb.ext(kRight).key(' ').key(kEscape);
  EXPECT_EQ(space_editor(rig.ui, text, 80, 9, 14), kEscape);
  EXPECT_EQ(text, "a b cd");
  EXPECT_EQ(rig.con.screen().win_top, 1);
  EXPECT_EQ(rig.con.screen().win_bottom, 24);
  EXPECT_FALSE(rig.con.screen().cursor_visible);
  rig.sb.ext(kEnd).key(' ').key(kEnter);
  EXPECT_EQ(space_editor(rig.ui, text, 80, 9, 14), kEnter);
  // A blank typed at the end survives the return, because trimming happens on entry. Another call
  // would remove it.
  EXPECT_EQ(text, "a b cd ");
}

TEST(Editors, CursorEditorRefusesThe358thCharacter) {
  test::Rig rig;
  const std::string text = letters(357);
  std::string edited = text;
  rig.sb.ext(kEnd).type("x");
  // The message waits for a key: the script ends there.
  EXPECT_THROW(cursor_editor(rig.ui, edited, 9, 14), ScriptExhausted);
  // The editor works on the caller's string, so this also shows that the refused character never
  // got in before the exception.
  EXPECT_EQ(edited, text);
  EXPECT_EQ(rig.con.beeps, 1);
  EXPECT_EQ(rig.find_on_row(23, "Tu as tapé trop de caractères !"), 25);
  EXPECT_EQ(rig.fg_at(23, 25), 12);

  // A key then brings the legend back and the editor goes on.
  test::Rig again;
  std::string short_one = letters(356);
  // The x brings the text to 357 and is accepted; the y is refused and opens the message. The
  // first Enter only closes that message, the second ends the editor.
  again.sb.ext(kPageDown).type("xy").key(kEnter).key(kEnter);
  EXPECT_EQ(cursor_editor(again.ui, short_one, 9, 14), kEnter);
  EXPECT_EQ(short_one, letters(356) + "x");
  EXPECT_EQ(again.find_on_row(23, "Ret.Arr"), 7);
}

// Two different limits show that the argument decides, not a fixed 357.
TEST(Editors, SpaceEditorLimitIsItsMaximumLength) {
  for (const std::size_t max_length : {std::size_t{357}, std::size_t{400}}) {
    test::Rig rig;
    // The first blank fills the last free place and the second is refused. One Enter is enough, so
    // here the refusal is just a beep, with no message waiting for a key.
    rig.sb.key(' ').key(' ').key(kEnter);
    const Outcome r = run_editor(rig, Which::space, letters(max_length - 1), 9, 14, max_length);
    EXPECT_EQ(r.text, " " + letters(max_length - 1)) << max_length;
    EXPECT_EQ(r.beeps, 1) << max_length;
  }
}

TEST(Editors, MessagesLegendsAndWindow) {
  const Palette p;
  {
    test::Rig rig;
    // A marker in columns 1 and 2, left of where either legend starts, so it disappears only if
    // the whole row is blanked.
    rig.con.locate(23, 1);
    rig.con.print("ZZ");
    rig.sb.key(kEnter);
    const Outcome r = run_editor(rig, Which::cursor, letters(100), 9, 14);
    EXPECT_EQ(r.key, kEnter);
    EXPECT_EQ(rig.text_at(23, 1, 2), "  ");  // rows 22 and 23 were blanked
    EXPECT_EQ(rig.find_on_row(22,
                              "Avec les flèches, déplace le curseur là où tu veux faire tes "
                              "modifications."),
              3);
    EXPECT_EQ(rig.fg_at(22, 3), p.light_green);
    EXPECT_EQ(rig.text_at(23, 7, 67),
              "Ret.Arr   Suppr   Inser   Origine   Fin   ↑ ↓ ← →     ◄─┘ = valider");
    EXPECT_EQ(rig.fg_at(23, 7), p.grey);
    EXPECT_EQ(rig.bg_at(23, 7), p.black);
    // The window of rows 8 to 14 is grey; the text starts at row 9.
    EXPECT_EQ(rig.bg_at(8, 1), p.grey);
    EXPECT_EQ(rig.bg_at(14, 80), p.grey);
    EXPECT_EQ(rig.bg_at(7, 1), p.black);
    EXPECT_EQ(rig.bg_at(15, 1), p.black);
    EXPECT_EQ(rig.text_at(9, 1, 80), letters(80));
    EXPECT_EQ(rig.text_at(10, 1, 20), letters(100).substr(80));
    EXPECT_EQ(rig.fg_at(9, 1), p.black);
  }
  {
    test::Rig rig;
    rig.con.locate(23, 1);
    rig.con.print("ZZ");
    rig.sb.key(kEnter);
    run_editor(rig, Which::space, "abc", 13, 18);
    EXPECT_EQ(rig.text_at(23, 1, 2), "ZZ");  // not blanked first
    EXPECT_EQ(rig.find_on_row(
                  22, "Avec les flèches, déplace le curseur là où tu veux insérer un espace."),
              6);
    EXPECT_EQ(rig.text_at(23, 14, 53), "↑ ↓ ← →    Espace    Ret.Arr   Suppr    ◄─┘ = valider");
    // The grey window starts one row above the text, so top 13 colours row 12 and leaves row 11
    // black.
    EXPECT_EQ(rig.bg_at(12, 1), p.grey);
    EXPECT_EQ(rig.bg_at(11, 1), p.black);
    EXPECT_EQ(rig.text_at(13, 1, 3), "abc");
    EXPECT_EQ(rig.con.screen().cursor_start, 1);
  }
}

TEST(Editors, CursorShapeFollowsTheMode) {
  test::Rig rig;
  std::string text = "abc";
  rig.sb.key(kEnter);
  cursor_editor(rig.ui, text, 9, 14);
  EXPECT_EQ(rig.con.screen().cursor_start, 1);
  rig.sb.ext(kInsert).key(kEnter);
  cursor_editor(rig.ui, text, 9, 14);
  EXPECT_EQ(rig.con.screen().cursor_start, 0);
  EXPECT_EQ(rig.con.screen().cursor_end, 7);
}

TEST(Editors, FullAreaNeverScrolls) {
  // 480 characters fill rows 9 to 14 to their last cell.
  test::Rig rig;
  const std::string text = letters(480);
  rig.sb.key(kEnter);
  // The limit of 500 leaves room for the 480 characters. Had writing the last cell scrolled the
  // window, row 9 would show the second row of text.
  run_editor(rig, Which::space, text, 9, 14, 500);
  EXPECT_EQ(rig.text_at(9, 1, 80), text.substr(0, 80));
  EXPECT_EQ(rig.text_at(14, 1, 80), text.substr(400));
  EXPECT_EQ(rig.bg_at(8, 1), 7);
  EXPECT_EQ(rig.bg_at(15, 1), 0);
}

TEST(Editors, Mouse) {
  struct Case {
    const char* name;
    Which which;
    Script script;
    std::string result;
    int beeps;
    // Clock time the clicks must take: 0.4 s for one that hits the text or a legend item, 0.6 s
    // for the Enter item, nothing for one that hits neither. Ten clicks ending on Enter give 9 x
    // 0.4 + 0.6 = 4.2.
    double time_s;
  };
  // Clicks aim at the first or last column of many items, so a legend shifted by one column fails.
  // A click on row 9, column 3 means offset 2; row 12, column 40 lies past the six letters, so the
  // cursor goes to offset 6.
  const Case cases[] = {
      {"click on the text moves the cursor", Which::cursor,
       [](auto& s) { s.click(9, 3).type("-").click(23, 61); }, "ab-cdef", 0, 0.4 + 0.6},
      {"click past the text goes after it", Which::cursor,
       [](auto& s) { s.click(12, 40).type("-").click(23, 73); }, "abcdef-", 0, 1.0},
      {"legend Backspace, Delete, Home, End", Which::cursor,
       [](auto& s) { s.click(23, 45).click(23, 13).click(23, 33).click(23, 21).key(kEnter); },
       "bcde", 0, 1.6},
      {"legend Insert then arrows", Which::cursor,
       [](auto& s) {
         // Insert, Right twice and Left put the cursor on b in overwrite mode, so X replaces it.
         // The single beep comes from Up on the top row.
         s.click(23, 25).click(23, 55).click(23, 55).click(23, 53).type("X").click(23, 51);
         s.click(23, 49).key(kEnter);
       },
       "aXcdef", 1, 2.4},
      {"a click off the legend beeps", Which::cursor,
       [](auto& s) { s.click(23, 60).click(5, 5).click(15, 1).key(kEnter); }, "abcdef", 3, 0},
      {"space legend: arrows, Espace, Ret.Arr, Suppr", Which::space,
       [](auto& s) {
         // Right and two Espace give two blanks; Left and Ret.Arr take one away. Up on the top row
         // and Suppr on a letter make the two beeps, and the last click ends the editor.
         s.click(23, 20).click(23, 25).click(23, 30).click(23, 18).click(23, 35);
         s.click(23, 14).click(23, 16).click(23, 18).click(23, 49).click(23, 66);
       },
       "a bcdef", 2, 4.2},
      {"space legend: columns between the items beep", Which::space,
       [](auto& s) { s.click(23, 15).click(23, 31).click(23, 50).click(23, 67).key(kEnter); },
       "abcdef", 4, 0},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    mouse_reset(rig.con);
    c.script(rig.sb);
    const Outcome r = run_editor(rig, c.which, "abcdef", 9, 14);
    // No Enter is added here: each script ends with its own, typed or clicked, and a click on the
    // legend must return the same code as the key.
    EXPECT_EQ(r.key, kEnter) << c.name;
    EXPECT_EQ(r.text, c.result) << c.name;
    EXPECT_EQ(r.beeps, c.beeps) << c.name;
    // The clock adds up fractions such as 0.4 that a double can't hold exactly, hence the
    // tolerance.
    EXPECT_NEAR(rig.con.now_s(), c.time_s, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace lv

// The toolkit's prompts and entries on the scripted console: yes/no, quit
// prompt, choice list, typed entry and reading timer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Row23Recorder;

// A scripted desk for one test: events queued in sb drive the routines, which draw on con, and the
// tests then read the screen, the beeps and the clock back from con. The order of the members
// matters, since C++ builds them in that order: con is built on sb, pf on con and dir, and ui on
// pf, con and rnd. The fixed seed keeps runs alike.
struct Desk {
  // The body runs once all the members are built, so mouse_reset works on a finished console
  // before a test queues its first event.
  Desk() { mouse_reset(con); }
  Row23Recorder sb;
  Console con{sb};
  test::TempDir dir;
  Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};
  Random rnd{4242};
  Ui ui{pf, con, rnd};

  // Here n counts screen cells, one CP850 byte each, and the conversion to UTF-8 comes last. The
  // result can therefore hold more than n bytes: an arrow is one cell but three bytes. Expected
  // strings can be written as plain UTF-8 literals.
  std::string row_text(int r, int c, int n) const {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(con.char_at(r, c + i));
    return cp850::to_utf8(bytes);
  }
  // The attribute byte holds the foreground in its low four bits and the background in the three
  // above. 0x4F, for example, gives 15 here and 4 from bg_at, which masks out the top bit.
  int fg_at(int r, int c) const { return con.attr_at(r, c) & 15; }
  int bg_at(int r, int c) const { return (con.attr_at(r, c) >> 4) & 7; }
};

using Script = std::function<void(ScriptedBackend&)>;

// --- Yes/no prompt ---

TEST(YesNoPrompt, KeysAndClicksOnItsRow) {
  // The answer is a character code in capitals when a letter or a click decided, or the raw key
  // code 13 or 27 for Enter and Escape. The click cases pin the edges: column 25, the blank after
  // "[O]ui", still means yes, while "[N]on" stops at its last letter, so 35 beeps.
  struct Case {
    const char* name;
    ScreenStyle style;
    Script script;
    int answer, beeps;
  };
  // The prompt starts at row 10, column 20: "[O]ui" is 20-24, "[N]on" 30-34.
  const Case cases[] = {
      {"o key", ScreenStyle{}, [](auto& s) { s.key('o'); }, 'O', 0},
      {"N key", ScreenStyle{}, [](auto& s) { s.key('N'); }, 'N', 0},
      {"Enter", ScreenStyle{}, [](auto& s) { s.key(13); }, 13, 0},
      {"Escape", ScreenStyle{}, [](auto& s) { s.key(27); }, 27, 0},
      {"other keys", ScreenStyle{}, [](auto& s) { s.key('x').ext(79).key('n'); }, 'N', 0},
      {"click yes start", ScreenStyle{}, [](auto& s) { s.click(10, 20); }, 'O', 0},
      {"click yes end", ScreenStyle{}, [](auto& s) { s.click(10, 25); }, 'O', 0},
      {"click no start", ScreenStyle{}, [](auto& s) { s.click(10, 30); }, 'N', 0},
      {"click no end", ScreenStyle{}, [](auto& s) { s.click(10, 34); }, 'N', 0},
      {"click between", ScreenStyle{}, [](auto& s) { s.click(10, 27).key('o'); }, 'O', 1},
      {"click other row", ScreenStyle{}, [](auto& s) { s.click(11, 21).click(10, 35).key(13); }, 13,
       2},
      {"pupils: Enter ignored", pupil_screen_style(), [](auto& s) { s.key(13).key(27); }, 27, 0},
      {"pupils: clicks", pupil_screen_style(), [](auto& s) { s.click(10, 31); }, 'N', 0},
  };
  for (const Case& c : cases) {
    Desk d;
    d.ui.style = c.style;
    c.script(d.sb);
    // The prompt is drawn at the cursor, so this position is what gives the click columns in the
    // table their meaning.
    d.con.locate(10, 20);
    EXPECT_EQ(yes_no_prompt(d.ui), c.answer) << c.name;
    EXPECT_EQ(d.con.beeps, c.beeps) << c.name;
    // Read after the return: the prompt leaves its text on the screen, whichever way it was
    // answered.
    EXPECT_EQ(d.row_text(10, 20, 16), "[O]ui ou [N]on ?") << c.name;
  }
}

TEST(YesNoPrompt, ClickAnswersAfterAPause) {
  Desk d;
  d.sb.click(10, 21);
  d.con.locate(10, 20);
  EXPECT_EQ(yes_no_prompt(d.ui), 'O');
  // The click comes with no delay before it, so the whole 0.6 s on the scripted clock is the pause
  // made by the prompt.
  EXPECT_DOUBLE_EQ(d.con.now_s(), 0.6);
}

// --- Quit prompt ---

TEST(QuitPrompt, AsksOnRow23AndRestoresIt) {
  // "Salut" is printed on black in both cases, yet it too must come back grey when "Bonjour" stood
  // on blue. One coloured background thus costs the whole row its colours, not just the text that
  // had it.
  struct Case {
    const char* name;
    int bg;                             // background of the saved text
    std::vector<int> restored_colours;  // foregrounds of "Bonjour" and "Salut" after
  };
  const Palette p;
  const Case cases[] = {
      {"black background: own colours", p.black, {p.light_red, p.yellow}},
      {"coloured background: grey", p.blue, {p.grey, p.grey}},
  };
  for (const Case& c : cases) {
    Desk d;
    d.con.color(p.light_red, c.bg);
    d.con.locate(23, 5);
    d.con.print("Bonjour");
    d.con.color(p.yellow, p.black);
    d.con.locate(23, 60);
    d.con.print("Salut");
    // Parks the cursor away from row 23, at a place that the prompt has no reason to visit, so
    // that finding it there afterwards proves it was put back.
    d.con.locate(12, 33);
    d.sb.key('n');
    quit_prompt(d.ui, p.green);
    EXPECT_EQ(d.con.row(), 12) << c.name << ": the cursor back where it was";
    EXPECT_EQ(d.con.col(), 33) << c.name;
    EXPECT_TRUE(d.sb.showed("Quitter  [O]ui ou [N]on ?")) << c.name;
    EXPECT_EQ(d.con.beeps, 1) << c.name;
    EXPECT_EQ(d.row_text(23, 5, 7), "Bonjour") << c.name;
    EXPECT_EQ(d.row_text(23, 60, 5), "Salut") << c.name;
    // The prompt's "Quitter" and its two blanks take columns 30 to 38, which were empty before.
    // Blanks here show that the prompt was wiped and not merely overprinted by the two saved
    // texts.
    EXPECT_EQ(d.row_text(23, 30, 9), "         ") << c.name;
    EXPECT_EQ(d.fg_at(23, 5), c.restored_colours[0]) << c.name;
    EXPECT_EQ(d.fg_at(23, 60), c.restored_colours[1]) << c.name;
    // The text comes back on black even where it was saved from a blue background.
    EXPECT_EQ(d.bg_at(23, 5), p.black) << c.name;
    EXPECT_EQ(d.con.fg(), p.white) << c.name;
    // The colour passed to quit_prompt is not that of the prompt's row but the background left set
    // for the caller's next prints, with white as the foreground.
    EXPECT_EQ(d.con.bg(), p.green) << c.name;
    EXPECT_TRUE(d.con.mouse().pointer_shown) << c.name;
    EXPECT_FALSE(d.con.screen().cursor_visible) << c.name;
  }
}

// Yes never returns to the caller: it clears the screen, sets a black background and leaves by
// throwing StartProgram. Code placed after a quit_prompt call therefore runs only when the pupil
// declined.
TEST(QuitPrompt, YesRestartsTheProgram) {
  Desk d;
  d.con.locate(5, 5);
  d.con.print("texte");
  d.sb.key('o');
  EXPECT_THROW(quit_prompt(d.ui, 1), StartProgram);
  EXPECT_EQ(d.row_text(5, 5, 5), "     ");
  EXPECT_EQ(d.con.bg(), 0);

  Desk e;
  e.sb.click(23, 40);  // "[O]ui" starts at column 39
  // A try block instead of EXPECT_THROW, because the name carried by the exception has to be read.
  // The ADD_FAILURE catches a prompt that simply returns.
  try {
    quit_prompt(e.ui, 1);
    ADD_FAILURE() << "the quit prompt returned";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "activ_lv");
  }
}

// --- Choice list ---

const std::vector<std::string> kItems = {"un", "deux", "trois"};
// The legend is "↑ ↓ puis ◄─┘", so from column 35 the up arrow is at 35, the down arrow at 37 and
// the Enter sign at 44 to 46. The legend clicks in the tables follow from this.
constexpr int kTop = 8, kCol = 30, kLegendRow = 22, kLegendCol = 35;

TEST(ChoiceList, MovesWrapsAndClicks) {
  // Items count from 1. The clickable width is that of the longest item plus a blank on each side:
  // "trois" gives 7 columns, 29 to 35. A click on an item chooses it at once, whereas a click on a
  // legend arrow only moves the highlight and still needs Enter. The letters P and H have the
  // codes 80 and 72, the same as the extended codes of Down and Up, so P, P, H goes 1, 2, 3, 2.
  struct Case {
    const char* name;
    Script script;
    int chosen, beeps;
  };
  // Items at rows 8-10, drawn from column 29; item clicks count on columns 29-35.
  const Case cases[] = {
      {"Enter", [](auto& s) { s.key(13); }, 1, 0},
      {"Down", [](auto& s) { s.ext(80).key(13); }, 2, 0},
      {"Up wraps", [](auto& s) { s.ext(72).key(13); }, 3, 0},
      {"Down wraps", [](auto& s) { s.ext(80).ext(80).ext(80).key(13); }, 1, 0},
      {"capital P and H are arrows", [](auto& s) { s.key('P').key('P').key('H').key(13); }, 2, 0},
      {"other keys", [](auto& s) { s.key('x').ext(75).key(13); }, 1, 0},
      {"click first column", [](auto& s) { s.click(9, 29); }, 2, 0},
      {"click last column", [](auto& s) { s.click(10, 35); }, 3, 0},
      {"click past the items", [](auto& s) { s.click(9, 36).click(11, 30).key(13); }, 1, 2},
      {"legend Up", [](auto& s) { s.click(22, 35).key(13); }, 3, 0},
      {"legend Down", [](auto& s) { s.click(22, 37).key(13); }, 2, 0},
      {"legend Enter", [](auto& s) { s.ext(80).click(22, 46); }, 2, 0},
      {"legend elsewhere", [](auto& s) { s.click(22, 36).click(22, 47).key(13); }, 1, 2},
  };
  for (const Case& c : cases) {
    Desk d;
    c.script(d.sb);
    EXPECT_EQ(choice_list(d.ui, kTop, kCol, kItems, 1, ListFrame::boxed, kLegendRow, kLegendCol),
              c.chosen)
        << c.name;
    EXPECT_EQ(d.con.beeps, c.beeps) << c.name;
  }
}

TEST(ChoiceList, DrawsPaddedItemsAndTheHighlight) {
  const Palette p;
  // The highlight is on grey either way. With the flag at 1 its letters take the list's own
  // background colour, otherwise they are black.
  for (const int colour_flag : {1, 0}) {
    Desk d;
    d.ui.colour_flag = colour_flag;
    d.sb.ext(80).key(13);
    EXPECT_EQ(
        choice_list(d.ui, kTop, kCol, kItems, p.blue, ListFrame::boxed, kLegendRow, kLegendCol), 2);
    EXPECT_EQ(d.row_text(8, 29, 7), " un    ");
    EXPECT_EQ(d.row_text(9, 29, 7), " deux  ");
    // Item 1 was highlighted first and must be back in plain colours after the move down, or two
    // items would look chosen.
    EXPECT_EQ(d.fg_at(8, 30), p.white);
    EXPECT_EQ(d.bg_at(8, 30), p.blue);
    EXPECT_EQ(d.fg_at(9, 30), colour_flag == 1 ? p.blue : p.black);
    EXPECT_EQ(d.bg_at(9, 30), p.grey);
    EXPECT_EQ(d.row_text(22, 35, 12), "↑ ↓ puis ◄─┘");
    EXPECT_EQ(d.fg_at(22, 35), p.grey);
  }
}

TEST(ChoiceList, StartsOnTheItemGiven) {
  const Palette p;
  // The start counts from 1, like the result, and wrapping applies from there: Down from 3 gives
  // 1. A start of 7 in a list of three falls back to 1.
  const struct {
    const char* name;
    Script script;
    int start, chosen;
  } cases[] = {
      {"Enter at once", [](auto& s) { s.key(13); }, 2, 2},
      {"Down from there", [](auto& s) { s.ext(80).key(13); }, 3, 1},
      {"Up from there", [](auto& s) { s.ext(72).key(13); }, 2, 1},
      {"out of range is the first", [](auto& s) { s.key(13); }, 7, 1},
  };
  for (const auto& c : cases) {
    Desk d;
    c.script(d.sb);
    EXPECT_EQ(choice_list(d.ui, kTop, kCol, kItems, p.blue, ListFrame::boxed, kLegendRow, kLegendCol, c.start),
              c.chosen)
        << c.name;
  }
  Desk d;
  d.sb.key('x');
  // The ignored key uses up the script, and the exception then leaves the screen as it stood while
  // the list waited. That lets the test see the first highlight, on row 10 for item 3 (8 + 3 - 1),
  // before any move.
  EXPECT_THROW(choice_list(d.ui, kTop, kCol, kItems, p.blue, ListFrame::boxed, kLegendRow, kLegendCol, 3),
               ScriptExhausted);
  EXPECT_EQ(d.bg_at(10, 30), p.grey);
  EXPECT_EQ(d.bg_at(8, 30), p.blue);
}

// In the default style Escape opens the quit prompt, and declining goes back to the same list,
// where Down still leads from item 1 to 2. In the pupils' style Escape ends the list with 0, which
// cannot be mistaken for an item since they count from 1; the move made before it is dropped.
TEST(ChoiceList, EscapeQuitPromptOrPupilZero) {
  Desk d;
  d.sb.key(27).key('n').ext(80).key(13);
  EXPECT_EQ(choice_list(d.ui, kTop, kCol, kItems, 1, ListFrame::none, kLegendRow, kLegendCol), 2);
  EXPECT_TRUE(d.sb.showed("Quitter"));

  Desk pupils;
  pupils.ui.style = pupil_screen_style();
  pupils.sb.ext(80).key(27);
  EXPECT_EQ(choice_list(pupils.ui, kTop, kCol, kItems, 1, ListFrame::none, 23, kLegendCol), 0);
  EXPECT_FALSE(pupils.sb.showed("Quitter"));
}

// --- Typed entry ---

// The options of the activities whose entries take "*" for help.
constexpr EntryOptions kEcrire{.star_is_help = true, .star_legend = {51, 60}};
// The legend pair gives the first and last columns of row 23 where a click stands for typing "*".
// Both ends count: 57 works here, and 51 does for kReconstituer, while 61 is past the end of 51 to
// 60 and beeps.
constexpr EntryOptions kRecoller{
    .star_is_help = true, .star_legend = {39, 57}, .warnings = Row23Blank::in_colours_set};
constexpr EntryOptions kReconstituer{
    .star_is_help = true, .star_legend = {51, 60}, .blank_first = true};

// The bounds lo and hi are the character codes accepted, but some values also change the rules: hi
// 115 lets an empty entry through, and lo 33 makes a blank end the entry.
struct EntryCase {
  const char* name;
  EntryOptions opts;
  int max_len, lo, hi;
  Script script;
  std::string result;  // UTF-8
  int beeps;
  const char* shown;  // a message row 23 showed meanwhile, or ""
};

TEST(TypedEntry, Cases) {
  // The result is in capitals and without blanks at its ends. An unwanted character ends an entry
  // that has text, but starts an empty one again with a beep. Erasing in an empty field does
  // nothing: Backspace, "abc", two erasures and "x" give "AX". A help star replaces what was
  // typed, so "ab*" returns "*" without Enter. After a declined quit, a restart makes two beeps,
  // one from the prompt and one for the new start; with hi 115 the entry ends empty after the
  // first.
  const EntryCase cases[] = {
      {"digits", EntryOptions{}, 5, 48, 57, [](auto& s) { s.type("12").key(13); }, "12", 0, ""},
      {"a letter ends a digits entry", EntryOptions{}, 5, 48, 57, [](auto& s) { s.type("12a"); },
       "12", 0, "Des chiffres !"},
      {"a first letter starts again", EntryOptions{}, 5, 48, 57,
       [](auto& s) { s.type("a").after(3).type("3").key(13); }, "3", 1, "Des chiffres !"},
      {"letters warning", EntryOptions{}, 8, 65, 90, [](auto& s) { s.type("AB1"); }, "AB", 0,
       "Des lettres !"},
      {"full field", EntryOptions{}, 3, 48, 57, [](auto& s) { s.type("1234").key(13); }, "123", 1,
       ""},
      {"capitals keep accents", EntryOptions{}, 10, 32, 255,
       [](auto& s) { s.type(" élève ").key(13); }, "ÉLÈVE", 0, ""},
      {"blank ends when lo is 33", EntryOptions{}, 10, 33, 255, [](auto& s) { s.type("ab "); },
       "AB", 0, ""},
      {"Backspace and Left erase", EntryOptions{}, 10, 33, 255,
       [](auto& s) { s.key(8).type("abc").key(8).ext(75).type("x").key(13); }, "AX", 0, ""},
      {"other extended keys ignored", EntryOptions{}, 10, 33, 255,
       [](auto& s) { s.type("a").ext(72).ext(77).key(13); }, "A", 0, ""},
      {"empty Enter starts again", EntryOptions{}, 5, 48, 57,
       [](auto& s) { s.key(13).type("7").key(13); }, "7", 1, ""},
      {"empty allowed when hi is 115", EntryOptions{}, 5, 48, 115, [](auto& s) { s.key(13); }, "",
       0, ""},
      {"Escape then no: starts again", EntryOptions{}, 5, 48, 57,
       [](auto& s) { s.type("4").key(27).key('n').type("5").key(13); }, "5", 2, "Quitter"},
      {"Escape then no, hi 115: empty", EntryOptions{}, 5, 48, 115,
       [](auto& s) { s.type("4").key(27).key('n'); }, "", 1, "Quitter"},
      {"star in Ecrire", kEcrire, 10, 65, 255, [](auto& s) { s.type("ab*"); }, "*", 0, ""},
      {"star typed elsewhere", EntryOptions{}, 10, 33, 255, [](auto& s) { s.type("a*").key(13); },
       "A*", 0, ""},
      {"row 23 click, Recoller", kRecoller, 10, 65, 255, [](auto& s) { s.click(23, 57); }, "*", 0,
       ""},
      {"row 23 click, Reconstituer", kReconstituer, 10, 65, 255, [](auto& s) { s.click(23, 51); },
       "*", 0, ""},
      {"other clicks beep", kEcrire, 10, 65, 255,
       [](auto& s) { s.click(23, 61).click(22, 55).type("B").key(13); }, "B", 2, ""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    Desk d;
    c.script(d.sb);
    d.con.locate(12, 10);
    EXPECT_EQ(cp850::to_utf8(typed_entry(d.ui, 14, 1, c.max_len, c.lo, c.hi, c.opts)), c.result)
        << c.name;
    EXPECT_EQ(d.con.beeps, c.beeps) << c.name;
    // An empty string means that the case makes no claim about messages, not that none appeared.
    if (*c.shown) {
      EXPECT_TRUE(d.sb.showed(c.shown)) << c.name;
    }
    EXPECT_FALSE(d.con.screen().cursor_visible) << c.name;
    // Nothing may be left over in the script: an entry that returned too early could otherwise
    // still give the expected text.
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
  }
}

TEST(TypedEntry, DrawsTheFieldAndEndsTheLine) {
  const Palette p;
  Desk d;
  d.con.locate(12, 10);
  d.con.print("xxxxxxxx");
  d.con.locate(12, 10);
  // "ab", an erasure and "c" leave "ac" in the field. The capitals appear only in the returned
  // value, while the screen keeps what was typed.
  d.sb.type("ab").key(8).type("c").key(13);
  EXPECT_EQ(typed_entry(d.ui, p.yellow, p.blue, 5, 65, 255), "AC");
  // Eight x's were there and the field is five wide, so exactly the last three survive; blanking
  // more would damage text beside the field.
  EXPECT_EQ(d.row_text(12, 10, 8), "ac   xxx");  // 5 blanks first when lo is 65
  EXPECT_EQ(d.fg_at(12, 10), p.yellow);
  EXPECT_EQ(d.bg_at(12, 10), p.blue);
  EXPECT_EQ(d.con.row(), 13);
  EXPECT_EQ(d.con.col(), 1);
}

// The warnings and the quit prompt print on row 23; the entry's line end must
// still come from the field, or row 24 would scroll the screen.
TEST(TypedEntry, WarningOrDeclinedQuitLeavesTheScreenUnscrolled) {
  // The field is on row 12, so a line end made from it puts the cursor on row 13. One made from
  // row 23, where the messages are printed, would give 24 instead.
  struct Case {
    const char* name;
    Script script;
    int hi;
    std::string result;
    int row_after;
  };
  const Case cases[] = {
      {"digits warning", [](auto& s) { s.type("1a"); }, 57, "1", 13},
      {"quit prompt declined", [](auto& s) { s.type("4").key(27).key('n').type("5").key(13); }, 57,
       "5", 13},
      {"quit prompt declined, empty allowed", [](auto& s) { s.type("4").key(27).key('n'); }, 115,
       "", 13},
  };
  for (const Case& c : cases) {
    Desk d;
    // Text at the top and on row 23 gives the scroll away, as a scroll of one line would push the
    // first off and move the second up. The second also shows that row 23 is restored after a
    // message.
    d.con.locate(1, 1);
    d.con.print("titre");
    d.con.locate(23, 1);
    d.con.print("consigne");
    d.con.locate(12, 10);
    c.script(d.sb);
    EXPECT_EQ(typed_entry(d.ui, 15, 0, 5, 48, c.hi), c.result) << c.name;
    EXPECT_EQ(d.row_text(1, 1, 5), "titre") << c.name;
    EXPECT_EQ(d.row_text(23, 1, 8), "consigne") << c.name;
    EXPECT_EQ(d.con.row(), c.row_after) << c.name;
  }
}

// --- Reading timer ---

TEST(ReadingTimer, StopsAtTheLimitOrOnAKey) {
  // The result is the elapsed time cut to whole seconds, while clock_s is the exact scripted time.
  // Delays add up, each counted from the event before: 1.5 + 3 + 1 ends at 5.5 and gives 5. Time
  // spent in the quit prompt counts as reading time, so a result can pass the limit, as 101 does
  // with a limit of 10.
  struct Case {
    const char* name;
    int limit_s;
    Script script;
    double result, clock_s;
  };
  const Case cases[] = {
      {"limit", 5, [](auto&) {}, 5, 5},
      {"space", 60, [](auto& s) { s.after(2.5).key(' '); }, 2, 2.5},
      {"Enter", 60, [](auto& s) { s.after(0.5).key(13); }, 0, 0.5},
      {"click after a pause", 60, [](auto& s) { s.after(12.2).click(1, 1); }, 12, 12.6},
      {"other keys go on", 4, [](auto& s) { s.after(1).key('x'); }, 4, 4},
      {"quit prompt within the limit", 10,
       [](auto& s) { s.after(1.5).key(27).after(3).key('n').after(1).key(13); }, 5, 5.5},
      {"quit prompt left open past the limit", 10,
       [](auto& s) { s.after(1.5).key(27).after(100).key('n'); }, 101, 101.5},
  };
  for (const Case& c : cases) {
    Desk d;
    c.script(d.sb);
    EXPECT_DOUBLE_EQ(reading_timer(d.ui, 5, 70, c.limit_s), c.result) << c.name;
    EXPECT_DOUBLE_EQ(d.con.now_s(), c.clock_s) << c.name;
  }
}

TEST(ReadingTimer, ShowsWholeSecondsInTheRedBox) {
  const Palette p;
  Desk d;
  EXPECT_DOUBLE_EQ(reading_timer(d.ui, 5, 70, 12), 12);
  // The number ends one column left of the one passed: for 70, "12" fills 68 and 69, and the
  // single "0" below stands at 69.
  EXPECT_EQ(d.row_text(5, 68, 2), "12");
  EXPECT_EQ(d.fg_at(5, 68), p.white);
  EXPECT_EQ(d.bg_at(5, 68), p.red);

  Desk e;
  // A limit of 0 returns at once, but the count is still drawn.
  EXPECT_DOUBLE_EQ(reading_timer(e.ui, 5, 70, 0), 0);
  EXPECT_EQ(e.row_text(5, 69, 1), "0");
}

TEST(ReadingTimer, CountsEverySecondWhateverTheClockShowedAtTheStart) {
  // Started at 3.6 s: 4.6 - 3.6 is a hair under 1 in floating point, which
  // once held the count on 0 and waited on the same instant for ever.
  for (const double start_s : {0.1, 3.6, 1234.7}) {
    Desk d;
    // The halving makes the clock reach start_s, because the pause lasts twice its argument: 1.8
    // brings it to 3.6, as the last check of the loop confirms.
    pause_for(d.ui, start_s / 2);
    EXPECT_DOUBLE_EQ(reading_timer(d.ui, 5, 70, 3), 3) << start_s;
    // A small tolerance, since values such as 0.1 and 3.6 have no exact binary form and their sums
    // carry rounding.
    EXPECT_NEAR(d.con.now_s(), start_s + 3, 1e-9) << start_s;
  }
}

// --- Mouse buttons ---

// A press of the right button alone is no click: each wait goes on past it, as
// if nothing had happened, and then ends on the key that follows.
TEST(RightButton, IsNoClickForAnyWait) {
  const std::vector<std::string> items = {"un", "deux", "trois"};
  // Some presses land where a left click would change the outcome: row 11 is item 2 of a list
  // starting at row 10, yet the result must be 1, and column 11 is on "[O]ui", yet the answer must
  // be 'N'. The timed wait and the Enter prompt return a fixed 0, so for them the clock is the
  // real check.
  struct Case {
    const char* name;
    Click press;
    Script then;  // what follows the press
    std::function<int(Ui&)> run;
    int result;
    double clock_s;  // when the routine returned
  };
  const Case cases[] = {
      {"timed wait",
       {5, 5, false, true},
       [](auto&) {},
       [](Ui& ui) {
         timed_wait(ui, 1);
         return 0;
       },
       0,
       2},
      {"key-or-click wait",
       {5, 5, false, true},
       [](auto& s) { s.after(2).key('a'); },
       [](Ui& ui) { return key_or_click_wait(ui); },
       'a',
       3},
      {"Enter-key prompt",
       {23, 40, false, true},
       [](auto& s) { s.after(2).key('a'); },
       [](Ui& ui) {
         enter_prompt(ui, 0, PromptEscape::ends_prompt);
         return 0;
       },
       0,
       3},
      {"choice list item 2",
       {11, 41, false, true},
       [](auto& s) { s.after(2).key(13); },
       [&](Ui& ui) { return choice_list(ui, 10, 40, items, 4, ListFrame::boxed, 23, 35); },
       1,
       3},
      {"yes/no prompt on O",
       {12, 11, false, true},
       [](auto& s) { s.after(2).key('n'); },
       [](Ui& ui) {
         ui.con.locate(12, 10);
         return yes_no_prompt(ui);
       },
       'N',
       3},
      {"typed entry",
       {23, 30, false, true},
       [](auto& s) { s.after(2).type("AB").key(13); },
       [](Ui& ui) { return static_cast<int>(typed_entry(ui, 15, 1, 5, 65, 90).size()); },
       2,
       3},
      {"reading timer",
       {5, 5, false, true},
       [](auto& s) { s.after(2.5).key(13); },
       [](Ui& ui) { return static_cast<int>(reading_timer(ui, 5, 70, 60)); },
       3,
       3.5},
  };
  for (const Case& c : cases) {
    Desk d;
    // The press comes at 1 s and the delays in c.then count from it, so a key after 2 s arrives at
    // 3. A wait ended by the press would show an earlier clock.
    d.sb.after(1).push(Event::of_click(c.press));
    c.then(d.sb);
    EXPECT_EQ(c.run(d.ui), c.result) << c.name;
    // No beep either: the press must not even be taken for a click in the wrong place, which the
    // list and the yes/no prompt answer with one.
    EXPECT_EQ(d.con.beeps, 0) << c.name;
    EXPECT_DOUBLE_EQ(d.con.now_s(), c.clock_s) << c.name;
  }
}

}  // namespace
}  // namespace lv

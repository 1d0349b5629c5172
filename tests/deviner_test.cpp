// "Deviner" on the scripted console: tries, the last try, folded keys,
// warnings, uncovering, the help, the candidates and the mark.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/mouse.h"
#include "common/roster.h"
#include "exercise/activities.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/scripted_backend.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using Recorder = test::ScreenRecorder;

// Sets a pupil in front of the activity with the paragraph under test first and a filler text
// second. The constructor already queues the Enter that closes the summary box, so a test's own
// keys start at the first word. When those keys run out, play() gives false and the screen stays
// as it was at that moment, which is what most tests read.
struct Desk : test::ExerciseDesk<Recorder> {
  explicit Desk(std::string paragraph) {
    mouse_reset(con);
    ui.activity_title = "Deviner";
    st.paragraphs = {cp850::from_utf8(paragraph), "un deux trois quatre cinq six sept huit "};
    st.paragraph_count = 2;
    sb.key(13);  // the summary box
  }

  // Plays until the activity returns (true) or the script runs out (false).
  bool play() {
    return test::runs_to_its_end([&] { deviner(st); });
  }
};

bool contains(const std::string& row, std::string_view text) {
  return row.find(text) != std::string::npos;
}

using test::repeated;

// Every candidate of this paragraph is ABCD.
const std::string kAbcd = repeated("abcd", 7);

// Two keys follow the word, so a script that finds several words in a row must queue both each
// time or the next word's letters fall out of step.
void find_abcd(ScriptedBackend& s) {
  s.type("abcd").key(' ').key(13);  // the blank cuts the "Exact" flash short
}
void lose_abcd(ScriptedBackend& s) {
  s.type("efghijkl").key(13);  // eight wrong letters, then the solution
}
// The Enter closes the help again, and the same word goes on with its tries as they were.
void ask_help(ScriptedBackend& s) {
  s.key('*').key(13);
}

// Across these tests a word allows its length plus four tries: 8 for four letters, 9 for five, 10
// for six, 12 for eight.
TEST(Deviner, TriesOfAFourLetterWord) {
  Desk d(kAbcd);
  // No letter is queued, so the script ends on the first wait and the opening screen can be
  // checked.
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(contains(d.row(6), "8 essais")) << d.row(6);
  EXPECT_EQ(d.text_at(12, 39, 4), "....");
  EXPECT_TRUE(contains(d.row(23), "Tape une lettre       [*] = aide"));
  EXPECT_EQ(d.text_at(21, 78, 1), "5");  // the turns left

  Desk seven(kAbcd);
  seven.sb.type("efghijk");
  EXPECT_FALSE(seven.play());
  EXPECT_TRUE(contains(seven.row(6), "Dernier essai")) << seven.row(6);
  // Seven letters with a blank between them fill 7 + 6 = 13 cells.
  EXPECT_EQ(seven.text_at(17, 34, 13), "E F G H I J K");

  Desk eight(kAbcd);
  eight.sb.type("efghijkl");
  EXPECT_FALSE(eight.play());
  EXPECT_TRUE(contains(eight.row(23), "Solution"));
  EXPECT_EQ(eight.text_at(12, 39, 4), "ABCD");
  EXPECT_EQ(eight.bg_at(12, 39), 4);
  EXPECT_EQ(eight.con.beeps, 1);
}

TEST(Deviner, RightLettersFromTheLastTryOnCostNothing) {
  // An eight-letter word allows 12 tries; from the 12th on, right letters give
  // their try back, and the proposed letters' box widens past 24 characters.
  Desk d(repeated("abcdefgh", 7));
  // Seven wrong letters and four right ones use eleven of the twelve tries, since a right letter
  // also costs one until then. The "efg" that follows is right, so the last try is still there.
  d.sb.type("ijklmnoabcd");
  d.sb.type("efg");
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(contains(d.row(6), "Dernier essai")) << d.row(6);
  EXPECT_EQ(d.text_at(12, 37, 8), "ABCDEFG.");
  // Fourteen letters and thirteen blanks make 27 cells, over the 24 that the usual box takes.
  EXPECT_EQ(d.text_at(17, 27, 27), "I J K L M N O A B C D E F G");
  // The box is wider than the usual one, which starts at column 28.
  EXPECT_EQ(d.text_at(17, 25, 2), "██");
  // The low four bits of a text attribute are the foreground colour; the mask drops the
  // background.
  EXPECT_EQ(d.con.attr_at(17, 25) & 15, 2);

  Desk lost(repeated("abcdefgh", 7));
  // The same eleven letters, then a wrong one on the twelfth try, which ends the word.
  lost.sb.type("ijklmnoabcdp");
  EXPECT_FALSE(lost.play());
  EXPECT_TRUE(contains(lost.row(23), "Solution"));
}

TEST(Deviner, KeysThatUseNoTry) {
  struct Case {
    const char* name;
    std::string paragraph;
    std::function<void(ScriptedBackend&)> script;
    const char* shown;   // a message seen on the way
    const char* tries;   // row 6 at the end
    const char* masked;  // the word at the end
    int beeps;
  };
  // Each row's tries follow from its word. "élève" has 9 and one letter leaves 8; "relève" has 10,
  // and only the first of ë and ê costs one, as both fold to E. In the Escape row the "b" that
  // comes after the "no" still counts, which shows that the word went on.
  const Case cases[] = {
      {"é uncovers every E", repeated("élève", 7), [](auto& s) { s.type("é"); }, nullptr,
       "8 essais", "E.E.E", 0},
      {"ç and à fold to C and A", repeated("façade", 7), [](auto& s) { s.type("çà"); }, nullptr,
       "8 essais", ".ACA..", 0},
      {"è, ê and ë fold to E", repeated("relève", 7), [](auto& s) { s.type("ë").type("ê"); },
       "Lettre déjà proposée", "9 essais", ".E.E.E", 1},
      {"E after e is already proposed", kAbcd, [](auto& s) { s.type("eE").key(' '); },
       "Lettre déjà proposée", "7 essais", "....", 1},
      {"a digit is not a letter", kAbcd, [](auto& s) { s.type("3").key(' '); }, "Des lettres !",
       "8 essais", "....", 0},
      {"ï is not folded", kAbcd, [](auto& s) { s.type("ï").key(' '); }, "Des lettres !", "8 essais",
       "....", 0},
      {"an extended key beeps", kAbcd, [](auto& s) { s.ext(72).type("a"); }, nullptr, "7 essais",
       "A...", 1},
      {"a click off the help beeps", kAbcd, [](auto& s) { s.click(23, 46).click(10, 50); }, nullptr,
       "8 essais", "....", 2},
      {"Escape asks to quit; no goes on", kAbcd, [](auto& s) { s.key(27).key('n').type("b"); },
       "Quitter", "7 essais", ".B..", 1},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraph);
    c.script(d.sb);
    EXPECT_FALSE(d.play()) << c.name;
    // A message may be gone by the end of the script, so it is looked for in everything shown,
    // while the tries and the word are read from the final screen. A null skips the check.
    if (c.shown) {
      EXPECT_TRUE(d.sb.showed(c.shown)) << c.name;
    }
    EXPECT_TRUE(contains(d.row(6), c.tries)) << c.name << ": " << d.row(6);
    EXPECT_TRUE(contains(d.row(12), c.masked)) << c.name << ": " << d.row(12);
    EXPECT_EQ(d.con.beeps, c.beeps) << c.name;
  }
}

TEST(Deviner, HelpShowsTheUnchangedParagraph) {
  Desk d("Le chat, l'oiseau et l'âne dorment. " + repeated("abcd", 7));
  // One letter is proposed first, so the help is opened with a partly uncovered word. The script
  // stops with the help still open. Column 50 of row 23 lies on the help button, whereas column 46
  // beeps in the table above.
  d.sb.key('a').click(23, 50);
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(contains(d.row(6), "Aide"));
  EXPECT_TRUE(contains(d.row(10), "Le chat, l'oiseau et l'âne dorment. abcd")) << d.row(10);
  EXPECT_TRUE(contains(d.row(23), "◄─┘"));
}

TEST(Deviner, Marks) {
  using Script = std::function<void(ScriptedBackend&)>;
  struct Case {
    const char* name;
    Script script;
    int mark;
  };
  // Five turns are worth two points each, and helps cost one point for up to four and two for
  // five. One word lost and one help give 10 - 2 - 1 = 7. With every word lost nothing is left to
  // take the help's point from, and the mark stays at 0.
  const Case cases[] = {
      {"five words found",
       [](auto& s) {
         for (int i = 0; i < 5; ++i) find_abcd(s);
       },
       10},
      {"one help",
       [](auto& s) {
         ask_help(s);
         for (int i = 0; i < 5; ++i) find_abcd(s);
       },
       9},
      {"four helps",
       [](auto& s) {
         for (int i = 0; i < 4; ++i) ask_help(s);
         for (int i = 0; i < 5; ++i) find_abcd(s);
       },
       9},
      {"five helps, one by a click",
       [](auto& s) {
         for (int i = 0; i < 4; ++i) ask_help(s);
         s.click(23, 56).key(13);
         for (int i = 0; i < 5; ++i) find_abcd(s);
       },
       8},
      {"one word lost and one help",
       [](auto& s) {
         lose_abcd(s);
         ask_help(s);
         for (int i = 0; i < 4; ++i) find_abcd(s);
       },
       7},
      {"every word lost and one help: not below 0",
       [](auto& s) {
         ask_help(s);
         for (int i = 0; i < 5; ++i) lose_abcd(s);
       },
       0},
  };
  for (const Case& c : cases) {
    Desk d(kAbcd);
    c.script(d.sb);
    ASSERT_TRUE(d.play()) << c.name;
    EXPECT_EQ(d.st.mark, c.mark) << c.name;
    // With play() true, nothing left over means that the script matched the prompts exactly; an
    // extra or a missing prompt would show here or above.
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
  }
}

TEST(Deviner, Candidates) {
  struct Case {
    const char* name;
    std::string paragraph;
    std::string typed;  // finds the word of every turn
  };
  // Where unusable words are mixed in, they far outnumber the seven good ones, so a filter that
  // let them through would soon pick one and the typed letters would not fit. Taking one sign off
  // each end per pass, "(abcd)," in its quotes becomes (abcd), then abcd) and then abcd.
  const Case cases[] = {
      // l'oiseau, and its comma, become OISEAU.
      {"an elided article is dropped", repeated("l'oiseau,", 7), "oiseau"},
      {"hyphenated words are never picked", repeated("au-delà", 30) + kAbcd, "abcd"},
      {"words the keyboard cannot spell are left out", repeated("über", 30) + kAbcd, "abcd"},
      {"too short and too long words are left out",
       repeated("abc", 20) + repeated("abcdefghi", 20) + kAbcd, "abcd"},
      {"three passes of cleaning", repeated("\"(abcd),\"", 7), "abcd"},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraph);
    for (int i = 0; i < 5; ++i) d.sb.type(c.typed).key(' ').key(13);
    ASSERT_TRUE(d.play()) << c.name;
    // Full marks are only reached when all five turns were won with the same typed word.
    EXPECT_EQ(d.st.mark, 10) << c.name;
  }
}

// Six usable words are refused, while the seven of kAbcd are enough to play.
TEST(Deviner, TooShortParagraph) {
  const std::string cases[] = {
      repeated("abcd", 6) + repeated("une", 10),
      // Six usable words: the hyphenated and elided ones do not count.
      repeated("abcd", 6) + repeated("au-delà", 10) + repeated("jusqu'à", 10),
  };
  for (const std::string& paragraph : cases) {
    Desk d(paragraph);
    d.sb.key(13);  // the notice's Enter prompt
    try {
      // Called directly rather than through play(), so that the request to start the menu program
      // can be caught and its name checked. A normal return is a failure.
      deviner(d.st);
      ADD_FAILURE() << "no notice for " << paragraph;
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
    }
  }
}

TEST(DevinerThroughTheDriver, TheMarkIsRecorded) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {kAbcd, "Une autre phrase. "});
  for (int i = 0; i < 5; ++i) rig.sb.ext(80);  // "Deviner", sixth in the menu
  rig.sb.key(13).key(13);                      // the menu, the summary box
  ask_help(rig.sb);
  for (int i = 0; i < 5; ++i) find_abcd(rig.sb);
  rig.sb.key(13).key(13);  // the recording's wait and prompt
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  // Five words found less one help make 9, stored as two digits. Cell 5 counts from zero and so
  // matches the five moves down the menu.
  EXPECT_EQ(mark_cell(p, 1, 5), "09");
  EXPECT_EQ(p.counter, 1);
}

}  // namespace
}  // namespace lv::exercise

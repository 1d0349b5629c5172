// "Recoller": the words that can be asked, the scattered letters, the
// explanations and the solution, the list of words, the marks with their
// halving over ten turns, and a run through the driver.
#include "exercise/words/recoller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/roster.h"
#include "exercise/activities.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/scripted_backend.h"
#include "tests/support/classroom.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using Recorder = test::ScreenRecorder;
using Script = std::function<void(ScriptedBackend&)>;

// One run of the activity on scripted input: the constructor prepares the state, a test queues its
// keys on sb, then play() runs them. When play() gives false, the script ran out at some wait and
// con still holds that screen, which is how the tests look at a question in progress.
struct Desk : test::ExerciseDesk<Recorder> {
  explicit Desk(const std::vector<std::string>& paragraphs, bool past_instructions = true) {
    mouse_reset(con);
    ui.activity_title = "Recoller";
    // CP850 gives each accented letter one byte, so a word's size is also its number of letters
    // and of screen columns.
    for (const std::string& p : paragraphs) st.paragraphs.push_back(cp850::from_utf8(p));
    st.paragraph_count = static_cast<int>(paragraphs.size());
    // Queued here, ahead of the keys the test adds later. A test that wants to see the summary box
    // itself passes false.
    if (past_instructions) sb.key(13);  // the summary box
  }
  // Plays until the activity returns (true) or the script runs out (false).
  bool play() {
    return test::runs_to_its_end([&] { recoller(st); });
  }
};

using test::repeated;

// An answer: the "Exact" flash or the explanation after it waits for a
// moment, cut short by a key.
void answer(ScriptedBackend& s, std::string_view w) {
  // Both Enters must be used up, since the marks test checks that no key remains: the first ends
  // the entry, the second cuts the wait.
  s.type(w).key(13).key(13);
}
void help(ScriptedBackend& s) {
  s.key('*').key(13);
}

// Three candidates, all "ballon": five turns. Twenty of them: ten turns.
const std::vector<std::string> kFiveTurns = {repeated("ballon", 3)};
const std::vector<std::string> kTenTurns = {repeated("ballon", 20)};
const std::vector<std::string> kAccented = {repeated("élèves", 3)};

// Checks the choice of words alone, without a screen or a script.
TEST(RecollerCandidates, LengthsCleaningOrderAndKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> paragraphs;
    std::vector<std::string> words;
  };
  // The limit of 25 falls inside the second paragraph: 20 words come from the first and only 5 of
  // the 10 that follow.
  std::vector<std::string> twenty_five(20, "abcde");
  twenty_five.insert(twenty_five.end(), 5, "fghij");
  // The first case puts words of 4, 5, 9 and 10 letters side by side, so each end of the allowed
  // range is tested from both sides.
  const Case cases[] = {
      {"5 to 9 characters", {"abcd abcde abcdefghi abcdefghij "}, {"abcde", "abcdefghi"}},
      {"cleaned three times", {"l'oiseau, (\"grand\") aujourd'hui "}, {"oiseau", "grand"}},
      {"a letter no key gives", {"señora maison élève "}, {"maison", "élève"}},
      {"paragraph after paragraph, at most 25",
       {repeated("abcde", 20), repeated("fghij", 10)},
       twenty_five},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paragraphs;
    for (const std::string& p : c.paragraphs) paragraphs.push_back(cp850::from_utf8(p));
    std::vector<std::string> words;
    for (const auto& cand : mixed_letters::candidate_list(paragraphs)) {
      words.push_back(cp850::to_utf8(cand.word));
    }
    EXPECT_EQ(words, c.words) << c.name;
  }
  const auto accented = mixed_letters::candidate_list({cp850::from_utf8("élève ")});
  ASSERT_EQ(accented.size(), 1u);
  // The capitals keep their accents, which is why "eleves" typed for "élèves" is refused in the
  // marks below.
  EXPECT_EQ(cp850::to_utf8(accented[0].caps), "ÉLÈVE");
}

// The letters on the screen inside the box: (row, column, letter).
struct Letter {
  int row, col;
  char c;
};
// Gives the letters in reading order, not in the order of the word, so a caller sorts them before
// comparing. The scan is wider than the area where letters may stand (rows 8 to 13, columns 25 to
// 54), so a letter just outside it is still collected and fails the position check.
std::vector<Letter> scattered_letters(const Desk& d) {
  std::vector<Letter> out;
  for (int r = 7; r <= 14; ++r) {
    for (int c = 23; c <= 58; ++c) {
      const char ch = static_cast<char>(d.con.char_at(r, c));
      if (ch != ' ') out.push_back({r, c, ch});
    }
  }
  return out;
}

TEST(Recoller, TheScreensOfARun) {
  struct Case {
    const char* name;
    Script script;
  };
  const Case cases[] = {
      {"instructions", [](auto&) {}},
      {"question", [](auto& s) { s.key(13); }},
      {"explanation", [](auto& s) { s.key(13).type("alphx").key(13); }},
      {"list", [](auto& s) { s.key(13).click(23, 57); }},
  };
  for (const Case& c : cases) {
    // False keeps the summary box unanswered: the "instructions" case stops there, and the other
    // scripts send that Enter themselves.
    Desk d({"alpha bravo charlie delta echoes foxtrot golfeur "}, false);
    c.script(d.sb);
    d.sb.run_limit_s = 0.5;  // the script ends in the screen's wait, whatever its length
    EXPECT_FALSE(d.play()) << c.name;
    test::expect_golden_screen(d.con.screen(), std::string("recoller_") + c.name);
  }
}

TEST(Recoller, LettersAreScatteredApart) {
  Desk d(kFiveTurns);
  EXPECT_FALSE(d.play());
  EXPECT_EQ(d.text_at(18, 38, 6), "......");
  EXPECT_EQ(d.text_at(23, 39, 19), "[*] = liste entière");

  // A nine-letter word with repeats, over many draws.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Desk s({repeated("abracadab", 3)});
    // Each seed gives a draw that can be repeated, so the seed in a failure message is enough to
    // find the same layout again.
    s.rnd = Random(seed);
    EXPECT_FALSE(s.play());
    const std::vector<Letter> letters = scattered_letters(s);
    std::string seen;
    for (const Letter& l : letters) seen += l.c;
    std::sort(seen.begin(), seen.end());
    // The letters of "abracadab" sorted: a letter lost, doubled or drawn over another changes this
    // string.
    EXPECT_EQ(seen, "aaaabbcdr") << "seed " << seed;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const Letter& a = letters[i];
      EXPECT_TRUE(a.row >= 8 && a.row <= 13 && a.col >= 25 && a.col <= 54) << "seed " << seed;
      for (std::size_t j = i + 1; j < letters.size(); ++j) {
        const int dr = std::abs(a.row - letters[j].row), dc = std::abs(a.col - letters[j].col);
        // Two letters on one row need at least two blanks between them: columns 10 and 12 touch,
        // 10 and 13 do not. The same distance holds down a column, and diagonal neighbours touch,
        // but one row and two columns apart is allowed.
        const bool touching = (dr == 0 && dc <= 2) || (dc == 0 && dr <= 2) || (dr == 1 && dc == 1);
        EXPECT_FALSE(touching) << "seed " << seed;
      }
    }
  }
}

TEST(Recoller, WrongAnswersAreExplainedThenSolved) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // Each word fails a different check. "ball" has only offered letters but too few; "BALLLO" has
  // six letters but a third L where "ballon" offers two; "lablon" uses exactly the offered letters
  // without being a word of the text.
  const Case cases[] = {
      {"ball", "Tu n'as pas tapé toutes les lettres."},
      {"ballom", "Tu as tapé des lettres non proposées."},
      {"BALLLO", "Tu as tapé des lettres non proposées."},  // repeats count
      {"lablon", "Ce mot ne fait pas partie du texte."},
  };
  for (const Case& c : cases) {
    Desk d(kFiveTurns);
    answer(d.sb, c.typed);
    EXPECT_FALSE(d.play());
    EXPECT_TRUE(d.sb.showed(c.message)) << c.typed;
    EXPECT_EQ(d.con.beeps, 0) << c.typed;
  }

  // Two explanations, then the solution each time until the word is typed.
  Desk d(kFiveTurns);
  answer(d.sb, "ball");
  answer(d.sb, "lablon");
  answer(d.sb, "nollab");
  answer(d.sb, "x");
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(d.sb.showed("Solution : ballon"));
  // The first two wrong answers are explained without a beep; the third and the fourth each bring
  // the solution and one beep.
  EXPECT_EQ(d.con.beeps, 2);
  EXPECT_EQ(d.text_at(21, 77, 2), " 5");  // still the first turn
}

TEST(Recoller, TheListOfWords) {
  // Seven words: two columns from column 30.
  Desk l({"alpha bravo charlie delta echoes foxtrot golfeur "});
  // The "[*] = liste entière" label covers columns 39 to 57 of row 23. This click is on its last
  // column, and the one in the marks test is on its first.
  l.sb.click(23, 57);
  EXPECT_FALSE(l.play());
  const std::string first_column[] = {"alpha", "bravo", "charlie", "delta", "echoes"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(l.text_at(16 + i, 30, static_cast<int>(first_column[i].size())), first_column[i]);
  }
  // The first column holds five words, rows 16 to 20, so the sixth starts again at row 16, 15
  // columns to the right.
  EXPECT_EQ(l.text_at(16, 45, 7), "foxtrot");
  EXPECT_EQ(l.text_at(17, 45, 7), "golfeur");
}

TEST(Recoller, Marks) {
  struct Case {
    const char* name;
    // A reference is enough because the paragraph lists are constants that outlive the table.
    const std::vector<std::string>& paragraphs;
    Script script;
    int mark;
  };
  auto turns = [](ScriptedBackend& s, int n) {
    for (int i = 0; i < n; ++i) answer(s, "ballon");
  };
  // A word found at the first attempt gives 2 points, a later one none, and each help takes 1
  // point, up to 5 in all. With five turns the total is the mark: 10 - 2 for two helps is 8. With
  // ten turns it is halved: 9 x 2 - 1 = 17 gives 8.
  const Case cases[] = {
      {"five at the first attempt", kFiveTurns, [&](auto& s) { turns(s, 5); }, 10},
      {"two helps", kFiveTurns,
       [&](auto& s) {
         help(s);
         s.click(23, 39).key(13);
         turns(s, 5);
       },
       8},
      {"seven helps cost 5", kFiveTurns,
       [&](auto& s) {
         for (int i = 0; i < 7; ++i) help(s);
         turns(s, 5);
       },
       5},
      {"found after the solution: no points", kFiveTurns,
       [&](auto& s) {
         // The third wrong answer shows the solution, but the turn goes on until the word is
         // typed, so five right answers are still needed.
         for (const char* w : {"ball", "ball", "ball"}) answer(s, w);
         turns(s, 5);
       },
       8},
      {"small and capital letters alike", kFiveTurns,
       [&](auto& s) {
         answer(s, "BaLLoN");
         turns(s, 4);
       },
       10},
      {"an accented letter typed plain is not offered", kAccented,
       [&](auto& s) {
         answer(s, "eleves");
         for (int i = 0; i < 5; ++i) answer(s, "Élèves");
       },
       8},
      {"ten at the first attempt: 20 halved", kTenTurns, [&](auto& s) { turns(s, 10); }, 10},
      {"nine at the first attempt: 18 halved", kTenTurns,
       [&](auto& s) {
         answer(s, "ball");
         turns(s, 10);
       },
       9},
      {"nine and one help: 17 halved, rounded down", kTenTurns,
       [&](auto& s) {
         answer(s, "ball");
         help(s);
         turns(s, 10);
       },
       8},
      {"below 0 raised to 0, then halved", kTenTurns,
       [&](auto& s) {
         for (int i = 0; i < 3; ++i) help(s);
         for (int i = 0; i < 10; ++i) {
           answer(s, "ball");
           answer(s, "ballon");
         }
       },
       0},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraphs);
    c.script(d.sb);
    // A script that is too short stops here, before a mark that would mean nothing is compared;
    // one that is too long is caught by remaining() below.
    ASSERT_TRUE(d.play()) << c.name;
    EXPECT_EQ(d.st.mark, c.mark) << c.name;
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
  }
}

TEST(Recoller, WordsNoKeyGivesAreLeftOutBeforeTheLengthTest) {
  // Five words, but the three "señora" are dropped first, which leaves two candidates where three
  // are needed. One more "abcde" in the second half of the test is enough to play.
  Desk short_text({"señora señora señora abcde abcde "});
  short_text.sb.key(13);  // the notice's Enter prompt
  try {
    recoller(short_text.st);
    // Reached only if the activity returns normally; without it a missing notice would let the
    // test pass.
    ADD_FAILURE() << "no notice";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "activ_lv");
    EXPECT_TRUE(short_text.sb.showed("Le texte est trop court !"));
  }

  Desk d({"señora señora señora abcde abcde abcde "});
  for (int i = 0; i < 5; ++i) answer(d.sb, "abcde");
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
}

TEST(RecollerThroughTheDriver, TheMarkIsRecorded) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {repeated("ballon", 20), "Un an. "});
  for (int i = 0; i < 4; ++i) rig.sb.ext(80);  // "Recoller", fifth in the menu
  rig.sb.key(13).key(13);                      // the menu, the summary box
  // One turn missed at the first attempt and one help: 20 - 2 - 1 = 17, halved to 8. The ten right
  // answers below include the one that finishes the missed turn.
  answer(rig.sb, "ball");
  help(rig.sb);
  for (int i = 0; i < 10; ++i) answer(rig.sb, "ballon");
  rig.sb.key(13).key(13);  // the results screen, the recording's prompt
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  // Items count from 0 here, so the fifth in the menu is 4.
  EXPECT_EQ(mark_cell(p, 1, 4), "08");
  EXPECT_EQ(p.counter, 1);
}

}  // namespace
}  // namespace lv::exercise

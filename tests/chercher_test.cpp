// "Chercher": the candidate list, the picks, the list layout and its moves, and
// whole games played through the scripted console.
#include "exercise/words/chercher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/state.h"
#include "platform/cp850.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using test::Rig;
using word_search::candidate_list;
using word_search::list_layout;
using word_search::move_selection;
using word_search::pick_turns;

// n words "w1 w2 ... wn " (each at least 2 characters).
std::string numbered_words(int n, const std::string& stem = "mot") {
  std::string p;
  for (int i = 1; i <= n; ++i) p += stem + std::to_string(i) + " ";
  return p;
}

std::vector<std::string> repeated(const std::string& word, int n) {
  return std::vector<std::string>(static_cast<std::size_t>(n), word);
}

TEST(ChercherCandidates, StrippedWordsInTextOrderWithoutLonePunctuationOrLongWords) {
  struct Case {
    std::vector<std::string> paragraphs;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {{"Le chat, dit-il : « miaou » ! "_cp}, {"Le", "chat", "dit-il", "«"_cp, "miaou", "»"_cp}},
      {{"\"Oui\" ; non ? (peut-être) "_cp}, {"Oui", "non", "peut-être"_cp}},
      {{"abcdefghijklmnopqrstu abcdefghijklmnopqrst "}, {"abcdefghijklmnopqrst"}},
      {{"un  ... deux "}, {"un", "deux"}},
      {{"un deux ", "trois "}, {"un", "deux", "trois"}},
      {{"abcdefghijklmnopqrstuvwxyz ! : "}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(candidate_list(c.paragraphs), c.candidates) << cp850::to_utf8(c.paragraphs[0]);
}

TEST(ChercherCandidates, StopAtThirtySixSoLaterParagraphsAreUnused) {
  const auto c = candidate_list({numbered_words(36), "autre encore "});
  ASSERT_EQ(c.size(), 36u);
  EXPECT_EQ(c.back(), "mot36");
  const auto d = candidate_list({numbered_words(30), numbered_words(10, "x")});
  ASSERT_EQ(d.size(), 36u);
  EXPECT_EQ(d[30], "x1");
  EXPECT_EQ(d.back(), "x6");
}

TEST(ChercherPicks, FiveDifferentEntriesFromTenAndShortWordsAvoided) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Random rnd{seed};
    // Eleven longer words and many short ones: no short word is picked.
    std::vector<std::string> c = repeated("le", 25);
    for (int i = 0; i < 11; ++i) c.push_back("chat" + std::to_string(i));
    const auto picks = pick_turns(c, rnd);
    std::set<int> distinct(picks.begin(), picks.end());
    EXPECT_EQ(distinct.size(), 5u) << "seed " << seed;
    for (int p : picks) EXPECT_GE(c[static_cast<std::size_t>(p - 1)].size(), 3u) << "seed " << seed;
  }
}

TEST(ChercherPicks, RulesThatCannotAvoidShortWordsOrRepeatsStillEnd) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Random rnd{seed};
    // All short: short words are allowed; ten entries of one word: five entries.
    const auto all_short = pick_turns(repeated("le", 36), rnd);
    EXPECT_EQ(std::set<int>(all_short.begin(), all_short.end()).size(), 5u);
    const auto same = pick_turns(repeated("chat", 10), rnd);
    EXPECT_EQ(std::set<int>(same.begin(), same.end()).size(), 5u);
    // Fewer than ten: only two turns in a row differ.
    const auto few = pick_turns(repeated("chat", 5), rnd);
    for (std::size_t r = 1; r < few.size(); ++r) EXPECT_NE(few[r], few[r - 1]) << "seed " << seed;
    for (int p : few) EXPECT_TRUE(p >= 1 && p <= 5);
  }
}

TEST(ChercherLayout, ColumnsRowsAndEdgesFollowTheCount) {
  struct Case {
    int n, columns, rows;
    std::array<int, 3> edges;
  };
  const Case cases[] = {
      {5, 1, 5, {33, 0, 0}},    {12, 1, 12, {33, 0, 0}}, {13, 2, 7, {20, 50, 0}},
      {24, 2, 12, {20, 50, 0}}, {25, 3, 9, {5, 33, 61}}, {36, 3, 12, {5, 33, 61}},
  };
  for (const Case& c : cases) {
    const auto l = list_layout(repeated("chat", c.n));
    EXPECT_EQ(l.columns, c.columns) << c.n;
    EXPECT_EQ(l.rows, c.rows) << c.n;
    EXPECT_EQ(l.edges, c.edges) << c.n;
  }
}

TEST(ChercherLayout, MovesWrapAcrossColumnsAndEnds) {
  const auto three = list_layout(repeated("chat", 25));  // columns of 9, 9 and 7
  const auto one = list_layout(repeated("chat", 8));
  struct Case {
    const word_search::ListLayout& l;
    int from, key, to;
  };
  const Case cases[] = {
      {three, 18, keys::kRight, 1}, {three, 9, keys::kDown, 10},  {three, 10, keys::kUp, 9},
      {three, 1, keys::kUp, 25},    {three, 25, keys::kDown, 1},  {three, 2, keys::kLeft, 25},
      {three, 11, keys::kLeft, 2},  {three, 5, keys::kRight, 14}, {three, 5, keys::kHome, 5},
      {one, 3, keys::kRight, 3},    {one, 8, keys::kDown, 1},     {one, 1, keys::kUp, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(move_selection(c.l, c.from, c.key), c.to) << c.from << " key " << c.key;
  EXPECT_EQ(word_search::entry_row(three, 19), 7);
  EXPECT_EQ(word_search::entry_col(three, 19), 61);
  EXPECT_EQ(word_search::entry_at(three, 13, 61), 25);
  EXPECT_EQ(word_search::entry_at(three, 14, 62), -1);  // empty cell of the last column
  EXPECT_EQ(word_search::entry_at(three, 14, 37), 17);  // within the longest word
  EXPECT_EQ(word_search::entry_at(three, 14, 38), 0);
  EXPECT_EQ(word_search::entry_at(three, 7, 60), 0);
}

// A game on a rig: the picks are replayed from a copy of the random source.
struct Game {
  explicit Game(Rig& r) : rig(r) {
    rig.ui.activity_title = "Chercher";
    rig.con.mouse().present = true;
  }
  Rig& rig;
  ExerciseState st{rig.ui};
  std::vector<std::string> candidates;
  std::array<int, 5> picks{};

  void text(const std::vector<std::string>& paragraphs) {
    st.paragraphs = paragraphs;
    st.paragraph_count = static_cast<int>(paragraphs.size());
    candidates = candidate_list(paragraphs);
    Random replay = rig.rnd;
    picks = pick_turns(candidates, replay);
    rig.sb.key(keys::kEnter);  // the summary box
  }
  int pick(int turn) const { return picks[static_cast<std::size_t>(turn - 1)]; }
  const std::string& target(int turn) const {
    return candidates[static_cast<std::size_t>(pick(turn) - 1)];
  }
  // The flash cut short, the list walked down to `entry`, Enter after `delay_s`.
  void answer(int entry, double delay_s = 0) {
    rig.sb.key(keys::kEnter);
    for (int i = 1; i < entry; ++i) rig.sb.ext(keys::kDown);
    if (delay_s > 0) rig.sb.after(delay_s);
    rig.sb.key(keys::kEnter);
  }
  void found(int turn, double delay_s = 0) {
    answer(pick(turn), delay_s);
    rig.sb.key(keys::kEnter);  // the "Exact" flash
  }
  void late(int turn) {
    answer(pick(turn), 25.5);
    rig.sb.key(keys::kEnter);  // the wait after "Trop lent !"
  }
  void wrong(int turn) {
    answer(wrong_entry(turn));
    rig.sb.key(keys::kEnter);  // the "Erreur" flash
  }
  // An entry whose text differs from the turn's target.
  int wrong_entry(int turn) const {
    for (int e = 1;; ++e)
      if (candidates[static_cast<std::size_t>(e - 1)] != target(turn)) return e;
  }
  // Plays until the script ends; true when the game reached its end.
  bool play() {
    return test::runs_to_its_end([&] { chercher(st); });
  }
};

TEST(ChercherGame, NoCandidatesGivesTheTooShortNotice) {
  Rig rig;
  Game g{rig};
  g.text({"abcdefghijklmnopqrstuvwxyz ! : ", "; ? "});
  rig.sb.key(keys::kEnter);  // the notice's prompt
  try {
    chercher(g.st);
    FAIL() << "the game went on";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "activ_lv");
  }
  EXPECT_EQ(rig.con.beeps, 1);  // the notice's beep; nothing was flashed
}

TEST(ChercherGame, MarksFromFirstAttemptsLateAnswersAndErrors) {
  struct Case {
    const char*
        plan;  // per turn: f found, l late then found, w wrong then found, L three times late
    int mark;
  };
  const Case cases[] = {
      {"fffff", 10}, {"lffff", 9}, {"lflff", 8}, {"wffff", 8},
      {"wwfff", 6},  {"wlfff", 7}, {"LLLLL", 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    Game g{rig};
    g.text({numbered_words(12), numbered_words(20, "x")});
    for (int turn = 1; turn <= 5; ++turn) {
      const char step = c.plan[turn - 1];
      if (step == 'l' || step == 'L') g.late(turn);
      if (step == 'L') {
        g.late(turn);
        g.late(turn);
      }
      if (step == 'w') g.wrong(turn);
      g.found(turn);
    }
    ASSERT_TRUE(g.play()) << c.plan;
    EXPECT_EQ(g.st.mark, c.mark) << c.plan;
  }
}

TEST(ChercherGame, AnAnswerIsLateOnlyAfterTwentySeconds) {
  Rig rig;
  Game g{rig};
  g.text({numbered_words(15)});
  g.found(1, 20.5);           // 20 whole seconds: in time
  g.answer(g.pick(2), 21.2);  // 21: late
  rig.sb.key(keys::kEnter);
  g.found(2);
  g.found(3);
  g.found(4);
  g.found(5, 19);
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.st.mark, 9);
}

TEST(ChercherGame, NoAnswerForThirtySecondsTakesTheHighlightedEntryAsLate) {
  // Every entry is the target: the forced answer would be right, but it is late.
  Rig rig;
  Game g{rig};
  g.text({"chat chat chat chat chat chat "});
  rig.sb.key(keys::kEnter);            // the flash
  rig.sb.after(31).key(keys::kEnter);  // ends the wait after "Trop lent !"
  for (int turn = 1; turn <= 5; ++turn) g.found(turn);
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.st.mark, 9);
}

TEST(ChercherGame, AQuitPromptLeftOpenDoesNotStopTheClock) {
  Rig rig;
  Game g{rig};
  g.text({numbered_words(12)});
  rig.sb.key(keys::kEnter);   // the flash
  rig.sb.key(keys::kEscape);  // the quit prompt, answered a minute later
  rig.sb.after(60).key('N');
  rig.sb.key(keys::kEnter);  // the wait after "Trop lent !"
  for (int turn = 1; turn <= 5; ++turn) g.found(turn);
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.st.mark, 9);
}

TEST(ChercherGame, EscapeDuringTheFlashOpensTheQuitPrompt) {
  {
    Rig rig;
    Game g{rig};
    g.text({numbered_words(12)});
    rig.sb.key(keys::kEscape).key('N');  // the flash ends with the prompt
    for (int i = 1; i < g.pick(1); ++i) rig.sb.ext(keys::kDown);
    rig.sb.key(keys::kEnter).key(keys::kEnter);
    for (int turn = 2; turn <= 5; ++turn) g.found(turn);
    ASSERT_TRUE(g.play());
    EXPECT_EQ(g.st.mark, 10);
  }
  {
    Rig rig;
    Game g{rig};
    g.text({numbered_words(12)});
    rig.sb.key(keys::kEscape).key('O');
    try {
      chercher(g.st);
      FAIL() << "the game went on";
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
    }
  }
}

TEST(ChercherGame, ARepeatedWordOrOtherCaseCountsAsFound) {
  Rig rig;
  Game g{rig};
  g.text({"Chat chien chat chien chat chien chat chien chat chien chat chien "});
  for (int turn = 1; turn <= 5; ++turn) {
    g.answer(to_upper(g.target(turn)) == "CHAT" ? 1 : 2);
    rig.sb.key(keys::kEnter);
  }
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.st.mark, 10);
}

TEST(ChercherGame, ClicksOnEntriesAndOnTheOneColumnLegend) {
  Rig rig;
  Game g{rig};
  g.text({numbered_words(8)});  // one column from column 33
  const auto l = list_layout(g.candidates);
  // Turn 1: a click on the target, anywhere within the longest word's span.
  rig.sb.key(keys::kEnter);
  rig.sb.click(word_search::entry_row(l, g.pick(1)), 37);
  rig.sb.key(keys::kEnter);
  // Turn 2: the legend's down arrow (column 37) then its Enter symbol (44-46).
  rig.sb.key(keys::kEnter);
  for (int i = 1; i < g.pick(2); ++i) rig.sb.click(23, 37);
  rig.sb.click(23, 45);
  rig.sb.key(keys::kEnter);
  // Turn 3: up from entry 1 wraps to entry 8, by the legend's up arrow (35).
  rig.sb.key(keys::kEnter);
  for (int i = 0; i < (9 - g.pick(3)) % 8; ++i) rig.sb.click(23, 35);
  rig.sb.click(23, 44);
  rig.sb.key(keys::kEnter);
  g.found(4);
  g.found(5);
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.st.mark, 10);
}

TEST(ChercherGame, ThreeColumnLegendClicks) {
  Rig rig;
  Game g{rig};
  g.text({numbered_words(25)});  // columns of 9, 9 and 7
  const auto l = list_layout(g.candidates);
  for (int turn = 1; turn <= 5; ++turn) {
    const int t = g.pick(turn);
    rig.sb.key(keys::kEnter);
    // Right (39) to the target's column, then down (35) to its row, Enter (46-48).
    for (int c = 0; c < (t - 1) / l.rows; ++c) rig.sb.click(23, 39);
    for (int r = 0; r < (t - 1) % l.rows; ++r) rig.sb.click(23, 35);
    rig.sb.click(23, 47);
    rig.sb.key(keys::kEnter);
  }
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.st.mark, 10);
}

TEST(ChercherGame, TheListOnScreen) {
  Rig rig;
  Game g{rig};
  g.text({numbered_words(25)});
  rig.sb.key(keys::kEnter);  // the flash
  rig.sb.run_limit_s = 5.5;  // the script ends while the list waits
  EXPECT_FALSE(g.play());
  EXPECT_EQ(rig.text_at(7, 5, 4), "mot1");
  EXPECT_EQ(rig.text_at(7, 33, 5), "mot10");
  EXPECT_EQ(rig.text_at(13, 61, 5), "mot25");
  EXPECT_EQ(rig.bg_at(7, 5), 2);  // entry 1 highlighted on green
  EXPECT_EQ(rig.bg_at(7, 33), 7);
  EXPECT_EQ(rig.text_at(23, 33, 12), "↑ ↓ ← → puis");
  EXPECT_EQ(rig.text_at(4, 77, 1), "5");   // seconds since the list appeared
  EXPECT_EQ(rig.text_at(21, 78, 1), "5");  // turns left
}

TEST(ChercherGame, AfterAnErrorTheWordIsShownLongerAndStaysOnRowFour) {
  struct Case {
    double stop_after_s;  // the script ends this long after the "Erreur" flash
    bool in_flash;
  };
  for (const Case c : {Case{3.9, true}, Case{4.5, false}}) {
    Rig rig;
    Game g{rig};
    g.text({numbered_words(12)});
    g.wrong(1);
    rig.sb.run_limit_s = c.stop_after_s;
    EXPECT_FALSE(g.play());
    const std::string shown = " " + g.target(1) + " ";
    if (c.in_flash) {
      EXPECT_EQ(rig.text_at(23, 35, 12), "Relis le mot");
      EXPECT_EQ(
          rig.text_at(12, centred_column(g.target(1).size()), static_cast<int>(g.target(1).size())),
          g.target(1));
    } else {
      EXPECT_EQ(rig.text_at(4, centred_column(shown.size()), static_cast<int>(shown.size())),
                shown);
      EXPECT_EQ(rig.bg_at(4, 41), 2);
      EXPECT_EQ(rig.text_at(7, 33, 4), "mot1");
    }
  }
}

TEST(ChercherThroughTheDriver, TheMarkIsRecorded) {
  Rig rig;
  // Every candidate is the word to find: Enter on entry 1 always finds it.
  test::write_one_pupil_class(rig, {"Le chat, le chat ! ", "Le chat. "});
  rig.sb.ext(keys::kRight).ext(keys::kDown).key(keys::kEnter);  // "Chercher", 8th in the menu
  rig.sb.key(keys::kEnter);                                     // the summary box
  const std::vector<std::string> c = candidate_list({"Le chat, le chat ! ", "Le chat. "});
  ASSERT_EQ(c.size(), 6u);
  Random replay{4242};
  const auto picks = pick_turns(c, replay);
  for (int turn = 1; turn <= 5; ++turn) {
    rig.sb.key(keys::kEnter);  // the flash
    // "Le" and "chat" alternate: the entry of the same word as the target.
    const int entry =
        to_upper(c[static_cast<std::size_t>(picks[static_cast<std::size_t>(turn - 1)] - 1)]) == "LE"
            ? 1
            : 2;
    if (entry == 2) rig.sb.ext(keys::kDown);
    rig.sb.key(keys::kEnter);
    rig.sb.key(keys::kEnter);  // the "Exact" flash
  }
  rig.sb.key(keys::kEnter).key(keys::kEnter);  // the recording's wait and prompt
  run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 7), "10");
  EXPECT_EQ(p.counter, 1);
  EXPECT_FALSE(text_read(p, 1));
}

}  // namespace
}  // namespace lv::exercise

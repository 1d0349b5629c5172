// "Compter": candidates, picks, planting and the list's columns, then whole
// games on the scripted console: marks, the time allowed, the answer entry and
// the screens of a turn.
#include "exercise/words/compter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/roster.h"
#include "exercise/activities.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "tests/support/classroom.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"
#include "tests/support/screens_shown.h"

namespace lv::exercise {
namespace {

using word_count::Candidates;
using word_count::TurnDraw;

// n words "mot1 mot2 ... " (4 and 5 characters).
std::string numbered_words(int n, const std::string& stem = "mot") {
  std::string p;
  // The number is part of the word, so the words all differ. With the default stem they have 4
  // characters up to mot9 and 5 from mot10 to mot99, which keeps them within the candidates'
  // length limits.
  for (int i = 1; i <= n; ++i) p += stem + std::to_string(i) + " ";
  return p;
}

TEST(CompterCandidates, StrippedWordsOfThreeToElevenCharactersAndTheLastParagraphsWords) {
  struct Case {
    const char* name;
    std::vector<std::string> paragraphs;  // UTF-8
    std::vector<std::string> words;       // UTF-8
    int last_paragraph_words;
  };
  const Case cases[] = {
      {"stripped, then kept by length",
       {"Le chat, « dit » : (miaou) anticonstitution pomme-de-terre. "},
       {"chat", "dit", "miaou"},  // "«" and "»" are words of their own
       9},
      {"eleven characters are kept, twelve are not",
       {"abcdefghijk abcdefghijkl abc ab "},
       {"abcdefghijk", "abc"},
       4},
      {"paragraphs in order; W from the last one",
       {"un chat ", "deux chiens noirs "},
       {"chat", "deux", "chiens", "noirs"},
       3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> cp;
    // Lengths are limits on characters, and CP850 holds one character a byte; in UTF-8 an accented
    // word would measure too long.
    for (const auto& p : c.paragraphs) cp.push_back(cp850::from_utf8(p));
    const Candidates got = word_count::candidate_list(cp);
    std::vector<std::string> words;
    for (const auto& w : got.words) words.push_back(cp850::to_utf8(w));
    EXPECT_EQ(words, c.words) << c.name;
    // This count takes in the words that were not kept: the first case has 9 words separated by
    // blanks, the lone punctuation marks included, but only 3 candidates.
    EXPECT_EQ(got.last_paragraph_words, c.last_paragraph_words) << c.name;
  }
}

TEST(CompterCandidates, FillingStopsAtFiftyTwoInTheParagraphBeingRead) {
  // The limit ends the filling, not the counting: mot53 to mot60 are left out of the list but
  // still counted in the 60.
  const Candidates full = word_count::candidate_list({numbered_words(60), numbered_words(5, "x")});
  ASSERT_EQ(full.words.size(), 52u);
  EXPECT_EQ(full.words.back(), "mot52");
  EXPECT_EQ(full.last_paragraph_words, 60) << "the second paragraph is never read";
  // The first paragraph leaves two places free, so xy1 and xy2 fill the list, and the count comes
  // from the second paragraph.
  const Candidates two = word_count::candidate_list({numbered_words(50), numbered_words(40, "xy")});
  EXPECT_EQ(two.words.back(), "xy2");
  EXPECT_EQ(two.last_paragraph_words, 40);
}

TEST(CompterPlanting, EveryEntryOfThePlantedLengthBecomesTheTarget) {
  struct Case {
    const char* name;
    std::vector<std::string> list;
    std::string target;
    int length;
    int count;
  };
  const Case cases[] = {
      // Twice in the list, and four entries of five letters planted: K = 6.
      {"planted copies",
       {"chat", "chien", "chat", "lapin", "merle", "pie", "poule", "souris"},
       "chat",
       5,
       6},
      // Its own length: every four-letter entry is the target, counted once.
      {"the target's own length", {"chat", "loup", "ours", "chien", "cerf", "pie"}, "chat", 4, 4},
      {"exact, case-sensitive comparison", {"chat", "Chat", "CHAT", "chats"}, "chat", 9, 1},
  };
  for (const Case& c : cases) {
    // Planting changes the list in place, so it works on a copy and the case keeps the original to
    // compare with.
    std::vector<std::string> list = c.list;
    EXPECT_EQ(word_count::plant_target(list, c.target, c.length), c.count) << c.name;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The length must be taken from the original entry. In the first case "chien" has already
      // become "chat", whose 4 letters would no longer match the planted length of 5.
      const bool planted = static_cast<int>(c.list[i].size()) == c.length;
      EXPECT_EQ(list[i], planted ? c.target : c.list[i]) << c.name << " entry " << i + 1;
    }
  }
}

TEST(CompterPicks, DistinctFromTenCandidatesOnlyAvoidThePreviousBelow) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Random rnd{seed};
    std::vector<int> ten, eight;
    for (int t = 0; t < word_count::kTurns; ++t) {
      // The earlier picks are passed in before the new one is added. They are the history that
      // pick_entry has to avoid, so each list needs its own vector.
      ten.push_back(word_count::pick_entry(10, ten, rnd));
      eight.push_back(word_count::pick_entry(8, eight, rnd));
      const int length = word_count::planted_length(rnd);
      EXPECT_TRUE(length >= 3 && length <= 11) << length;
    }
    EXPECT_EQ(std::set<int>(ten.begin(), ten.end()).size(), 5u) << "seed " << seed;
    // With eight candidates a word may come back later in the game, but not in the very next turn.
    for (std::size_t t = 1; t < eight.size(); ++t) EXPECT_NE(eight[t], eight[t - 1]);
    for (int p : eight) EXPECT_TRUE(p >= 1 && p <= 8);
  }
}

TEST(CompterList, ColumnsAndWidthByBlocksOfThirteen) {
  struct Case {
    int count, x, width;
  };
  const Case cases[] = {{8, 35, 15},  {13, 35, 15}, {14, 30, 28}, {26, 30, 28},
                        {27, 20, 43}, {39, 20, 43}, {40, 15, 58}, {52, 15, 58}};
  // A new column starts after each 13 entries, so the cases sit on both sides of the steps: 13 and
  // 14, 26 and 27, 39 and 40.
  for (const Case& c : cases) {
    const auto cols = word_count::list_columns(c.count);
    EXPECT_EQ(cols.x, c.x) << c.count;
    EXPECT_EQ(cols.width, c.width) << c.count;
  }
  // Rows run from 6 to 18 and columns are 15 apart. Entry 14 therefore goes back to row 6 at
  // column 15 + 15 = 30, and entry 52, in the fourth column, starts at 15 + 3 * 15 = 60.
  const auto four = word_count::list_columns(52);
  EXPECT_EQ(word_count::entry_row(13), 18);
  EXPECT_EQ(word_count::entry_row(14), 6);
  EXPECT_EQ(word_count::entry_col(four, 13), 15);
  EXPECT_EQ(word_count::entry_col(four, 14), 30);
  EXPECT_EQ(word_count::entry_col(four, 52), 60);
}

// A game on the scripted console; the draws are replayed from a copy of the
// random source, so the script knows each turn's count.
struct Game {
  explicit Game(const std::vector<std::string>& paragraphs) {
    mouse_reset(d.con);
    d.ui.activity_title = "Compter";
    for (const auto& p : paragraphs) d.st.paragraphs.push_back(cp850::from_utf8(p));
    d.st.paragraph_count = static_cast<int>(paragraphs.size());
    candidates = word_count::candidate_list(d.st.paragraphs);
    Random replay = d.rnd;
    std::vector<int> picks;
    for (int t = 0; t < word_count::kTurns; ++t) {
      draws.push_back(word_count::draw_turn(candidates.words, picks, replay));
      picks.push_back(draws.back().pick);
    }
    d.sb.key(keys::kEnter);  // the summary box
  }
  test::ExerciseDesk<test::ScreensShown> d;
  Candidates candidates;
  std::vector<TurnDraw> draws;

  int count(int turn) const { return draws[static_cast<std::size_t>(turn - 1)].count; }
  std::string target(int turn) const {
    return candidates
        .words[static_cast<std::size_t>(draws[static_cast<std::size_t>(turn - 1)].pick - 1)];
  }
  // One turn: 'r' right within the time, 's' right but too slow, 'q' right
  // with no key at the timer, 'w' wrong; the timer stopped after `delay_s`.
  void turn(int t, char plan, double delay_s = 0) {
    ScriptedBackend& s = d.sb;
    s.key(keys::kEnter);  // the memorise wait
    if (plan == 's' && delay_s == 0) delay_s = 25.5;
    if (delay_s > 0) s.after(delay_s);
    if (plan != 'q') s.key(keys::kEnter);  // stops the timer
    if (plan == 'q') s.after(31);          // typed once the timer has run out
    s.type(std::to_string(plan == 'w' ? count(t) + 1 : count(t))).key(keys::kEnter);
    if (plan == 'r') s.key(keys::kEnter);  // the "Exact" flash
    s.key(keys::kEnter);                   // the verdict's wait
  }
  bool play() {
    return test::runs_to_its_end([&] { compter(d.st); });
  }
};

TEST(CompterGame, MarksFromWrongAndSlowCounts) {
  struct Case {
    const char* plan;
    int mark;
  };
  // A right count in time earns 2 points, a right but slow one 1, a wrong one 0. "rrrsw" gives 2 +
  // 2 + 2 + 1 + 0 = 7, and "qrrrr" gives 1 + 4 * 2 = 9, as running out the timer counts as slow.
  const Case cases[] = {{"rrrrr", 10}, {"wwwww", 0}, {"rrrsw", 7},
                        {"sssss", 5},  {"wwwwr", 2}, {"qrrrr", 9}};
  for (const Case& c : cases) {
    Game g({numbered_words(12)});
    for (int t = 1; t <= 5; ++t) g.turn(t, c.plan[t - 1]);
    ASSERT_TRUE(g.play()) << c.plan;
    EXPECT_EQ(g.d.st.mark, c.mark) << c.plan;
    // A key left over would mean that the game skipped a prompt the script had counted on, even if
    // the mark is right.
    EXPECT_EQ(g.d.sb.remaining(), 0u) << c.plan;
  }
}

TEST(CompterGame, ARightCountIsSlowOnlyPastTheTimeAllowed) {
  // 15 seconds when the last paragraph read has fewer than 39 words, else 20.
  struct Case {
    const char* name;
    int words;
    char plan;
    double delay_s;
    int mark;
  };
  // The half seconds show that only whole seconds count: 15.5 is still 15 and in time, 16.5 is 16
  // and slow. 39 words is the smallest text with the longer limit.
  const Case cases[] = {
      {"exactly 15 seconds with 12 words", 12, 'r', 15.5, 10},
      {"16 seconds with 12 words", 12, 's', 16.5, 9},
      {"20 seconds with 39 words", 39, 'r', 20.5, 10},
      {"21 seconds with 39 words", 39, 's', 21.5, 9},
      {"the timer runs out at 30 seconds", 39, 'q', 0, 9},
  };
  for (const Case& c : cases) {
    Game g({numbered_words(c.words)});
    g.turn(1, c.plan, c.delay_s);
    // The other four turns bring 8 points, so the mark of 10 or 9 depends on the first turn alone.
    for (int t = 2; t <= 5; ++t) g.turn(t, 'r');
    ASSERT_TRUE(g.play()) << c.name;
    EXPECT_EQ(g.d.st.mark, c.mark) << c.name;
    EXPECT_EQ(g.d.sb.first(23, "Exact mais trop lent !") != nullptr, c.mark == 9) << c.name;
  }
}

TEST(CompterGame, TheAnswerIsTwoDigitsTypedWithTheLockKeysOn) {
  Game g({numbered_words(12)});
  g.d.sb.key(keys::kEnter).key(keys::kEnter);  // the memorise wait, the timer
  g.d.sb.type("a").key(' ');                   // "Des chiffres !" cut short, and the entry again
  g.d.sb.type("123");                          // the third digit beeps
  // No Enter follows the digits, so the script runs out inside the entry and the field can still
  // be read from the console.
  EXPECT_FALSE(g.play());
  EXPECT_NE(g.d.sb.first(23, "Des chiffres !"), nullptr);
  EXPECT_EQ(g.d.con.beeps, 2) << "the empty entry, then the third digit";
  std::string typed;
  for (int c = 40; c <= 42; ++c) typed += static_cast<char>(g.d.con.char_at(12, c));
  EXPECT_EQ(cp850::to_utf8(typed), "12█") << "the third digit is not shown";
  EXPECT_TRUE(g.d.con.caps_lock());
  EXPECT_TRUE(g.d.con.num_lock());
}

// Cells of the screen's entries drawn yellow on red.
int highlighted_entries(const Screen& s, int count) {
  const auto cols = word_count::list_columns(count);
  int n = 0;
  for (int j = 1; j <= count; ++j) {
    // Only the first cell of an entry is looked at. The background test takes the whole upper half
    // of the attribute, so a blinking cell would not count.
    const uint8_t attr = cell_at(s, word_count::entry_row(j), word_count::entry_col(cols, j)).attr;
    if ((attr & 15) == 14 && (attr >> 4) == 4) ++n;
  }
  return n;
}

TEST(CompterGame, TheScreensOfAWrongCount) {
  // The golden screens contain the words and the draws made from them, so changing this text means
  // renewing the four files.
  Game g(
      {"Le petit chat gris joue avec la pelote de laine rouge sous la table de la cuisine, "
       "puis il dort au soleil. "});
  // One turn is scripted, so the game stops for want of a key once the verdict has been
  // acknowledged.
  g.turn(1, 'w');
  EXPECT_FALSE(g.play());
  const test::ScreensShown& sb = g.d.sb;
  const std::string target = cp850::to_utf8(g.target(1));
  const int k = g.count(1);
  ASSERT_NE(sb.first(23, "Mémorise le mot"), nullptr);
  test::expect_golden_screen(*sb.first(23, "Mémorise le mot"), "compter_memorise");
  ASSERT_NE(sb.first(23, "Compte puis tape"), nullptr);
  test::expect_golden_screen(*sb.first(23, "Compte puis tape"), "compter_counting");
  ASSERT_NE(sb.first(23, "Tape ta réponse"), nullptr);
  test::expect_golden_screen(*sb.first(23, "Tape ta réponse"), "compter_answer");

  const std::string verdict = "Il y avait " + std::to_string(k) + " fois « " + target + " ».";
  // The verdict names the count and the word from the replayed draw, so finding it also shows that
  // the replay and the game agree.
  const Screen* judged = sb.last(23, verdict);
  ASSERT_NE(judged, nullptr) << verdict;
  EXPECT_EQ(highlighted_entries(*judged, static_cast<int>(g.candidates.words.size())), k);
  test::expect_golden_screen(*judged, "compter_wrong_count");
}

TEST(CompterGame, FewerThanEightCandidatesGiveTheTooShortNotice) {
  Game g({"le chat et le chien, la pie ", "un loup ; trois ours. "});  // seven candidates
  g.d.sb.key(keys::kEnter);                                            // the notice's prompt
  // Here compter leaves by throwing StartProgram, which hands control back to the exercise
  // program; returning normally is the failure.
  try {
    compter(g.d.st);
    FAIL() << "the game went on";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "activ_lv");
  }
  EXPECT_NE(g.d.sb.last(12, "Le texte est trop court !"), nullptr);
}

TEST(CompterThroughTheDriver, TheMarkIsRecordedInCellSix) {
  test::Rig rig;
  // Eight copies of one word: every entry is the target, whatever the draws.
  test::write_one_pupil_class_utf8(rig, {"abcd abcd abcd abcd abcd abcd abcd abcd "});
  rig.sb.ext(keys::kRight).key(keys::kEnter);  // "Compter", seventh in the menu
  rig.sb.key(keys::kEnter);                    // the summary box
  for (int t = 1; t <= 5; ++t) {
    rig.sb.key(keys::kEnter).key(keys::kEnter);  // memorise, count
    // Turn 3 answers 7 where 8 is right and so has no flash to dismiss. Four right turns of 2
    // points make the 8 expected in the roster.
    rig.sb.type(t == 3 ? "7" : "8").key(keys::kEnter);
    if (t != 3) rig.sb.key(keys::kEnter);  // the "Exact" flash
    rig.sb.key(keys::kEnter);
  }
  rig.sb.key(keys::kEnter).key(keys::kEnter);  // the recording's wait and prompt
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 6), "08");
  EXPECT_EQ(p.counter, 1);
}

}  // namespace
}  // namespace lv::exercise

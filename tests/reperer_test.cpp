// "Repérer": the candidates, the picks, the planting, the cost of a turn, and
// whole games played by a scripted pupil who watches the screen and presses
// the space bar when a word passes.
#include "exercise/words/reperer.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/roster.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "platform/cp850.h"
#include "tests/support/classroom.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using word_spotting::candidate_list;

TEST(ReperCandidates, StrippedWordsUnderThirteenCharactersWithoutLoneMarks) {
  struct Case {
    std::string paragraph;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"Le chat, dit-il : « miaou » ! ", {"Le", "chat", "dit-il", "«", "miaou", "»"}},
      // "..." strips to nothing and two blanks make an empty word: neither is
      // a candidate; a lone "-" is one.
      {"un  ... - deux ? ; ", {"un", "-", "deux"}},
      {"abcdefghijkl abcdefghijklm (abcdefghijklm) ", {"abcdefghijkl"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const std::string& w : c.candidates) expected.push_back(cp850::from_utf8(w));
    EXPECT_EQ(candidate_list({cp850::from_utf8(c.paragraph)}), expected) << c.paragraph;
  }
  std::string many;
  for (int i = 1; i <= 90; ++i) many += "m" + std::to_string(i) + " ";
  const auto c = candidate_list({many, "autre "});
  ASSERT_EQ(c.size(), 83u);
  EXPECT_EQ(c.back(), "m83");
}

TEST(ReperPicks, TwoDifferentEntries) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Random rnd{seed};
    std::vector<int> picks;
    for (int t = 0; t < 2; ++t) picks.push_back(word_spotting::pick_target(8, picks, rnd));
    EXPECT_NE(picks[0], picks[1]) << "seed " << seed;
    for (int p : picks) EXPECT_TRUE(p >= 1 && p <= 8);
    // With fewer than five, only the turn before is avoided.
    std::vector<int> few{3};
    EXPECT_NE(word_spotting::pick_target(4, few, rnd), 3) << "seed " << seed;
  }
}

TEST(ReperTurn, PlantingAndTheCostOfErrors) {
  EXPECT_EQ(word_spotting::planted({"le", "chat", "la", "pluie"}, "pluie", 2),
            (std::vector<std::string>{"pluie", "chat", "pluie", "pluie"}));
  const int costs[] = {0, 1, 2, 3, 3, 3};
  for (int e = 0; e <= 5; ++e) EXPECT_EQ(word_spotting::turn_cost(e), costs[e]) << e;
}

// Eight distinct words of eleven letters: no planted length (2 to 10) matches
// any of them, so the target passes exactly once a turn.
std::string eight_long_words() {
  std::string p;
  for (char c = 'a'; c <= 'h'; ++c) p += std::string("motlongue_") + c + " ";
  return p;
}

// A pupil at the screen: chooses the speed, starts, and presses the space bar
// (`presses` times, each press 0.05 s after the last) when a word it is to
// press on appears; ends each results box with Enter. Records every screen
// shown with the virtual time it was shown at.
// What is written on row r of the grey box, without the box's blocks.
std::string word_on_row(const Screen& s, int r) {
  constexpr uint8_t kBlock = 219;
  std::string bytes;
  for (int c = 31; c <= 51; ++c) {
    const uint8_t ch = cell_at(s, r, c).ch;
    bytes += ch == kBlock ? ' ' : static_cast<char>(ch);
  }
  return trim(cp850::to_utf8(bytes));
}

struct Pupil : ScriptedBackend {
  int speed = 1;            // 1 Lente, 2 Moyenne, 3 Rapide
  int presses = 1;          // presses on each target
  bool miss_first = false;  // lets the first target of each turn pass
  bool wrong_once = false;  // presses once a turn on the first word that is not the target
  std::string target;       // read from row 23 of the passing screen
  std::vector<std::pair<double, std::string>> shown;  // (time, row of the word)
  std::vector<std::string> results_boxes;
  int targets_seen = 0;
  bool wrong_done = false;
  bool in_results_box = false;
  bool passing = false;  // the words have begun to pass (the countdown is over)
  std::string on_row[26];
  std::map<std::string, Screen> screens;  // the first of each kind shown

  void keep(const std::string& name, const Screen& s) {
    if (screens.find(name) == screens.end()) screens.emplace(name, s);
  }

  void present(const Screen& s) override {
    ScriptedBackend::present(s);
    auto row = [&](int r) { return screen_row_utf8(s, r); };
    if (row(23).find("Appuie sur la barre [espace]") != std::string::npos) keep("instructions", s);
    if (row(23).find("Mémorise le mot") != std::string::npos) {
      keep("memorise", s);
      passing = false;
    }
    if (row(12).find("Le texte est trop court !") != std::string::npos && remaining() == 0)
      key(keys::kEnter);
    if (row(8).find("Choix de la vitesse") != std::string::npos && remaining() == 0 &&
        target.empty() && results_boxes.empty()) {
      keep("speed", s);
      for (int i = 1; i < speed; ++i) ext(keys::kDown);
      key(keys::kEnter).key(' ');
      return;
    }
    const std::string r23 = row(23);
    const auto open = r23.find("« ");
    if (r23.find("Tape [espace]") != std::string::npos && open != std::string::npos) {
      const std::string t = r23.substr(open + 3, r23.find(" »") - open - 3);
      if (t != target) {
        target = t;
        targets_seen = 0;
        wrong_done = false;
      }
    }
    const bool results_box = row(8).find("RESULTATS") != std::string::npos;
    if (results_box && !in_results_box) {
      keep("results", s);
      results_boxes.push_back(all(s));
      at(now_s() + 1).key(keys::kEnter);
    }
    in_results_box = results_box;
    if (results_box) return;
    if (row(2).find("RESULTATS") != std::string::npos && remaining() == 0) {
      at(now_s() + 1).key(keys::kEnter);
      return;
    }
    for (int r = 6; r <= 18; ++r) {
      const std::string w = word_on_row(s, r);
      if (w == on_row[r]) continue;
      on_row[r] = w;
      shown.emplace_back(now_s(), w);
      if (target.empty() || w.empty()) continue;
      if (w[0] == '.') {
        keep("passing", s);
        passing = true;
        continue;
      }
      if (!passing) continue;
      int n = 0;
      if (w == target && !(miss_first && targets_seen++ == 0)) n = presses;
      if (wrong_once && w != target && !wrong_done) {
        wrong_done = true;
        n = 1;
      }
      for (int i = 1; i <= n; ++i) at(now_s() + 0.05 * i).key(' ');
    }
  }
  static std::string all(const Screen& s) {
    std::string out;
    for (int r = 1; r <= 25; ++r) out += screen_row_utf8(s, r) + "\n";
    return out;
  }
};

struct Game : test::ExerciseDesk<Pupil> {
  explicit Game(const std::string& paragraph) {
    ui.activity_title = "Repérer"_cp;
    st.paragraphs = {paragraph};
    st.paragraph_count = 1;
  }
  bool play() {
    if (test::runs_to_its_end([&] { reperer(st); })) return true;
    std::cerr << "the script has run out on\n" << Pupil::all(con.screen());
    return false;
  }
};

TEST(Reperer, EveryTargetSpottedIsExact) {
  Game g(eight_long_words());
  ASSERT_TRUE(g.play());
  ASSERT_EQ(g.sb.results_boxes.size(), 2u);
  for (const std::string& box : g.sb.results_boxes) {
    EXPECT_NE(box.find("Mots    : 1"), std::string::npos) << box;
    EXPECT_NE(box.find("Trouvés : 1"), std::string::npos) << box;
    EXPECT_NE(box.find("Exact"), std::string::npos) << box;
  }
  EXPECT_EQ(g.st.mark, 10);
  EXPECT_EQ(g.con.beeps, 0);
}

TEST(Reperer, MissesAndWrongPressesCostAndBeep) {
  struct Case {
    bool miss_first;
    bool wrong_once;
    const char* verdict;
    int mark;
  };
  // A missed target and a press on another word each cost 1 and beep; both in
  // one turn are "Erreurs : 2" and cost 2.
  for (const Case c : {Case{true, false, "Erreur  : 1", 8}, Case{false, true, "Erreur  : 1", 8},
                       Case{true, true, "Erreurs : 2", 6}}) {
    Game g(eight_long_words());
    g.sb.miss_first = c.miss_first;
    g.sb.wrong_once = c.wrong_once;
    ASSERT_TRUE(g.play());
    ASSERT_EQ(g.sb.results_boxes.size(), 2u);
    for (const std::string& box : g.sb.results_boxes)
      EXPECT_NE(box.find(c.verdict), std::string::npos) << box;
    EXPECT_EQ(g.st.mark, c.mark);
    EXPECT_EQ(g.con.beeps, 2 * (int{c.miss_first} + int{c.wrong_once}));
  }
}

TEST(Reperer, ASecondPressDuringOnePresentationCountsOnce) {
  Game g(eight_long_words());
  g.sb.presses = 2;
  ASSERT_TRUE(g.play());
  for (const std::string& box : g.sb.results_boxes) {
    EXPECT_NE(box.find("Trouvés : 1"), std::string::npos) << box;
    EXPECT_NE(box.find("Exact"), std::string::npos) << box;
  }
  EXPECT_EQ(g.st.mark, 10);
  EXPECT_EQ(g.con.beeps, 0);
}

// Seconds from the word on `row`'s first showing of `what` to the next change.
double shown_for(const Pupil& p, const std::string& what) {
  for (std::size_t i = 0; i + 1 < p.shown.size(); ++i)
    if (p.shown[i].second == what) return p.shown[i + 1].first - p.shown[i].first;
  return -1;
}

TEST(Reperer, EachWordIsMaskedShownAndAwaitedForItsSpeed) {
  // f = 3.5: dots 0.7 s, the word 0.7 s, then 0.7 s for the space bar; f = 1.4: 0.28 s.
  for (const auto& [speed, step] : {std::pair{1, 0.7}, std::pair{3, 0.28}}) {
    Game g(eight_long_words());
    g.sb.speed = speed;
    g.sb.presses = 0;
    ASSERT_TRUE(g.play());
    // "motlongue_h" is the last entry of the turn: after its window comes the results box.
    EXPECT_NEAR(shown_for(g.sb, "..........."), step, 1e-9) << speed;
    const std::string first_word = "motlongue_a";
    EXPECT_NEAR(shown_for(g.sb, first_word), 2 * step, 1e-9) << speed;
  }
}

TEST(Reperer, FortyCandidatesPassInBlocksOfThirteenWithAPauseBetween) {
  std::string p;
  for (int i = 10; i < 50; ++i) p += "motlongue" + std::to_string(i) + " ";  // 11 letters
  Game g(p);
  g.sb.presses = 0;
  ASSERT_TRUE(g.play());
  // Entry 14 appears on row 6 again after a pause of 0.6 x 3.5 (4.2 s).
  double end13 = -1, start14 = -1;
  for (std::size_t i = 0; i < g.sb.shown.size(); ++i) {
    if (g.sb.shown[i].second == "motlongue22" && end13 < 0) end13 = g.sb.shown[i + 1].first;
    if (g.sb.shown[i].second == "..........." && end13 >= 0 && start14 < 0 &&
        g.sb.shown[i].first > end13)
      start14 = g.sb.shown[i].first;
  }
  EXPECT_NEAR(start14 - end13, 4.2 + 0.0, 1e-9);
}

TEST(Reperer, TheScreensOfATurn) {
  Game g(eight_long_words());
  g.ui.first_name = "Léa"_cp;
  ASSERT_TRUE(g.play());
  for (const char* name : {"speed", "instructions", "memorise", "passing", "results"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(g.sb.screens.count(name));
    test::expect_golden_screen(g.sb.screens.at(name), std::string("reperer_") + name);
  }
}

TEST(Reperer, TooFewCandidatesGiveTheTooShortNotice) {
  // Seven candidates: a lone mark or "..." is none.
  Game g("un deux trois quatre cinq six sept ? ... ");
  try {
    reperer(g.st);
    ADD_FAILURE() << "no notice";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "activ_lv");
  }
}

TEST(ReperThroughTheDriver, MissedTargetsAreRecordedAndEscapeRecordsNothing) {
  // Nothing pressed: each turn's one target passes unnoticed, 1 point off.
  test::Rig rig;
  test::write_one_pupil_class(rig, {eight_long_words()});
  rig.sb.ext(keys::kRight).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);  // 9th item
  rig.sb.key(keys::kEnter).key(' ');                                             // Lente, start
  rig.sb.after(30).key(keys::kEnter);          // the first results box, once the words have passed
  rig.sb.after(30).key(keys::kEnter);          // the second
  rig.sb.key(keys::kEnter).key(keys::kEnter);  // the results screen and the recording
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 8), "08");
  EXPECT_EQ(p.counter, 1);

  // Escape at the instructions: back to the menu, no mark, no exercise counted.
  test::Rig esc;
  test::write_one_pupil_class(esc, {eight_long_words()});
  esc.sb.ext(keys::kRight).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
  esc.sb.key(keys::kEnter).key('x').key(keys::kEscape);
  const auto started = test::run_programs(esc, "activ_lv");
  EXPECT_EQ(started, (std::vector<std::string>{"activ_lv", "activ_lv"}));
  EXPECT_EQ(esc.con.beeps, 1) << "the other key beeps";
  EXPECT_EQ(mark_cell(test::first_pupil(esc), 1, 8), "  ");
  EXPECT_EQ(test::first_pupil(esc).counter, 0);
}

}  // namespace
}  // namespace lv::exercise

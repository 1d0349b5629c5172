// "Trouver" on the scripted console: the points of a turn, the 30 seconds, the
// draws, what counts as the word (final comma, brackets, clicks), the whole
// text, the seconds counter and the mark through the driver.
#include "exercise/text/trouver.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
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
#include "text/word_list.h"

namespace lv::exercise {
namespace {

using Recorder = test::ScreenRecorder;
using word_finding::Highlight;

constexpr uint16_t kEnter = 13, kEscape = 27, kHome = 71, kUp = 72, kLeft = 75, kRight = 77,
                   kDown = 80;

using test::repeated;

// "chat" then twelve times "souris": every turn draws "souris", and "chat",
// under the highlight at the start, is a wrong answer.
const std::string kSouris = "chat " + repeated("souris", 12);

struct Desk : test::ExerciseDesk<Recorder> {
  explicit Desk(const std::vector<std::string>& paragraphs, bool past_the_instructions = true) {
    mouse_reset(con);
    ui.activity_title = "Trouver";
    for (const std::string& p : paragraphs) st.paragraphs.push_back(cp850::from_utf8(p));
    st.paragraph_count = static_cast<int>(paragraphs.size());
    // A search runs on by itself: once the script is used up, stop at the next wait.
    sb.run_limit_s = 0.5;
    if (past_the_instructions) sb.key(kEnter);  // the summary box
  }
  explicit Desk(const std::string& paragraph, bool past_the_instructions = true)
      : Desk(std::vector<std::string>{paragraph}, past_the_instructions) {}

  // Seeds the random source so that the first turn draws word `index`.
  void draw_first(int index) {
    const auto words = split_word_list(st.paragraphs[0]);
    for (uint32_t seed = 1; seed < 10000; ++seed) {
      Random r(seed);
      if (word_finding::draw_word(words, {}, r) == index) {
        rnd.gen.seed(seed);
        return;
      }
    }
    ADD_FAILURE() << "no seed draws word " << index;
  }
  bool play() {
    return test::runs_to_its_end([&] { trouver(st); });
  }
};

// Script pieces. Each wait of the turn takes one key: the flashed word's
// timed wait, the search, the wait after the verdict.
void flash(ScriptedBackend& s) {
  s.key(' ');
}
// On "souris" (word 2) after `seconds`, with Enter.
void find_souris(ScriptedBackend& s, double seconds) {
  s.ext(kRight).after(seconds).key(kEnter);
  s.key(' ');  // the verdict's wait
}
void answer_chat(ScriptedBackend& s) {
  s.key(kEnter).key(' ');  // "chat", under the highlight; "Erreur"
}
void wait_out_the_search(ScriptedBackend& s) {
  s.after(31).key(' ');  // nothing for 30 seconds; the key cuts "Trop lent !" short
}

TEST(Trouver, PointsOfATurn) {
  struct Case {
    const char* name;
    std::function<void(ScriptedBackend&)> turn;
    int mark;  // five such turns
  };
  const Case cases[] = {
      {"first try within 20 seconds",
       [](ScriptedBackend& s) {
         flash(s);
         find_souris(s, 19.5);
       },
       10},
      {"first try in 20 to 29 seconds",
       [](ScriptedBackend& s) {
         flash(s);
         find_souris(s, 20);
       },
       5},
      {"second try within 20 seconds",
       [](ScriptedBackend& s) {
         flash(s);
         answer_chat(s);
         flash(s);
         find_souris(s, 3);
       },
       5},
      {"second try in 20 to 29 seconds",
       [](ScriptedBackend& s) {
         flash(s);
         answer_chat(s);
         flash(s);
         find_souris(s, 29.5);
       },
       0},
      {"two wrong words",
       [](ScriptedBackend& s) {
         flash(s);
         answer_chat(s);
         flash(s);
         answer_chat(s);
         s.key(kEnter);  // "Solution"
       },
       0},
      {"30 seconds without a key, twice",
       [](ScriptedBackend& s) {
         flash(s);
         wait_out_the_search(s);
         flash(s);
         wait_out_the_search(s);
         s.key(kEnter);  // "Solution"
       },
       0},
  };
  for (const Case& c : cases) {
    Desk d(kSouris);
    for (int t = 0; t < 5; ++t) c.turn(d.sb);
    ASSERT_TRUE(d.play()) << c.name;
    EXPECT_EQ(d.st.mark, c.mark) << c.name;
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
  }
}

TEST(Trouver, VerdictsOnRow23) {
  Desk late(kSouris);
  flash(late.sb);
  find_souris(late.sb, 25);
  EXPECT_FALSE(late.play());
  EXPECT_TRUE(late.sb.showed("Exact mais trop lent !"));

  Desk slow(kSouris);
  flash(slow.sb);
  wait_out_the_search(slow.sb);
  flash(slow.sb);
  EXPECT_FALSE(slow.play());
  EXPECT_TRUE(slow.sb.showed("   Trop lent !   "));
  EXPECT_TRUE(slow.sb.showed("30"));
  // The second try shows the word above the text, and "Relis le mot" first.
  EXPECT_TRUE(slow.sb.showed("Relis le mot"));
  EXPECT_EQ(slow.row(5).find(" souris "), 36u);
  EXPECT_EQ(slow.bg_at(5, 37), slow.ui.pal.green);
  test::expect_golden_screen(slow.con.screen(), "trouver_second_search");

  Desk lost(kSouris);
  flash(lost.sb);
  answer_chat(lost.sb);
  flash(lost.sb);
  answer_chat(lost.sb);
  EXPECT_FALSE(lost.play());  // the script ends on the solution
  EXPECT_TRUE(lost.row(23).find("Solution") != std::string::npos);
  // The first "souris" of the text, in bright white on red.
  EXPECT_EQ(lost.fg_at(10, 6), lost.ui.pal.white);
  EXPECT_EQ(lost.bg_at(10, 6), lost.ui.pal.red);
  EXPECT_EQ(lost.bg_at(10, 13), lost.ui.pal.grey);
  test::expect_golden_screen(lost.con.screen(), "trouver_solution");
}

TEST(Trouver, TheSearchScreen) {
  Desk d("Le chat, le chien. ");
  d.draw_first(1);
  flash(d.sb);
  EXPECT_FALSE(d.play());  // the script ends in the search
  const Palette p;
  EXPECT_EQ(d.row(10).find("Le chat, le chien."), 0u);
  EXPECT_EQ(d.bg_at(8, 1), p.grey);    // the band starts two rows above the text
  EXPECT_EQ(d.bg_at(10, 1), p.green);  // the highlight, on word 1
  EXPECT_EQ(d.bg_at(10, 3), p.grey);
  EXPECT_TRUE(d.row(23).find("↑ ↓ ← → puis ◄─┘") != std::string::npos);
  EXPECT_EQ(d.con.char_at(4, 77), '0');
  EXPECT_EQ(d.bg_at(4, 77), p.red);
  test::expect_golden_screen(d.con.screen(), "trouver_search");

  // The highlight leaves out a final comma or full stop.
  Desk e("Le chat, le chien. ");
  e.draw_first(1);
  flash(e.sb);
  e.sb.ext(kRight);
  EXPECT_FALSE(e.play());
  EXPECT_EQ(e.bg_at(10, 4), p.green);
  EXPECT_EQ(e.bg_at(10, 7), p.green);
  EXPECT_EQ(e.bg_at(10, 8), p.grey);  // the comma
  EXPECT_EQ(e.bg_at(10, 1), p.grey);  // the word it left
}

TEST(Trouver, Screens) {
  Desk instructions(kSouris, false);
  EXPECT_FALSE(instructions.play());
  test::expect_golden_screen(instructions.con.screen(), "trouver_instructions");

  Desk word(kSouris);
  word.sb.run_limit_s = 1;  // past the pause before the word, within its 4 seconds
  EXPECT_FALSE(word.play());
  test::expect_golden_screen(word.con.screen(), "trouver_word");

  Desk slow(kSouris);
  flash(slow.sb);
  slow.sb.run_limit_s = 31;  // the search's 30 seconds, then "Trop lent !"
  EXPECT_FALSE(slow.play());
  test::expect_golden_screen(slow.con.screen(), "trouver_too_slow");
}

TEST(Trouver, WhatCountsAsTheWord) {
  struct Case {
    const char* name;
    std::string text;
    int drawn;  // 0: the text decides
    std::function<void(ScriptedBackend&)> search;
    bool found_at_once;
  };
  const Case cases[] = {
      // Ten long words, all "chat,": the drawn word carries the comma.
      {"the drawn word has a comma: by keyboard, the word without it counts",
       repeated("chat,", 10) + "chat ", 0,
       [](ScriptedBackend& s) {
         for (int i = 0; i < 10; ++i) s.ext(kRight);
         s.key(kEnter);
       },
       true},
      {"the drawn word has no comma: by keyboard, the word with one does not count", "chat, chat ",
       2, [](ScriptedBackend& s) { s.key(kEnter); }, false},
      {"the drawn word has no comma: a click on the word with one counts", "chat, chat ", 2,
       [](ScriptedBackend& s) { s.click(10, 3); }, true},
      {"a click between brackets", "le chat dort (chat) ", 2,
       [](ScriptedBackend& s) { s.click(10, 13).click(10, 16); }, true},
      {"a click on the first letter of a word", "le chat dort (chat) ", 2,
       [](ScriptedBackend& s) { s.click(10, 4); }, true},
  };
  for (const Case& c : cases) {
    Desk d(c.text);
    if (c.drawn > 0) d.draw_first(c.drawn);
    flash(d.sb);
    c.search(d.sb);
    d.sb.key(' ');  // the verdict's wait
    EXPECT_FALSE(d.play());
    EXPECT_EQ(d.sb.showed("Exact"), c.found_at_once) << c.name;
    EXPECT_EQ(d.sb.showed("Erreur"), !c.found_at_once) << c.name;
  }
  // A click on a blank cell beeps and changes nothing.
  Desk d("le chat dort (chat) ");
  d.draw_first(2);
  flash(d.sb);
  d.sb.click(10, 13).click(10, 30).click(21, 5);
  EXPECT_FALSE(d.play());
  EXPECT_EQ(d.con.beeps, 3);
  EXPECT_FALSE(d.sb.showed("Erreur"));
}

TEST(Trouver, TheLegendActsAsItsKeys) {
  Desk d(kSouris);
  flash(d.sb);
  d.sb.click(23, 30);  // beside the legend: a beep
  d.sb.click(23, 39);  // the right arrow: onto "souris"
  d.sb.click(23, 47);  // Enter
  d.sb.key(' ');       // the verdict's wait
  EXPECT_FALSE(d.play());
  EXPECT_EQ(d.con.beeps, 1);
  EXPECT_TRUE(d.sb.showed("Exact"));
  EXPECT_FALSE(d.sb.showed("Erreur"));
}

TEST(Trouver, Draws) {
  // Ten long words or more: five different indices, every word of 5 characters or more.
  std::vector<std::string> text = {"le",     "un",     "chat",   "de",    "maison",
                                   "jardin", "fleur",  "soleil", "arbre", "pomme",
                                   "table",  "chaise", "porte",  "bateau"};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Random rnd(seed);
    std::vector<int> drawn;
    for (int t = 0; t < 5; ++t) drawn.push_back(word_finding::draw_word(text, drawn, rnd));
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 5u) << "seed " << seed;
    for (int i : drawn) EXPECT_GT(text[static_cast<std::size_t>(i - 1)].size(), 4u);
  }
  // Fewer: any word, repeats included.
  text.pop_back();  // nine long words
  bool short_word = false, repeat = false;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Random rnd(seed);
    std::vector<int> drawn;
    for (int t = 0; t < 5; ++t) drawn.push_back(word_finding::draw_word(text, drawn, rnd));
    repeat |= std::set<int>(drawn.begin(), drawn.end()).size() < 5;
    for (int i : drawn) short_word |= text[static_cast<std::size_t>(i - 1)].size() <= 4;
  }
  EXPECT_TRUE(short_word);
  EXPECT_TRUE(repeat);
}

TEST(Trouver, WithTenLongWordsNoWordIsShownTwice) {
  // "corbeau" stands three times, with and without its marks: the word shown,
  // once trimmed, must still differ from one turn to the next.
  const std::vector<std::string> text = {"corbeau",  "le",    "renard",  "(corbeau)", "fromage",
                                         "arbre",    "bec",   "voix",    "plumage",   "corbeau,",
                                         "flatteur", "leçon", "honteux", "jurer"};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Random rnd(seed);
    std::vector<int> drawn;
    std::set<std::string> shown;
    for (int t = 0; t < 5; ++t) {
      drawn.push_back(word_finding::draw_word(text, drawn, rnd));
      const std::string& w = text[static_cast<std::size_t>(drawn.back() - 1)];
      EXPECT_GT(w.size(), 4u) << "seed " << seed;
      shown.insert(word_finding::trimmed(w));
    }
    EXPECT_EQ(shown.size(), 5u) << "seed " << seed;
  }
  // Only three words shown differently among ten long ones: once they have
  // come, the draw takes any long word at an index not drawn yet.
  const std::vector<std::string> few = {"chien", "chien,", "chien.", "(chien)", "chien",
                                        "poule", "poule",  "poule,", "vache",   "vache."};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Random rnd(seed);
    std::vector<int> drawn;
    for (int t = 0; t < 5; ++t) drawn.push_back(word_finding::draw_word(few, drawn, rnd));
    std::set<std::string> first_three;
    for (int t = 0; t < 3; ++t)
      first_three.insert(word_finding::trimmed(few[static_cast<std::size_t>(drawn[t] - 1)]));
    EXPECT_EQ(first_three.size(), 3u) << "seed " << seed;
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 5u) << "seed " << seed;
  }
}

TEST(Trouver, Trimming) {
  const std::pair<const char*, const char*> cases[] = {
      {"chat,", "chat"},   {"chat.", "chat"},  {"chat...", "chat"},   {"(chat),", "chat"},
      {"(chat).", "chat"}, {"(chat)", "chat"}, {"\"chat\"", "chat"},  {"l'", "l"},
      {"'chat", "chat"},   {"chat!", "chat!"}, {"chat?...", "chat?"}, {"chat;", "chat;"},
      {"...", ""},         {"", ""},
  };
  for (const auto& [word, trimmed] : cases) EXPECT_EQ(word_finding::trimmed(word), trimmed) << word;
}

TEST(Trouver, WholeText) {
  const std::string a300(299, 'a'), b419(418, 'b'), b420(419, 'b');
  struct Case {
    std::vector<std::string> paragraphs;
    std::size_t length;
  };
  const Case cases[] = {
      {{std::string(718, 'a') + " "}, 719},
      {{std::string(719, 'a') + " "}, 0},
      {{a300 + " ", b419 + " ", "c "}, 719},  // 300 + 1 + 419 is 720: it fits
      {{a300 + " ", b420 + " ", "c "}, 300},  // nothing after the first that does not fit
  };
  for (const Case& c : cases)
    EXPECT_EQ(word_finding::whole_text(c.paragraphs).size(), c.length) << c.paragraphs.size();

  // Only the leading paragraphs that fit are shown.
  Desk d({repeated("souris", 50), repeated("chat", 80), "loup "});
  flash(d.sb);
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(d.sb.showed("souris souris"));
  EXPECT_FALSE(d.sb.showed("chat"));
  EXPECT_FALSE(d.sb.showed("loup"));
}

TEST(Trouver, AFirstParagraphOf720IsTooLongAndAnEmptyTextTooShort) {
  struct Case {
    std::vector<std::string> paragraphs;
    const char* notice;
  };
  const Case cases[] = {
      {{std::string(719, 'a') + " ", "b "}, "Le premier paragraphe est trop long !"},
      {{" "}, "Le texte est trop court !"},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraphs);
    d.sb.key(kEnter);  // the notice
    try {
      trouver(d.st);
      ADD_FAILURE() << "no notice";
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
    }
    EXPECT_TRUE(d.sb.showed(c.notice)) << c.notice;
  }
}

TEST(Trouver, HighlightMoves) {
  // Lines start at words 1, 4 and 6; the last line holds words 6 and 7.
  const std::vector<int> starts = {1, 4, 6};
  struct Case {
    Highlight from;
    int key;
    bool moved;
    Highlight to;
  };
  const Case cases[] = {
      {{1, 1}, kRight, true, {2, 1}},  {{3, 1}, kRight, true, {4, 2}},
      {{7, 3}, kRight, false, {7, 3}}, {{4, 2}, kLeft, true, {3, 1}},
      {{1, 1}, kLeft, false, {1, 1}},  {{2, 1}, kDown, true, {5, 2}},
      {{3, 1}, kDown, true, {5, 2}},  // line 2 is shorter: its last word
      {{5, 2}, kDown, true, {7, 3}},   {{6, 3}, kDown, false, {6, 3}},
      {{5, 2}, kUp, true, {2, 1}},     {{2, 1}, kUp, false, {2, 1}},
      {{2, 1}, kHome, false, {2, 1}},
  };
  for (const Case& c : cases) {
    Highlight h = c.from;
    EXPECT_EQ(word_finding::move_highlight(h, c.key, starts, 7), c.moved)
        << c.from.word << " key " << c.key;
    EXPECT_EQ(h.word, c.to.word) << c.from.word << " key " << c.key;
    EXPECT_EQ(h.line, c.to.line) << c.from.word << " key " << c.key;
  }
}

TEST(Trouver, LineStartTable) {
  // A line taken whole by one word of 79 or 80 characters does not enter the table.
  const std::vector<std::string> words = {
      "un", std::string(79, 'x'), "deux", std::string(80, 'y'), "trois", "quatre"};
  EXPECT_EQ(word_finding::line_starts(layout_words(words)), (std::vector<int>{1, 3, 5}));
}

TEST(Trouver, TheCounterCountsElapsedSeconds) {
  // Wherever the search starts in the minute, 15 seconds are 15.
  for (int second = 0; second < 60; second += 5) {
    Desk d(kSouris);
    d.sb.time_of_day_start_ = 36000 + second;
    flash(d.sb);
    d.sb.ext(kRight).after(15.5).key(kEnter).key(' ');
    EXPECT_FALSE(d.play());
    EXPECT_TRUE(d.sb.showed("Exact")) << second;
    EXPECT_TRUE(d.sb.showed("15")) << second;
  }
  // A quit prompt left open for a minute: 70 seconds are too slow, not 10.
  Desk d(kSouris);
  flash(d.sb);
  d.sb.ext(kRight).after(5).key(kEscape).after(65).key('n');
  d.sb.key(' ');
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(d.sb.showed("Quitter"));
  EXPECT_TRUE(d.sb.showed("Trop lent !"));
  EXPECT_FALSE(d.sb.showed("Exact"));
}

TEST(TrouverThroughTheDriver, TheMarkIsRecorded) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {kSouris});
  rig.sb.ext(kRight);                             // "Compter", top of the right column
  for (int i = 0; i < 3; ++i) rig.sb.ext(kDown);  // "Trouver", tenth
  rig.sb.key(kEnter).key(kEnter);                 // the menu, the summary box
  for (int t = 0; t < 4; ++t) {
    flash(rig.sb);
    find_souris(rig.sb, 2);
  }
  flash(rig.sb);
  find_souris(rig.sb, 22);              // 1 point
  test::run_programs(rig, "activ_lv");  // it ends in the recording's prompt
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 9), "09");
  EXPECT_EQ(p.counter, 1);
  test::expect_golden_screen(rig, "trouver_results");
}

}  // namespace
}  // namespace lv::exercise

// "Reconstituer": what stays visible, the refusals, uncovering every place of a
// word, wrong words and helps in the mark, words the pupil cannot type, a long
// paragraph cut above the entry box, and a run through the driver.
#include "exercise/words/reconstituer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/roster.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/scripted_backend.h"
#include "tests/support/classroom.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"
#include "tests/support/screens_shown.h"

namespace lv::exercise {
namespace {

using Recorder = test::ScreenRecorder;
using Script = std::function<void(ScriptedBackend&)>;

struct Desk : test::ExerciseDesk<Recorder> {
  explicit Desk(const std::string& paragraph, bool past_instructions = true) {
    mouse_reset(con);
    ui.activity_title = "Reconstituer";
    st.paragraphs = {cp850::from_utf8(paragraph)};
    st.paragraph_count = 1;
    if (past_instructions) sb.key(13);  // the summary box
  }
  // Plays until the activity returns (true) or the script runs out (false).
  bool play() {
    return test::runs_to_its_end([&] { reconstituer(st); });
  }
};

using test::repeated;

// A word the pupil types, ended by the space bar as this entry allows.
void word(ScriptedBackend& s, std::string_view w) {
  s.type(w).key(' ');
}
// A refused word: its message's wait is cut short by a key.
void refused(ScriptedBackend& s, std::string_view w) {
  word(s, w);
  s.key(13);
}
// A wrong word: the "Erreur" flash and the paragraph shown again, each cut short.
void wrong(ScriptedBackend& s, std::string_view w) {
  word(s, w);
  s.key(13).key(13);
}
void help(ScriptedBackend& s) {
  s.key('*').key(13);
}

// 14 words, so that words under 3 letters stay visible: "chat" three times,
// seven other erased words, five short ones.
const std::string kChats = "Le chat voit le chien, puis le chat court vers le chat du voisin. ";
void type_the_rest_of_chats(ScriptedBackend& s) {
  for (const char* w : {"voit", "puis", "court", "vers", "voisin"}) word(s, w);
}

TEST(ReconstituerPreparation, WhatStaysVisibleAndWhatIsTyped) {
  struct Case {
    const char* word;
    std::size_t others;  // short words around it: 0 gives the limit 1, 12 gives 3, 30 gives 4
    const char* display;
    const char* expected;
    bool visible;
  };
  const Case cases[] = {
      {"chat,", 30, "____,", "CHAT", false},
      {"\"Bonjour", 30, "\"_______", "BONJOUR", false},
      {"(\"voilà\")", 30, "(\"_____\")", "VOILÀ", false},
      {"fin.)", 30, "____)", "FIN.", false},
      {"été", 12, "___", "ÉTÉ", false},
      {"l'école", 30, "_______", "L'ÉCOLE", false},
      {"loin...", 12, "____...", "LOIN", false},
      {"mot...", 30, "mot...", "MOT", true},  // shorter than 4 once the dots are set apart
      {"?\").", 30, "?\").", "?\").", true},
      {"!!!", 0, "!!!", "!!!", true},
      {"-", 0, "-", "-", true},
      {"-,", 0, "-,", "", true},
      {"..", 0, "..", "", true},
      // Nothing the pupil could type: shown as the punctuation is.
      {"(?\?\?)", 12, "(?\?\?)", "???", true},
      {"(!)", 0, "(!)", "!", true},
      {"«", 0, "«", "«", true},
      {"12°", 12, "12°", "12°", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words(c.others, "a");
    words.push_back(cp850::from_utf8(c.word));
    const erased_text::Prepared p = erased_text::prepare_tokens(words);
    const erased_text::Token& t = p.tokens.back();
    EXPECT_EQ(cp850::to_utf8(t.display), c.display) << c.word;
    EXPECT_EQ(cp850::to_utf8(t.expected), c.expected) << c.word;
    EXPECT_EQ(t.visible, c.visible) << c.word;
    // Every visible word counts as given, the short "a"s around it too.
    EXPECT_EQ(static_cast<std::size_t>(p.given_count), c.others + (c.visible ? 1 : 0)) << c.word;
  }
}

TEST(ReconstituerPreparation, StartRowAndMark) {
  const std::pair<std::size_t, int> rows[] = {{59, 7},  {60, 11}, {119, 11}, {120, 10},
                                              {180, 9}, {299, 8}, {300, 7},  {720, 7}};
  for (const auto& [length, row] : rows) EXPECT_EQ(erased_text::start_row(length), row) << length;

  struct Mark {
    int wrong, helps, erased, mark;
  };
  const Mark marks[] = {{2, 1, 20, 8}, {0, 1, 10, 9}, {1, 0, 4, 7}, {5, 0, 4, 0}, {11, 0, 20, 4}};
  for (const Mark& m : marks) {
    EXPECT_EQ(erased_text::mark_of(m.wrong, m.helps, m.erased), m.mark)
        << m.wrong << " wrong, " << m.helps << " helps, " << m.erased << " erased";
  }
}

TEST(Reconstituer, TheScreensOfARun) {
  struct Case {
    const char* name;
    Script script;
  };
  const Case cases[] = {
      {"instructions", [](auto&) {}},
      {"memorise", [](auto& s) { s.key(13); }},
      {"question",
       [](auto& s) {
         s.key(13).key(13);
         word(s, "chat");
       }},
      // After the "Erreur" flash the whole paragraph comes back for a moment.
      {"wrong_word",
       [](auto& s) {
         s.key(13).key(13);
         word(s, "chat");
         word(s, "chats");
         s.key(13);
       }},
      {"end",
       [](auto& s) {
         s.key(13).key(13);
         word(s, "chat");
         word(s, "chien");
         type_the_rest_of_chats(s);
       }},
  };
  for (const Case& c : cases) {
    Desk d(kChats, false);
    c.script(d.sb);
    d.sb.run_limit_s = 0.5;  // the script ends in the screen's wait, whatever its length
    // The activity returns at the end, on its results screen.
    EXPECT_EQ(d.play(), std::string_view(c.name) == "end") << c.name;
    test::expect_golden_screen(d.con.screen(), std::string("reconstituer_") + c.name);
  }
}

TEST(Reconstituer, OneWordUncoversEveryPlaceAndRefusalsCostNothing) {
  Desk q(kChats);
  q.sb.key(13);
  word(q.sb, "chat");
  EXPECT_FALSE(q.play());
  EXPECT_EQ(q.text_at(11, 10, 57), "Le chat ____ le _____, ____ le chat _____ ____ le chat du");
  EXPECT_EQ(q.text_at(21, 77, 2), " 6");  // 9 to uncover, less the three

  Desk r(kChats);
  r.sb.key(27).key('n');  // Escape at the memorising wait asks; no goes on
  word(r.sb, "chat");
  refused(r.sb, "le");
  refused(r.sb, ",");
  refused(r.sb, "CHAT");
  refused(r.sb, "???");
  word(r.sb, "Chien");  // small and capital letters match
  for (const char* w : {"voit", "puis", "court", "vers", "voisin"}) word(r.sb, w);
  ASSERT_TRUE(r.play());
  EXPECT_TRUE(r.sb.showed("Inutile"));
  EXPECT_TRUE(r.sb.showed("Déjà tapé"));
  EXPECT_EQ(r.st.mark, 10);
  EXPECT_EQ(r.con.beeps, 5);  // the quit prompt and the four refusals
  EXPECT_EQ(r.sb.remaining(), 0u);
}

TEST(Reconstituer, Marks) {
  // 20 erased words, all "abcd", and five short ones.
  const std::string twenty = repeated("abcd", 20) + "le la un du de ";
  struct Case {
    const char* name;
    std::string paragraph;
    Script script;
    int mark;
  };
  const Case cases[] = {
      {"no wrong word", twenty, [](auto& s) { word(s, "abcd"); }, 10},
      {"two wrong words and one help", twenty,
       [](auto& s) {
         wrong(s, "abce");
         help(s);
         wrong(s, "abcde");
         word(s, "abcd");
       },
       8},
      {"a helping click on row 23", twenty,
       [](auto& s) {
         s.click(23, 55).key(13);
         word(s, "abcd");
       },
       9},
      {"an accent left out is a wrong word", "Cet été le chat dort sous le grand arbre du jardin. ",
       [](auto& s) {
         wrong(s, "ete");
         for (const char* w : {"cet", "été", "chat", "dort", "sous", "grand", "arbre", "jardin"})
           word(s, w);
       },
       8},
      {"not below 0", repeated("abcd", 4),
       [](auto& s) {
         for (int i = 0; i < 5; ++i) wrong(s, "zzzz");
         word(s, "abcd");
       },
       0},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraph);
    d.sb.key(13);  // memorised
    c.script(d.sb);
    ASSERT_TRUE(d.play()) << c.name;
    EXPECT_EQ(d.st.mark, c.mark) << c.name;
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
  }
}

TEST(Reconstituer, WordsThatCannotBeTypedAreShownAndCounted) {
  // Left hidden, each of these could only ever get "Inutile" or be refused by
  // the entry; shown but not counted as shown, the count to uncover would never
  // reach 0. Either way the activity would never end.
  struct Case {
    const char* paragraph;
    std::vector<const char*> words;  // every erased word
  };
  const Case cases[] = {
      {"Il dit (?\?\?) puis part vers le grand jardin du vieux voisin. ",
       {"dit", "puis", "part", "vers", "grand", "jardin", "vieux", "voisin"}},
      {"(!) abcd efgh ijkl mnop ", {"abcd", "efgh", "ijkl", "mnop"}},
      {"« abcd efgh ijkl mnop » ", {"abcd", "efgh", "ijkl", "mnop"}},
      {"Il fait 12° dans le grand jardin du vieux voisin. ",
       {"fait", "dans", "grand", "jardin", "vieux", "voisin"}},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraph);
    d.sb.key(13);
    for (const char* w : c.words) word(d.sb, w);
    ASSERT_TRUE(d.play()) << c.paragraph;
    EXPECT_EQ(d.st.mark, 10) << c.paragraph;
  }
}

TEST(Reconstituer, TooShortParagraph) {
  const std::string cases[] = {
      "Le chat dort. ",
      // With 25 words, words under 4 letters stay visible: 3 erased words.
      repeated("le", 22) + "abcd efgh ijkl ",
      "« abcd efgh ijkl » ",  // the guillemets cannot be typed: 3 erased words
  };
  for (const std::string& paragraph : cases) {
    Desk d(paragraph);
    d.sb.key(13);  // the notice's Enter prompt
    try {
      reconstituer(d.st);
      ADD_FAILURE() << "no notice for " << paragraph;
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
      EXPECT_TRUE(d.sb.showed("Le paragraphe est trop court !")) << paragraph;
    }
  }
}

TEST(Reconstituer, LongParagraphIsCutAboveTheEntryBox) {
  // 130 words of 5 letters fill lines of 10 words from row 7; the eight lines
  // that end above the box at row 17 are kept, so the last word is not asked.
  const std::string paragraph = repeated("abcde", 129) + "zzzzz ";
  Desk d(paragraph);
  d.sb.key(13);            // memorised
  EXPECT_FALSE(d.play());  // at the first question
  for (int c = 1; c <= 34; ++c) EXPECT_EQ(d.bg_at(17, c), 1) << "column " << c;
  EXPECT_EQ(d.text_at(14, 10, 5), "_____");  // the eighth line
  EXPECT_EQ(d.text_at(16, 10, 5), "▀▀▀▀▀");  // the panel's lower edge

  Desk w(paragraph);
  w.sb.key(13);
  wrong(w.sb, "zzzzz");
  word(w.sb, "abcde");
  ASSERT_TRUE(w.play());
  EXPECT_EQ(w.st.mark, 9);  // floor(10 - 10 / 80)
}

TEST(Reconstituer, ALongParagraphIsShownWholeWhereTheScreenHasRoom) {
  const std::string paragraph = repeated("abcde", 129) + "zzzzz ";
  test::ExerciseDesk<test::ScreensShown> d;
  mouse_reset(d.con);
  d.ui.activity_title = "Reconstituer";
  d.st.paragraphs = {paragraph};
  d.st.paragraph_count = 1;
  d.sb.key(13).key(13);  // the summary box, memorised
  help(d.sb);
  wrong(d.sb, "zzzzz");
  word(d.sb, "abcd");  // stopped in the "Erreur" flash
  EXPECT_THROW(reconstituer(d.st), ScriptExhausted);
  const test::ScreensShown& sb = d.sb;
  auto row = [](const Screen* s, int r) { return screen_row_utf8(*s, r); };

  // The memorise screen: all thirteen lines, and which of them the exercise uses.
  const Screen* memorise = sb.first(23, "Mémorise le texte");
  ASSERT_NE(memorise, nullptr);
  EXPECT_NE(row(memorise, 19).find("zzzzz"), std::string::npos);
  EXPECT_EQ(row(memorise, 22).find("Seules les 8 premières lignes serviront à l'exercice."), 13u);
  // The help and the wrong word show the whole paragraph too.
  std::vector<const Screen*> whole;
  for (const Screen& s : sb.screens)
    if (row(&s, 19).find("zzzzz") != std::string::npos) whole.push_back(&s);
  ASSERT_GE(whole.size(), 3u) << "the memorise screen, the help, the wrong word";
  for (std::size_t i = 1; i < whole.size(); ++i)
    EXPECT_EQ(row(whole[i], 22), std::string(80, ' ')) << "the notice is for the memorise screen";
  // Every question shows only the lines asked above a clear entry box.
  int questions = 0;
  for (const Screen& s : sb.screens) {
    if (row(&s, 23).find("Tape un mot") == std::string::npos) continue;
    ++questions;
    EXPECT_TRUE(row(&s, 16).starts_with("       ▀▀▀▀▀")) << questions;
    for (int r = 17; r <= 20; ++r) {
      EXPECT_EQ(row(&s, r).find("abcde"), std::string::npos) << questions << " row " << r;
      EXPECT_EQ((cell_at(s, r, 1).attr >> 4) & 7, 1) << questions << " row " << r;
    }
    EXPECT_EQ(row(&s, 22), std::string(80, ' ')) << questions;
  }
  EXPECT_GE(questions, 3);
}

TEST(Reconstituer, AWordTheLineCannotHoldStaysVisible) {
  // The panel shows 60 characters of a word; a longer one could never be seen
  // whole, and the box for it would run past the screen's edge.
  const std::string paragraph = std::string(100, 'z') + " abcd efgh ijkl mnop ";
  Desk q(paragraph);
  q.sb.key(13);
  EXPECT_FALSE(q.play());  // stopped at the question
  for (int r = 17; r <= 19; ++r) {
    EXPECT_EQ(q.bg_at(r, 1), 1) << "row " << r;
    EXPECT_EQ(q.bg_at(r, 80), 1) << "row " << r;
  }
  EXPECT_EQ(q.text_at(18, 1, 8), "        ");

  Desk d(paragraph);
  d.sb.key(13);
  for (const char* w : {"abcd", "efgh", "ijkl", "mnop"}) word(d.sb, w);
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
}

TEST(ReconstituerThroughTheDriver, TheMarkIsRecorded) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {kChats, "Une autre phrase. "});
  for (int i = 0; i < 10; ++i) rig.sb.ext(80);  // "Reconstituer", eleventh in the menu
  rig.sb.key(13).key(13);                       // the menu, the summary box
  rig.sb.key(13);                               // paragraph 1
  rig.sb.key(13);                               // memorised
  help(rig.sb);
  word(rig.sb, "chat");
  word(rig.sb, "chien");
  type_the_rest_of_chats(rig.sb);
  rig.sb.key(13).key(13);  // the results screen, the recording's prompt
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 10), "09");
  EXPECT_EQ(p.counter, 1);
}

}  // namespace
}  // namespace lv::exercise

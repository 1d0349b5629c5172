// "Ecrire": the masks, the words that can be asked, the start row, a long
// paragraph above the entry box, then whole games on the scripted console:
// marks, the help, the solution, the screens and the recorded mark.
#include "exercise/words/ecrire.h"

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
#include "tests/support/classroom.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"
#include "tests/support/screens_shown.h"

namespace lv::exercise {
namespace {

using test::repeated;

TEST(EcrireMask, MarksElisionsAndCompoundsStayVisible) {
  struct Case {
    const char* word;  // UTF-8
    const char* display;
    const char* expected;
  };
  const Case cases[] = {
      {"maison,", "──────,", "maison"},
      {"vrai?\"", "────?\"", "vrai"},
      {"\"Viens.\"", "\"─────.\"", "Viens"},
      {"fin.)", "───.)", "fin"},
      {"suite...\"", "─────...\"", "suite"},
      {"'oui'", "'───'", "oui"},
      {"(oui)", "(───)", "oui"},
      {"fin!", "───!", "fin"},
      {"suite...", "─────...", "suite"},
      {"(\"oui", "(\"───", "oui"},
      {"l'école", "l'─────", "école"},
      {"l'école,", "l'─────,", "école"},
      {"peut-être", "────-être", "peut"},
      {"arc-en-ciel,", "───-en-ciel,", "arc"},
      {"d'...", "d'...", ""},
      {"--oui", "--oui", ""},
      {"-", "-", ""},
  };
  for (const Case& c : cases) {
    const auto m = erased_words::mask_word(cp850::from_utf8(c.word));
    EXPECT_EQ(cp850::to_utf8(m.display), c.display) << c.word;
    EXPECT_EQ(cp850::to_utf8(m.expected), c.expected) << c.word;
  }
}

TEST(EcrireMask, AnApostropheIsAnElisionOnlyAfterOneLetterOrAQu) {
  struct Case {
    const char* word;  // UTF-8
    const char* display;
    const char* expected;
  };
  const Case cases[] = {
      {"d'une", "d'───", "une"},
      {"J'ai", "J'──", "ai"},
      {"\"l'oiseau", "\"l'──────", "oiseau"},
      {"qu'il", "qu'──", "il"},
      {"Qu'elle", "Qu'────", "elle"},
      {"QU'ON", "QU'──", "ON"},
      {"jusqu'à", "jusqu'─", "à"},
      {"Lorsqu'il,", "Lorsqu'──,", "il"},
      {"puisqu'on", "puisqu'──", "on"},
      {"quoiqu'elle", "quoiqu'────", "elle"},
      // Any other apostrophe belongs to the word, which is asked whole.
      {"aujourd'hui,", "───────────,", "aujourd'hui"},
      {"presqu'île", "──────────", "presqu'île"},
      {"prud'homme.", "──────────.", "prud'homme"},
      // After an elided article the end of a compound stays visible.
      {"l'arc-en-ciel.", "l'───-en-ciel.", "arc"},
      {"c'est-à-dire", "c'───-à-dire", "est"},
      {"qu'aujourd'hui", "qu'───────────", "aujourd'hui"},
  };
  for (const Case& c : cases) {
    const auto m = erased_words::mask_word(cp850::from_utf8(c.word));
    EXPECT_EQ(cp850::to_utf8(m.display), c.display) << c.word;
    EXPECT_EQ(cp850::to_utf8(m.expected), c.expected) << c.word;
  }
}

TEST(EcrireMask, OnlyPartsThePupilCanTypeAreAsked) {
  struct Case {
    const char* expected;  // UTF-8
    bool askable;
  };
  const Case cases[] = {
      {"oui", true},  {"À", true},      {"Île", true},  {"12", true},   {"", false},
      {"...", false}, {"«oui»", false}, {"20°", false}, {"a*b", false}, {"?!", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(erased_words::can_be_typed(cp850::from_utf8(c.expected)), c.askable) << c.expected;
}

TEST(EcrireLayout, StartRowFromTheLengthRoundedHalfToEven) {
  struct Case {
    std::size_t length;
    int row;
  };
  const Case cases[] = {{29, 8},   {30, 8},  {31, 12}, {90, 11}, {150, 11},
                        {151, 10}, {210, 9}, {270, 9}, {271, 8}, {600, 8}};
  for (const Case& c : cases) EXPECT_EQ(erased_words::start_row(c.length), c.row) << c.length;
}

TEST(EcrireLayout, ALongParagraphIsShownInTheLinesAboveTheEntryBox) {
  // Twelve words a line; from row 8 the frame under line 7 is on row 16, and the
  // last word of each line fills it, so seven lines fit.
  const auto words = split_words(repeated("abcd", 120));
  EXPECT_EQ(erased_words::words_shown(words, 8), 84u);
  const auto short_one = split_words(repeated("abcd", 20));
  EXPECT_EQ(erased_words::words_shown(short_one, 12), 20u);
}

// A game on the scripted console.
struct Game {
  explicit Game(const std::string& paragraph) : Game(std::vector<std::string>{paragraph}, 1) {}
  // Paragraph `chosen` of several, taken in the paragraph choice.
  Game(const std::vector<std::string>& paragraphs, int chosen) {
    mouse_reset(d.con);
    d.ui.activity_title = "Ecrire";
    for (const auto& p : paragraphs) d.st.paragraphs.push_back(cp850::from_utf8(p));
    d.st.paragraph_count = static_cast<int>(paragraphs.size());
    d.sb.key(keys::kEnter);  // the summary box
    if (paragraphs.size() > 1) {
      for (int i = 1; i < chosen; ++i) d.sb.ext(keys::kDown);
      d.sb.key(keys::kEnter);
    }
    d.sb.key(keys::kEnter);  // the memorise wait
  }
  test::ExerciseDesk<test::ScreensShown> d;

  // The answer and the key that cuts its flash short.
  void typed(const std::string& utf8) { d.sb.type(utf8).key(keys::kEnter).key(' '); }
  // A turn: 'r' right, 'w' wrong once, 'x' wrong three times, 'h' a help
  // first, 'b' a help then wrong once.
  void turn(char plan, const std::string& word) {
    if (plan == 'h' || plan == 'b') d.sb.key('*');
    if (plan == 'w' || plan == 'x' || plan == 'b') typed("zz");
    if (plan == 'x') d.sb.type("zz").key(keys::kEnter).type("zz").key(keys::kEnter);
    typed(word);
  }
  bool play() {
    return test::runs_to_its_end([&] { ecrire(d.st); });
  }
};

TEST(EcrireGame, Marks) {
  struct Case {
    const char* name;
    std::string paragraph;
    const char* plan;
    int mark;
  };
  const std::string ten = repeated("abcd", 12);
  const std::string four = repeated("abcd", 4) + "a b c ";
  const Case cases[] = {
      {"two second attempts and a help: 7.5 gives 8", ten, "wwhrrrrrrr", 8},
      {"a help: 9.5 gives 10", ten, "hrrrrrrrrr", 10},
      {"three helps: 8.5 gives 8", ten, "hhhrrrrrrr", 8},
      {"four words, one second attempt: 7", four, "wrrr", 7},
      {"a word wrong three times counts once", ten, "xrrrrrrrrr", 9},
      {"nine words wrong and a help: 0.5 gives 0", ten, "wwwwwwwwwh", 0},
      {"every word wrong and two helps: not below 0", ten, "bbwwwwwwww", 0},
  };
  for (const Case& c : cases) {
    Game g(c.paragraph);
    for (const char* p = c.plan; *p; ++p) g.turn(*p, "abcd");
    ASSERT_TRUE(g.play()) << c.name;
    EXPECT_EQ(g.d.st.mark, c.mark) << c.name;
    EXPECT_EQ(g.d.sb.remaining(), 0u) << c.name;
  }
}

bool screen_shows(const Screen& s, const std::string& utf8) {
  for (int r = 1; r <= kRows; ++r)
    if (screen_row_utf8(s, r).find(utf8) != std::string::npos) return true;
  return false;
}

TEST(EcrireGame, TheMaskedWordAndThePartTyped) {
  struct Case {
    const char* word;
    const char* shown;
    std::vector<std::string> first_answers;  // the last one is right
    const char* answer;                      // in the other turns
    int mark;
  };
  const Case cases[] = {
      {"maison,", "──────,", {"maison"}, "maison", 10},
      {"vrai?\"", "────?\"", {"VRAI"}, "vrai", 10},
      {"l'école", "l'─────", {"ÉCOLE"}, "école", 10},
      {"l'école", "l'─────", {"ecole", "école"}, "école", 7},  // the accent must be typed
      {"peut-être", "────-être", {"peut"}, "peut", 10},
      {"aujourd'hui,", "───────────,", {"hui", "aujourd'hui"}, "AUJOURD'HUI", 7},
  };
  for (const Case& c : cases) {
    Game g(repeated(c.word, 4) + "à à ");  // "à" is never asked
    for (const std::string& a : c.first_answers) g.typed(a);
    for (int t = 2; t <= 4; ++t) g.typed(c.answer);
    ASSERT_TRUE(g.play()) << c.word;
    EXPECT_EQ(g.d.st.mark, c.mark) << c.word;
    const Screen* question = g.d.sb.first(23, "Tape le mot");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(screen_shows(*question, c.shown)) << c.word;
  }
}

TEST(EcrireGame, TheScreensOfAHelpAndASolution) {
  Game g(
      "Le petit chat de Léa dort sur le tapis, près de la cheminée. Il rêve d'une souris "
      "grise qui danse. ");
  g.d.sb.key('*');
  g.typed("zz");                        // "Erreur"
  g.d.sb.type("zz").key(keys::kEnter);  // the solution
  EXPECT_FALSE(g.play());
  const test::ScreensShown& sb = g.d.sb;
  ASSERT_NE(sb.first(23, "Mémorise le texte"), nullptr);
  test::expect_golden_screen(*sb.first(23, "Mémorise le texte"), "ecrire_memorise");
  ASSERT_NE(sb.first(23, "Tape le mot"), nullptr);
  test::expect_golden_screen(*sb.first(23, "Tape le mot"), "ecrire_question");
  EXPECT_NE(sb.first(23, "Erreur"), nullptr);
  const Screen* solution = sb.last(23, "Solution : ");
  ASSERT_NE(solution, nullptr);
  test::expect_golden_screen(*solution, "ecrire_solution");
  // The help shows the word the solution gives, in yellow on green.
  const std::string row23 = screen_row_utf8(*solution, 23);
  const std::string word =
      row23.substr(row23.find(": ") + 2, row23.find_last_not_of(' ') - row23.find(": ") - 1);
  const Screen* help = sb.first(18, word);
  ASSERT_NE(help, nullptr) << word;
  test::expect_golden_screen(*help, "ecrire_help");
  EXPECT_EQ(g.d.con.beeps, 2) << "the help's and the solution's";
}

TEST(EcrireGame, TheHelpStaysLongerAfterEachWordThatNeededASecondAttempt) {
  Game g(repeated("abcd", 12));
  g.turn('h', "abcd");
  g.turn('w', "abcd");
  g.d.sb.key('*');
  EXPECT_FALSE(g.play());
  // How long the word stays in yellow, each time the help shows it.
  const test::ScreensShown& sb = g.d.sb;
  std::vector<double> shown_s;
  for (std::size_t i = 0; i + 1 < sb.screens.size(); ++i) {
    const bool yellow = (cell_at(sb.screens[i], 18, 39).attr & 15) == 14;
    const bool before = i > 0 && (cell_at(sb.screens[i - 1], 18, 39).attr & 15) == 14;
    if (yellow && !before) shown_s.push_back(sb.shown_at_s[i + 1] - sb.shown_at_s[i]);
  }
  ASSERT_EQ(shown_s.size(), 2u);
  EXPECT_DOUBLE_EQ(shown_s[0], 1.4) << "no word wrong yet: a pause 0.7";
  EXPECT_DOUBLE_EQ(shown_s[1], 2.4) << "one word wrong: a pause 1.2";
}

TEST(EcrireGame, ALongParagraphIsShownWholeButAskedOnlyInTheLinesAboveTheEntryBox) {
  // 84 words fit above the entry box; the words after them are never asked.
  Game g(repeated("abcd", 84) + repeated("wxyz", 36));
  for (int t = 1; t <= 10; ++t) g.typed("abcd");
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.d.st.mark, 10);
  // The whole paragraph is there to memorise, with a word on what is left out.
  const Screen* memorise = g.d.sb.first(23, "Mémorise le texte");
  ASSERT_NE(memorise, nullptr);
  EXPECT_TRUE(screen_row_utf8(*memorise, 17).starts_with("       ██wxyz wxyz")) << "line 10";
  // Its last word fills the line: the frame ends two rows lower.
  EXPECT_TRUE(screen_row_utf8(*memorise, 19).starts_with("       ▀▀▀")) << "the frame's last row";
  EXPECT_EQ(screen_row_utf8(*memorise, 22)
                .find("Seules les 7 premières lignes serviront à "
                      "l'exercice."),
            13u);
  EXPECT_EQ(cell_at(*memorise, 22, 14).attr & 15, 14) << "in yellow";
  // The questions show the lines asked, nothing of the rest.
  const Screen* question = g.d.sb.first(23, "Tape le mot");
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(screen_row_utf8(*question, 16).starts_with("       ▀▀▀")) << "the frame's last row";
  for (int r = 17; r <= 20; ++r) {
    EXPECT_EQ(screen_row_utf8(*question, r).substr(0, 29), std::string(29, ' ')) << r;
    EXPECT_EQ((cell_at(*question, r, 1).attr >> 4) & 7, 1) << r;
  }
  EXPECT_EQ(screen_row_utf8(*question, 22), std::string(80, ' '));
  EXPECT_FALSE(screen_shows(*question, "wxyz"));
}

TEST(EcrireGame, AParagraphAskedWholeSaysNothingOfItsLines) {
  Game g(repeated("abcd", 84));
  EXPECT_FALSE(g.play());  // at the first question
  const Screen* memorise = g.d.sb.first(23, "Mémorise le texte");
  ASSERT_NE(memorise, nullptr);
  EXPECT_EQ(screen_row_utf8(*memorise, 22), std::string(80, ' '));
}

TEST(EcrireGame, AWordLongerThanThePanelLineIsNeverAsked) {
  // The panel shows 60 characters of a word: the rest could not be memorised.
  Game g(std::string(61, 'z') + " " + repeated("abcd", 4));
  for (int t = 1; t <= 4; ++t) g.turn('r', "abcd");
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.d.st.mark, 10);
}

TEST(EcrireGame, TheWordsComeFromTheChosenParagraph) {
  Game g({"le la le la un une ", repeated("abcd", 4) + "a b "}, 2);
  for (int t = 1; t <= 4; ++t) g.typed("abcd");
  ASSERT_TRUE(g.play());
  EXPECT_EQ(g.d.st.mark, 10);
  EXPECT_NE(g.d.sb.first(8, "Choix du paragraphe"), nullptr);
}

TEST(EcrireGame, FewerThanFourAskableLongWordsGiveTheTooShortNotice) {
  const std::string cases[] = {
      "abcd abcd abcd le le le ",
      // Words with nothing the pupil could type do not count.
      "abcd abcd abcd «oui» d'... --oui 20° ",
  };
  for (const std::string& paragraph : cases) {
    Game g(paragraph);
    try {
      ecrire(g.d.st);
      ADD_FAILURE() << "no notice for " << paragraph;
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
    }
    EXPECT_NE(g.d.sb.last(12, "Le paragraphe est trop court !"), nullptr) << paragraph;
  }
}

TEST(EcrireThroughTheDriver, TheMarkIsRecordedInCellTwo) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {repeated("abcd", 4) + "a b "});
  rig.sb.ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);  // "Ecrire", third in the menu
  rig.sb.key(keys::kEnter).key(keys::kEnter);                  // the summary box, the text
  rig.sb.type("zz").key(keys::kEnter).key(' ');
  for (int t = 1; t <= 4; ++t) rig.sb.type("abcd").key(keys::kEnter).key(' ');
  rig.sb.key(keys::kEnter).key(keys::kEnter);  // the recording's wait and prompt
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 2), "07");
  EXPECT_EQ(p.counter, 1);
}

}  // namespace
}  // namespace lv::exercise

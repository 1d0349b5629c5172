// "Ponctuer" on the scripted console: the two variants, the attempts and their
// marks, punctuation spacing before the comparison, the diagnoses, the erased
// text, the last attempt under the model, the paragraphs it refuses, and what
// the driver records.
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

namespace lv::exercise {
namespace {

using Recorder = test::ScreenRecorder;

constexpr uint16_t kEnter = 13, kEscape = 27, kUp = 72, kDown = 80, kDelete = 83;

const std::string kModel = "Le chat dort : il rêve de souris, de lait. ";
const std::string kRight = "Le chat dort : il rêve de souris, de lait.";
const std::string kNoComma = "Le chat dort : il rêve de souris de lait.";
const std::string kRule = [] {
  std::string line;
  for (int i = 0; i < 80; ++i) line += "─";
  return line;
}();

using test::repeated;

enum Variant { with_capitals = 1, without_capitals = 2 };

struct Desk : test::ExerciseDesk<Recorder> {
  // The script starts in the editor unless `script_start` is false.
  explicit Desk(const std::string& paragraph, Variant v = with_capitals, bool script_start = true) {
    mouse_reset(con);
    ui.activity_title = "Ponctuer";
    st.paragraphs = {cp850::from_utf8(paragraph)};
    st.paragraph_count = 1;
    held = st.paragraphs[0].size();
    if (!script_start) return;
    sb.key(kEnter);  // the summary box
    if (v == without_capitals) sb.ext(kDown);
    sb.key(kEnter);  // the variant
    sb.key(kEnter);  // "Mémorise le texte"
  }
  std::size_t held = 0;  // at least as many characters as the editor holds

  // The pupil deletes the text in the editor, types `typed` (UTF-8) and ends it.
  void retype(const std::string& typed) {
    for (std::size_t i = 0; i < held; ++i) sb.ext(kDelete);
    sb.type(typed).key(kEnter);
    held = typed.size() + 8;  // punctuation spacing may add blanks
  }
  // An attempt of the first two: the text, "oui", and what follows the check.
  enum Then { right, model_again, last_attempt };
  void attempt(const std::string& typed, Then then) {
    retype(typed);
    sb.key(kEnter);                           // "oui"
    if (then != right) sb.key(kEnter);        // the diagnosis
    if (then == model_again) sb.key(kEnter);  // "Relis le texte"
  }
  bool play() {
    return test::runs_to_its_end([&] { ponctuer(st); });
  }
};

TEST(Ponctuer, AttemptsAndMarks) {
  struct Case {
    const char* name;
    std::string model;
    Variant variant;
    std::function<void(Desk&)> script;
    int mark;
  };
  const Case cases[] = {
      {"right at once", kModel, with_capitals, [](Desk& d) { d.attempt(kRight, Desk::right); }, 10},
      {"a colon typed without blanks", kModel, with_capitals,
       [](Desk& d) { d.attempt("Le chat dort:il rêve de souris,de lait .", Desk::right); }, 10},
      {"a paragraph whose comma punctuation spacing changes", "Il a 3,5 ans. ", with_capitals,
       [](Desk& d) { d.attempt("Il a 3,5 ans.", Desk::right); }, 10},
      {"capitals only, restored", "Le chat dort dans le jardin de Paul ", without_capitals,
       [](Desk& d) { d.attempt("Le chat dort dans le jardin de Paul", Desk::right); }, 10},
      {"right at the second attempt", kModel, with_capitals,
       [](Desk& d) {
         d.attempt(kNoComma, Desk::model_again);
         d.attempt(kRight, Desk::right);
       },
       8},
      {"right at the third attempt", kModel, with_capitals,
       [](Desk& d) {
         d.attempt(kNoComma, Desk::model_again);
         d.attempt(kNoComma, Desk::last_attempt);
         d.retype(kRight);
       },
       5},
      {"wrong at the third attempt", kModel, with_capitals,
       [](Desk& d) {
         d.attempt(kNoComma, Desk::model_again);
         d.attempt(kNoComma, Desk::last_attempt);
         d.retype(kNoComma);
         d.sb.key(kEnter);  // "Compare les textes."
       },
       3},
  };
  for (const Case& c : cases) {
    Desk d(c.model, c.variant);
    c.script(d);
    ASSERT_TRUE(d.play()) << c.name;
    EXPECT_EQ(d.st.mark, c.mark) << c.name;
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
    EXPECT_NE(d.row(2).find("RESULTATS"), std::string::npos) << c.name;
  }
}

TEST(Ponctuer, Screens) {
  // Each script stops at the wait of its screen.
  struct Case {
    const char* golden;
    std::function<void(Desk&)> script;
  };
  const Case cases[] = {
      {"ponctuer_instructions", [](Desk&) {}},
      {"ponctuer_variants", [](Desk& d) { d.sb.key(kEnter); }},
      {"ponctuer_model", [](Desk& d) { d.sb.key(kEnter).key(kEnter); }},
      {"ponctuer_question",
       [](Desk& d) {
         d.sb.key(kEnter).key(kEnter).key(kEnter);
         d.retype(kRight);
       }},
      {"ponctuer_diagnosis",
       [](Desk& d) {
         d.sb.key(kEnter).key(kEnter).key(kEnter);
         d.retype(kNoComma);
         d.sb.key(kEnter);  // "oui"
       }},
  };
  for (const Case& c : cases) {
    Desk d(kModel, with_capitals, false);
    c.script(d);
    EXPECT_FALSE(d.play()) << c.golden;
    test::expect_golden_screen(d.con.screen(), c.golden);
  }
}

TEST(Ponctuer, WhatTheTextLacks) {
  const std::string model = "Le chat dort. Il rêve de Paris. ";
  struct Case {
    const char* typed;
    bool last_attempt;
    const char* diagnosis;
  };
  const Case cases[] = {
      {"le chat dort. il rêve de paris.", false, "Tu as oublié des majuscules."},
      {"le chat dort. Il rêve de Paris.", false, "Tu as oublié la majuscule du début."},
      // Other capitals are missing too: the first rule that applies wins.
      {"le chat dort. il rêve de paris", false, "Tu as oublié la majuscule du début."},
      {"Le chat dort. Il rêve de Paris", false, "Tu as oublié la ponctuation finale."},
      {"Le chat dort, Il rêve de Paris.", false, "Erreur"},
      {"Le chat dort. Il rêve de Paris", true, "Tu as oublié la ponctuation finale."},
      {"Le chat dort, Il rêve de Paris.", true, "Compare les textes."},
  };
  for (const Case& c : cases) {
    Desk d(model, without_capitals);
    if (c.last_attempt) {
      d.attempt("le chat", Desk::model_again);
      d.attempt("le chat", Desk::last_attempt);
      d.retype(c.typed);
    } else {
      d.attempt(c.typed, Desk::model_again);
    }
    EXPECT_FALSE(d.play()) << c.typed;
    const int shown = d.sb.first(c.diagnosis);
    EXPECT_GE(shown, 0) << c.typed;
    if (c.last_attempt) {
      EXPECT_FALSE(d.sb.showed("Erreur")) << c.typed;
    } else {
      EXPECT_GT(d.sb.first("Relis le texte puis tape  ◄─┘"), shown) << c.typed;
    }
  }
}

TEST(Ponctuer, TheTextToPunctuate) {
  // Variant 1: the marks are gone, each removal closing the gap.
  Desk one(kModel);
  EXPECT_FALSE(one.play());  // the script ends in the editor
  EXPECT_EQ(one.row(9).find("Le chat dort  il rêve de souris de lait "), 0u);
  EXPECT_TRUE(one.row(22).find("faire tes modifications") != std::string::npos);
  test::expect_golden_screen(one.con.screen(), "ponctuer_editor");
  // Variant 2: in small letters too; apostrophes, quotes, brackets and hyphens stay.
  Desk two("Ô Jean-Paul, l'« été » (dit-il) ? ", without_capitals);
  EXPECT_FALSE(two.play());
  EXPECT_EQ(two.row(9).find("ô jean-paul l'« été » (dit-il)  "), 0u);
}

TEST(Ponctuer, NothingToRestore) {
  // Variant 1 on a paragraph without any of the six marks, capitals or not.
  Desk d("Le chat dort dans le jardin de Paul ");  // its last key ends the notice
  try {
    ponctuer(d.st);
    ADD_FAILURE() << "the activity went on";
  } catch (const StartProgram& s) {
    EXPECT_EQ(s.name, "activ_lv");
  }
  EXPECT_TRUE(d.sb.showed("Il n'y a pas de majuscules ni de ponctuation dans ce texte."));
  EXPECT_EQ(d.con.beeps, 1);
  EXPECT_EQ(d.sb.remaining(), 0u);
}

TEST(Ponctuer, AnErasedTextEndsTheActivity) {
  Desk first(kModel);
  first.retype("");
  first.sb.key(kEnter);  // the message
  ASSERT_TRUE(first.play());
  EXPECT_EQ(first.st.mark, 0);
  EXPECT_EQ(first.con.beeps, 2);
  EXPECT_TRUE(first.sb.showed("Tu as effacé tout le texte !"));
  EXPECT_EQ(first.row(2).find("RESULTATS"), std::string::npos);
  EXPECT_FALSE(first.sb.showed("Est-ce correct ?"));

  Desk last(kModel);
  last.attempt(kNoComma, Desk::model_again);
  last.attempt(kNoComma, Desk::last_attempt);
  last.retype("");
  last.sb.key(kEnter);
  ASSERT_TRUE(last.play());
  EXPECT_EQ(last.st.mark, 0);
  EXPECT_TRUE(last.sb.showed("Tu as effacé tout le texte !"));
  EXPECT_EQ(last.row(2).find("RESULTATS"), std::string::npos);
}

TEST(Ponctuer, AWordLongerThanALineSendsThePupilBack) {
  Desk d(kModel);
  d.sb.key(kEscape).key('n');  // Escape in the editor: "Quitter", and the pupil stays
  d.retype(std::string(80, 'a'));
  d.sb.key(kEnter);  // the message
  d.retype(kRight);
  d.sb.ext(kDown).key(kEnter);  // "non": back to the editor, with the pupil's text
  d.sb.key(kEnter);             // the editor, unchanged
  d.sb.key(kEnter);             // "oui"
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
  EXPECT_TRUE(d.sb.showed("Quitter"));
  const int message = d.sb.first("Tu as du supprimer trop d'espaces !");
  ASSERT_GE(message, 0);
  EXPECT_GT(d.sb.first("Est-ce correct ?"), message);
}

TEST(Ponctuer, LastAttemptUnderTheModel) {
  Desk d(kModel);
  d.attempt(kNoComma, Desk::model_again);
  d.attempt(kNoComma, Desk::last_attempt);
  EXPECT_FALSE(d.play());  // the script ends in the editor
  const Palette p;
  EXPECT_EQ(d.row(5).find("Le chat dort : il rêve de souris, de lait."), 0u);
  EXPECT_EQ(d.fg_at(5, 1), p.light_green);
  EXPECT_EQ(d.bg_at(5, 1), p.blue);
  EXPECT_EQ(d.row(11), kRule);
  EXPECT_EQ(d.fg_at(11, 1), p.red);
  EXPECT_EQ(d.row(13).find("Le chat dort : il rêve de souris de lait."), 0u);
  EXPECT_EQ(d.bg_at(19, 1), p.grey);  // the editor's rows 13 to 19
  EXPECT_EQ(d.bg_at(20, 1), p.blue);
  test::expect_golden_screen(d.con.screen(), "ponctuer_last_attempt");

  // The pupil's words under the model in light red, and no question.
  Desk e(kModel);
  e.attempt(kNoComma, Desk::model_again);
  e.attempt(kNoComma, Desk::last_attempt);
  e.retype(kNoComma);
  EXPECT_FALSE(e.play());  // the script ends on "Compare les textes."
  EXPECT_TRUE(e.row(23).find("Compare les textes.") != std::string::npos);
  EXPECT_EQ(e.row(13).find("Le chat dort : il rêve de souris de lait."), 0u);
  EXPECT_EQ(e.fg_at(13, 1), p.light_red);
  EXPECT_EQ(e.bg_at(13, 1), p.blue);
  EXPECT_LT(e.sb.last("Est-ce correct ?"), e.sb.first(kRule));
  test::expect_golden_screen(e.con.screen(), "ponctuer_last_attempt_judged");
}

TEST(Ponctuer, ThePupilsLastWordsStayAboveTheLowerBar) {
  // Nine words that each take a line: rows 13 to 21 unless kept to row 20.
  const std::string model = repeated("abcdefghi,", 38);  // 418 characters
  Desk d(model);
  const std::string words = trim_right(repeated(std::string(41, 'x'), 9));
  d.attempt("x", Desk::model_again);
  d.attempt("x", Desk::last_attempt);
  d.retype(words);
  EXPECT_FALSE(d.play());  // the script ends on the diagnosis
  EXPECT_EQ(d.row(20).find(std::string(41, 'x')), 0u);
  EXPECT_EQ(d.row(21).find('x'), std::string::npos);
  EXPECT_EQ(d.bg_at(21, 1), d.ui.pal.green);
}

TEST(Ponctuer, LongParagraphCanBeRebuilt) {
  // 417 characters once restored: more than the editor's usual 357.
  const std::string model = repeated("abcdefghi,", 38);
  Desk d(model);
  d.attempt(trim_right(model), Desk::right);
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
  EXPECT_FALSE(d.sb.showed("Tu as tapé trop de caractères !"));
}

TEST(Ponctuer, ParagraphsThatCannotBeRebuiltAreRefused) {
  const std::string too_long = "Le paragraphe est trop long !";
  struct Case {
    std::string paragraph;
    std::string notice;
  };
  const Case cases[] = {
      // 439 characters: past the cells the cursor reaches.
      {repeated("abcdefghi,", 40), too_long},
      // The right text would always be sent back.
      {std::string(80, 'a') + " " + kModel, too_long},
      // Seven lines of one word each: past the six rows of the model.
      {repeated(std::string(41, 'a'), 7), too_long},
      {" ", "Le paragraphe est trop court !"},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraph);
    try {
      ponctuer(d.st);
      ADD_FAILURE() << "no notice for a paragraph of " << c.paragraph.size();
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
    }
    EXPECT_TRUE(d.sb.showed(c.notice)) << c.paragraph.size();
  }
}

TEST(PonctuerThroughTheDriver, TheMarkIsRecorded) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {kModel});
  rig.sb.ext(kUp);                                         // "Ponctuer", last in the menu
  rig.sb.key(kEnter).key(kEnter).key(kEnter).key(kEnter);  // menu, summary, variant, model
  for (std::size_t i = 0; i < 50; ++i) rig.sb.ext(kDelete);
  rig.sb.type(kNoComma).key(kEnter).key(kEnter);  // the editor, "oui"
  rig.sb.key(kEnter).key(kEnter);                 // "Erreur", "Relis le texte"
  for (std::size_t i = 0; i < 50; ++i) rig.sb.ext(kDelete);
  rig.sb.type(kRight).key(kEnter).key(kEnter);  // the editor, "oui"
  rig.sb.key(' ');                              // the "Exact" flash
  test::run_programs(rig, "activ_lv");          // it ends in the recording's prompt
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 11), "08");
  EXPECT_EQ(p.counter, 1);
  test::expect_golden_screen(rig, "ponctuer_results");
}

TEST(PonctuerThroughTheDriver, NothingToRestoreRecordsNothing) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {"Le chat dort dans le jardin "});
  rig.sb.ext(kUp);
  rig.sb.key(kEnter).key(kEnter).key(kEnter);  // menu, summary, variant
  rig.sb.key(kEnter);                          // the notice, under the model
  // The exercise program starts again, as after the too-short notice.
  EXPECT_EQ(test::run_programs(rig, "activ_lv"),
            (std::vector<std::string>{"activ_lv", "activ_lv"}));
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 11), "  ");
  EXPECT_EQ(p.counter, 0);
  EXPECT_NE(rig.row(3).find("ACTIVITES de LIVRALO"), std::string::npos);
  EXPECT_EQ(rig.sb.remaining(), 0u);
}

}  // namespace
}  // namespace lv::exercise

// "Séparer" on the scripted console: the attempts and their marks, punctuation
// spacing before the comparison, the too-long-word message, the last attempt
// under the model, and the paragraphs that cannot be rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/mouse.h"
#include "common/roster.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/scripted_backend.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"
#include "text/punctuation_spacing.h"

namespace lv::exercise {
namespace {

using Recorder = test::ScreenRecorder;

constexpr uint16_t kEnter = 13, kRight = 77, kDelete = 83, kDown = 80;

// Its first sentence runs together into a word of 43 characters.
const std::string kModel =
    "Le petit chat gris dort tout seul au soleil du matin, il rêve (encore) d'une souris grise. ";
const std::string kRightText =
    "Le petit chat gris dort tout seul au soleil du matin, il rêve (encore) d'une souris grise.";
const std::string kJoinedText =
    "Le petit chat gris dort tout seul au soleil du matin, il rêve (encore) d'une sourisgrise.";
const std::string kRule = [] {
  std::string line;
  for (int i = 0; i < 80; ++i) line += "─";
  return line;
}();

// The keys that make the space editor turn `from` into `to` (the same text but
// for blanks), from its first position, and the Enter that ends it.
void edit_blanks(ScriptedBackend& s, const std::string& from, const std::string& to) {
  std::size_t i = 0, j = 0;
  while (i < from.size() || j < to.size()) {
    if (i < from.size() && j < to.size() && from[i] == to[j]) {
      s.ext(kRight);
      ++i;
      ++j;
    } else if (j < to.size() && to[j] == ' ') {
      s.key(' ');
      ++j;
    } else if (i < from.size() && from[i] == ' ') {
      s.ext(kDelete);
      ++i;
    } else {
      ADD_FAILURE() << "not the same text: " << from << " / " << to;
      return;
    }
  }
  s.key(kEnter);
}

struct Desk : test::ExerciseDesk<Recorder> {
  explicit Desk(const std::string& paragraph) {
    mouse_reset(con);
    ui.activity_title = "Séparer"_cp;
    st.paragraphs = {cp850::from_utf8(paragraph)};
    st.paragraph_count = 1;
    for (const std::string& w : split_words(st.paragraphs[0])) text += w;
    sb.key(kEnter);  // the summary box
    sb.key(kEnter);  // "Mémorise le texte"
  }
  std::string text;  // what the editor holds, CP850

  // The pupil types the blanks of `typed` (UTF-8) and ends the editor.
  void type_blanks(const std::string& typed_utf8) {
    const std::string typed = cp850::from_utf8(typed_utf8);
    edit_blanks(sb, trim_right(text), typed);
    text = typed + " ";
    space_punctuation(text);
  }
  // The pupil ends the editor without a change.
  void enter_unchanged() { type_blanks(cp850::to_utf8(trim_right(text))); }
  // An attempt of the first two: the blanks, "oui", and what follows the check.
  // After the first failure the model is shown again; after the second the
  // last attempt begins at once.
  enum Then { right, model_again, last_attempt };
  void attempt(const std::string& typed_utf8, Then then) {
    type_blanks(typed_utf8);
    sb.key(kEnter);                           // "oui"
    if (then != right) sb.key(' ');           // cuts the "Erreur" flash
    if (then == model_again) sb.key(kEnter);  // "Relis le texte"
  }
  bool play() {
    return test::runs_to_its_end([&] { separer(st); });
  }
};

TEST(Separer, AttemptsAndMarks) {
  struct Case {
    const char* name;
    std::function<void(Desk&)> script;
    int mark;
  };
  const Case cases[] = {
      {"right at once", [](Desk& d) { d.attempt(kRightText, Desk::right); }, 10},
      {"blanks before a comma and a full stop, after a bracket",
       [](Desk& d) {
         d.attempt(
             "Le petit chat gris dort tout seul au soleil du matin , il rêve ( encore) d'une "
             "souris grise .",
             Desk::right);
       },
       10},
      {"a missing blank after a comma is put back",
       [](Desk& d) {
         d.attempt(
             "Le petit chat gris dort tout seul au soleil du matin,il rêve (encore) d'une souris "
             "grise.",
             Desk::right);
       },
       10},
      {"blanks around the apostrophe are taken out",
       [](Desk& d) {
         d.attempt(
             "Le petit chat gris dort tout seul au soleil du matin, il rêve (encore) d ' une "
             "souris grise.",
             Desk::right);
       },
       10},
      {"right at the second attempt",
       [](Desk& d) {
         d.attempt(kJoinedText, Desk::model_again);
         d.attempt(kRightText, Desk::right);
       },
       8},
      {"right at the third attempt",
       [](Desk& d) {
         d.attempt(kJoinedText, Desk::model_again);
         d.attempt(
             "Le petit chat gris dort tout seul ausoleil du matin, il rêve (encore) d'une souris "
             "grise.",
             Desk::last_attempt);
         d.type_blanks(kRightText);
       },
       5},
      {"wrong at the third attempt",
       [](Desk& d) {
         d.attempt(kJoinedText, Desk::model_again);
         d.attempt(kJoinedText, Desk::last_attempt);
         d.type_blanks(kJoinedText);
         d.sb.key(kEnter);  // "Compare les textes"
       },
       3},
  };
  for (const Case& c : cases) {
    Desk d(kModel);
    c.script(d);
    ASSERT_TRUE(d.play()) << c.name;
    EXPECT_EQ(d.st.mark, c.mark) << c.name;
    EXPECT_EQ(d.sb.remaining(), 0u) << c.name;
  }
}

TEST(Separer, ComparedWithTheParagraphAsPunctuationSpacingLeavesIt) {
  // Punctuation spacing turns the pupil's "3,5" into "3, 5": the right text
  // must still match the stored "3,5".
  Desk d("Il a 3,5 ans et il joue. ");
  d.attempt("Il a 3,5 ans et il joue.", Desk::right);
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
}

TEST(Separer, AWrongAttemptShowsErreurAndTheModelAgain) {
  Desk d(kModel);
  d.attempt(kJoinedText, Desk::model_again);
  EXPECT_FALSE(d.play());
  EXPECT_TRUE(d.sb.showed("Mémorise le texte puis tape  ◄─┘"));
  EXPECT_TRUE(d.sb.showed("Erreur"));
  EXPECT_GT(d.sb.first("Relis le texte puis tape  ◄─┘"), d.sb.first("Erreur"));
  // Back in the editor with the pupil's own text.
  EXPECT_EQ(d.row(9).find("Le petit chat gris dort"), 0u);
  EXPECT_TRUE(d.row(22).find("insérer un espace") != std::string::npos);
}

TEST(Separer, ConfirmationOnlyOnceNoWordIsTooLong) {
  Desk d(kModel);
  d.sb.key(27).key('n');  // Escape in the editor: "Quitter", and the pupil stays
  d.enter_unchanged();    // one word of 43 characters
  d.sb.key(kEnter);       // the message's key
  d.type_blanks(kRightText);
  d.sb.ext(kDown).key(kEnter);  // "non": back to the editor
  d.enter_unchanged();
  d.sb.key(kEnter);  // "oui"
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
  EXPECT_TRUE(d.sb.showed("Quitter"));
  const int message = d.sb.first("Tu n'as pas fait assez d'espaces !");
  const int question = d.sb.first("Est-ce correct ?");
  ASSERT_GE(message, 0);
  EXPECT_GT(question, message);
}

TEST(Separer, TheQuestionScreen) {
  Desk d(kModel);
  d.type_blanks(kRightText);
  EXPECT_FALSE(d.play());  // the script ends in the choice list
  const Palette p;
  struct Cell {
    int row, col;
    const char* text;
    int fg, bg;
  };
  const Cell cells[] = {
      {4, 30, "▄", p.brown, p.blue},
      {5, 30, "█", p.brown, p.blue},
      {5, 33, "Est-ce correct ?", p.white, p.black},
      {23, 35, "↑ ↓ puis ◄─┘", p.grey, p.black},
      {17, 38, " oui ", p.red, p.grey},
      {18, 38, " non ", p.white, p.red},
  };
  for (const Cell& c : cells) {
    EXPECT_EQ(d.text_at(c.row, c.col, cp850::from_utf8(c.text).size()), c.text);
    EXPECT_EQ(d.fg_at(c.row, c.col), c.fg) << c.text;
    EXPECT_EQ(d.bg_at(c.row, c.col), c.bg) << c.text;
  }
}

TEST(Separer, LastAttemptUnderTheModel) {
  Desk d(kModel);
  d.attempt(kJoinedText, Desk::model_again);
  d.attempt(kJoinedText, Desk::last_attempt);
  EXPECT_FALSE(d.play());
  const Palette p;
  EXPECT_EQ(d.row(5).find("Le petit chat gris dort"), 0u);
  EXPECT_EQ(d.fg_at(5, 1), p.white);
  EXPECT_EQ(d.bg_at(5, 1), p.blue);
  EXPECT_EQ(d.row(11), kRule);
  EXPECT_EQ(d.fg_at(11, 40), p.red);
  EXPECT_EQ(d.bg_at(12, 1), p.grey);  // the editor's window starts a row above its text
  EXPECT_EQ(d.row(13).find("Le petit chat gris dort"), 0u);
  EXPECT_EQ(d.bg_at(13, 1), p.grey);
  EXPECT_EQ(d.bg_at(19, 1), p.blue);
  EXPECT_FALSE(d.sb.showed("Compare les textes"));

  // The pupil's text under the model, in light red, and no question.
  Desk e(kModel);
  e.attempt(kJoinedText, Desk::model_again);
  e.attempt(kJoinedText, Desk::last_attempt);
  e.type_blanks(kJoinedText);
  EXPECT_FALSE(e.play());
  EXPECT_TRUE(e.row(23).find("Compare les textes") != std::string::npos);
  EXPECT_EQ(e.row(13).find("Le petit chat gris dort"), 0u);
  EXPECT_EQ(e.fg_at(13, 1), p.light_red);
  EXPECT_EQ(e.bg_at(13, 1), p.blue);
  EXPECT_EQ(e.bg_at(12, 1), p.blue);
  // No question after the last attempt.
  EXPECT_LT(e.sb.last("Est-ce correct ?"), e.sb.first(kRule));
}

TEST(Separer, LongParagraphCanBeRebuilt) {
  // 417 characters once restored: more than the editor's usual 357.
  std::string paragraph;
  for (int i = 0; i < 38; ++i) paragraph += "abcdefghij ";
  Desk d(paragraph);
  d.attempt(trim_right(paragraph), Desk::right);
  ASSERT_TRUE(d.play());
  EXPECT_EQ(d.st.mark, 10);
  EXPECT_EQ(d.con.beeps, 0);
}

TEST(Separer, TheLastAttemptKeepsThePupilsWordsToTheWorkArea) {
  // 38 words of ten letters, split by the pupil into words of 39 and 2 letters:
  // a line holds one pair, so the pupil's text needs 10 lines where rows 13 to
  // 20 hold 8. The rest is left out: nothing runs onto the lower bar or row 23.
  std::string paragraph;
  for (int i = 0; i < 38; ++i) paragraph += "abcdefghij ";
  std::string letters;
  for (int i = 0; i < 38; ++i) letters += "abcdefghij";
  std::string odd_split;
  for (std::size_t at = 0, n = 39; at < letters.size(); at += n, n = n == 39 ? 2 : 39)
    odd_split += letters.substr(at, n) + " ";
  odd_split.pop_back();
  Desk d(paragraph);
  d.attempt(odd_split, Desk::model_again);
  d.attempt(odd_split, Desk::last_attempt);
  d.type_blanks(odd_split);
  EXPECT_FALSE(d.play());
  const Palette p;
  EXPECT_EQ(d.row(13).find(letters.substr(0, 39) + " " + letters.substr(39, 2)), 0u) << d.row(13);
  EXPECT_EQ(d.row(20).find(letters.substr(7 * 41, 39)), 0u) << d.row(20);
  EXPECT_EQ(d.row(21), std::string(80, ' '));
  EXPECT_EQ(d.bg_at(21, 1), p.green);
  EXPECT_EQ(d.row(22), std::string(80, ' '));
  EXPECT_NE(d.row(23).find("Compare les textes"), std::string::npos) << d.row(23);
}

TEST(Separer, ParagraphsThatCannotBeRebuiltAreRefused) {
  std::string too_long;
  for (int i = 0; i < 48; ++i) too_long += "abcdefghi ";  // 479 characters once restored
  std::string seven_lines;  // two words a line, past the six rows of the model
  for (int i = 0; i < 14; ++i) seven_lines += std::string(27, 'a') + " ";
  const std::string long_notice = "Le paragraphe est trop long !";
  struct Case {
    std::string paragraph;
    std::string notice;
  };
  const Case cases[] = {
      {too_long, long_notice},
      {seven_lines, long_notice},
      // A word of 40 characters: the right text would always be sent back.
      {std::string(40, 'a') + " " + kModel, long_notice},
      {" ", "Le paragraphe est trop court !"},
  };
  for (const Case& c : cases) {
    Desk d(c.paragraph);
    try {
      separer(d.st);
      ADD_FAILURE() << "no notice for a paragraph of " << c.paragraph.size();
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "activ_lv");
    }
    EXPECT_TRUE(d.sb.showed(c.notice)) << c.paragraph.size();
  }
}

TEST(SeparerThroughTheDriver, TheMarkIsRecorded) {
  test::Rig rig;
  test::write_one_pupil_class_utf8(rig, {kModel});
  for (int i = 0; i < 3; ++i) rig.sb.ext(kDown);  // "Séparer", fourth in the menu
  rig.sb.key(kEnter).key(kEnter).key(kEnter);     // the menu, the summary box, the model
  std::string text;
  for (const std::string& w : split_words(cp850::from_utf8(kModel))) text += w;
  edit_blanks(rig.sb, text, cp850::from_utf8(kJoinedText));
  rig.sb.key(kEnter).key(' ').key(kEnter);  // "oui", the "Erreur" flash, "Relis le texte"
  edit_blanks(rig.sb, cp850::from_utf8(kJoinedText), cp850::from_utf8(kRightText));
  rig.sb.key(kEnter).key(' ');     // "oui", the "Exact" flash
  rig.sb.key(kEnter).key(kEnter);  // the recording's wait and prompt
  test::run_programs(rig, "activ_lv");
  const PupilRecord p = test::first_pupil(rig);
  EXPECT_EQ(mark_cell(p, 1, 3), "08");
  EXPECT_EQ(p.counter, 1);
}

}  // namespace
}  // namespace lv::exercise

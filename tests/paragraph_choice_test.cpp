// The paragraph choice inside an activity and the too-short notice.
#include "exercise/paragraph_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/mouse.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using test::Rig;

// Label i is on row 12 + i, so the click on row 15 chooses 3. The box's edges take the row above
// the first label and the row below the last: 12 and 18 for five labels.
TEST(ParagraphChoice, ListsTheLabelsInARedBoxAndAClickChoosesWithoutEnter) {
  Rig rig;
  // The mouse must be found before the click is scripted, since clicks are not reported without
  // one.
  mouse_reset(rig.con);
  ExerciseState st{rig.ui};
  st.paragraph_count = 5;
  rig.ui.activity_title = "Ecrire";
  rig.sb.click(15, 40);
  EXPECT_EQ(choose_paragraph(st), 3);
  // The click was the whole script, so the choice asked for no key after it.
  EXPECT_EQ(rig.sb.remaining(), 0u);
  EXPECT_EQ(rig.text_at(2, 38, 6), "ECRIRE");
  EXPECT_EQ(rig.text_at(8, 31, 19), "Choix du paragraphe");
  EXPECT_EQ(rig.bg_at(8, 31), 2);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(rig.text_at(12 + i, 40, 1), std::to_string(i)) << i;
  EXPECT_EQ(rig.text_at(12, 37, 1), "▄") << "the box starts on row 12";
  EXPECT_EQ(rig.text_at(18, 37, 1), "▀") << "and ends on row 18";
  EXPECT_EQ(rig.text_at(23, 35, 12), "↑ ↓ puis ◄─┘");
  EXPECT_EQ(rig.fg_at(15, 40), 4) << "the clicked label, red on white";
  EXPECT_EQ(rig.bg_at(15, 40), 7);
}

TEST(ParagraphChoice, OneParagraphNeedsNoChoice) {
  Rig rig;
  ExerciseState st{rig.ui};
  st.paragraph_count = 1;
  EXPECT_EQ(choose_paragraph(st), 1);  // no script: nothing was waited for
}

TEST(ParagraphChoice, KeysMoveThroughTwoLabels) {
  Rig rig;
  ExerciseState st{rig.ui};
  st.paragraph_count = 2;
  rig.sb.ext(72).key(13);  // Up from 1 wraps to 2
  EXPECT_EQ(choose_paragraph(st), 2);
  EXPECT_EQ(rig.text_at(14, 40, 1), "2");
  // With two labels the lower edge moves up to row 12 + 2 + 1 = 15.
  EXPECT_EQ(rig.text_at(15, 40, 1), "▀");
}

TEST(TooShortNotice, RestartsTheProgramWhichComesBackWithoutAdvice) {
  Rig rig;
  // The hand-off and the class text must both be there before the driver runs; the check near the
  // end compares this same record with its sixth value changed.
  rig.write(kHandOffName, format_handoff({0, 1, 1, 0, 0, 1, 1, "CM1.LVE"}));
  rig.write("classes/CM1.TXT", format_class_texts({{"Le chat", {"Le chat dort. "}}}));
  rig.sb.key(13);  // the advice box of the first run
  test::run_programs(rig, "activ_lv");
  ASSERT_EQ(rig.text_at(3, 31, 20), "ACTIVITES de LIVRALO");

  for (TooShort kind : {TooShort::text, TooShort::paragraph}) {
    ExerciseState st{rig.ui};
    rig.ui.activity_title = "Compter";
    rig.sb.key(13);
    std::string started;
    // The notice ends by throwing, not by returning. If it returned, `started` would stay empty
    // and the check below would fail.
    try {
      too_short_notice(st, kind);
    } catch (const StartProgram& s) {
      started = s.name;
    }
    EXPECT_EQ(started, "activ_lv") << static_cast<int>(kind);
    EXPECT_EQ(rig.bg_at(12, 40), 1) << static_cast<int>(kind);
  }

  // A second rig with no key stops inside the notice's wait, where the message can still be read;
  // with the key, the screen is already cleared when the exception arrives.
  Rig shown;
  ExerciseState st{shown.ui};
  EXPECT_THROW(too_short_notice(st, TooShort::paragraph), ScriptExhausted);
  EXPECT_EQ(shown.text_at(12, 26, 30), "Le paragraphe est trop court !");
  EXPECT_EQ(shown.fg_at(12, 26), 12);
  EXPECT_EQ(shown.con.beeps, 1);
  EXPECT_EQ(shown.text_at(23, 39, 3), "◄─┘");

  // The sixth value has gone from 1 to 2, the rest is unchanged. The next run is given no key, so
  // an advice box would hold it before the menu title.
  EXPECT_EQ(rig.read(kHandOffName), format_handoff({0, 1, 1, 0, 0, 2, 1, "CM1.LVE"}));
  test::run_programs(rig, "activ_lv");
  EXPECT_EQ(rig.text_at(3, 31, 20), "ACTIVITES de LIVRALO") << "no advice box after a restart";
}

TEST(TooLongNotice, SaysTheParagraphIsTooLongAndRestartsAsTheTooShortOneDoes) {
  struct Case {
    TooLong kind;
    const char* message;  // centred on row 12
    int col;
  };
  // The columns come from centring on 80 with the half dropped: 37 characters leave 43, so 21
  // blanks and column 22; 29 leave 51, so 25 blanks and column 26.
  const Case cases[] = {
      {TooLong::first_paragraph, "Le premier paragraphe est trop long !", 22},
      {TooLong::paragraph, "Le paragraphe est trop long !", 26},
  };
  for (const Case& c : cases) {
    Rig rig;
    ExerciseState st{rig.ui};
    rig.ui.activity_title = "Trouver";
    rig.sb.key(13);
    std::string started;
    try {
      too_long_notice(st, c.kind);
    } catch (const StartProgram& s) {
      started = s.name;
    }
    EXPECT_EQ(started, "activ_lv") << c.message;
    EXPECT_EQ(rig.bg_at(12, 40), 1) << "cleared in blue before the restart";

    // The same notice again without a key, to look at it before it is cleared.
    Rig shown;
    ExerciseState waiting{shown.ui};
    shown.ui.activity_title = "Trouver";
    EXPECT_THROW(too_long_notice(waiting, c.kind), ScriptExhausted);
    EXPECT_EQ(shown.text_at(2, 37, 7), "TROUVER") << "the title frame";
    EXPECT_EQ(shown.find_on_row(12, c.message), c.col) << c.message;
    EXPECT_EQ(shown.fg_at(12, c.col), 12);
    EXPECT_EQ(shown.con.beeps, 1);
    EXPECT_EQ(shown.text_at(23, 39, 3), "◄─┘");
  }
}

}  // namespace
}  // namespace lv::exercise

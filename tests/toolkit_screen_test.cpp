/*
 * Checks the shared drawing and waiting helpers on a scripted console, cell by cell and against
 * stored golden screens. Each test makes a fresh rig, queues the keys or clicks the helper will
 * ask for, calls the helper with rig.ui, then reads text, colours, cursor and clock back through
 * the rig. Input has to be queued before the call, since the helper runs to its end before the
 * test goes on. Time is the console's own clock, so waits can be compared exactly.
 */
#include <gtest/gtest.h>

#include "common/toolkit.h"
#include "platform/cp850.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;

TEST(CentredMessage, StartsAtInt41MinusHalfTheLength) {
  // The half keeps its fraction until the rounding: 41 - 4.5 = 36.5 gives 36, where a whole-number
  // 9 / 2 would give 37. So 9 and 10 characters start in the same column.
  const struct {
    std::size_t length;
    int column;
  } cases[] = {{0, 41}, {9, 36}, {10, 36}, {20, 31}, {80, 1}};
  for (const auto& c : cases) EXPECT_EQ(centred_column(c.length), c.column) << c.length;

  Rig rig;
  centred_message(rig.ui, 12, 14, std::string(9, 'x'));
  EXPECT_EQ(rig.find_on_row(12, "xxxxxxxxx"), 36);
  EXPECT_EQ(rig.fg_at(12, 36), 14);
  EXPECT_EQ(rig.con.fg(), 15) << "foreground white after";
  EXPECT_EQ(rig.con.row(), 13) << "a line end after the text";
}

TEST(ShadowBox, CoversRowsRToRPlusHAndColumnsCToCPlusWPlus2) {
  Rig rig;
  // Row 5, column 10, width 6 and height 3 give rows 5 to 8 and columns 10 to 18. The shadow is
  // shifted down and to the right, which leaves the top right cell undrawn.
  shadow_box(rig.ui, 5, 10, 6, 3, 4);
  test::expect_golden_screen(rig, "shadow_box");
  EXPECT_EQ(rig.bg_at(6, 18), 0) << "right shadow";
  EXPECT_EQ(rig.bg_at(8, 18), 0);
  EXPECT_EQ(rig.bg_at(8, 11), 0) << "bottom edge on black";
  EXPECT_EQ(rig.bg_at(8, 10), 1) << "first bottom cell on blue";
  EXPECT_EQ(rig.fg_at(6, 12), 4);
  EXPECT_EQ(rig.text_at(5, 18, 1), " ") << "nothing drawn at the top right";
}

TEST(TitleFrame, ShowsTheTitleInCapitalsOnTheGreenBar) {
  Rig rig;
  rig.ui.activity_title = "Séparer"_cp;
  title_frame(rig.ui);
  // Seven letters start at 41 - 3.5, rounded down to 37, as in a centred message.
  EXPECT_EQ(rig.find_on_row(2, "SEPARER"), 37);
  EXPECT_EQ(rig.bg_at(2, 1), 2);
  EXPECT_EQ(rig.bg_at(21, 80), 2);
  EXPECT_EQ(rig.bg_at(3, 1), 1);
  EXPECT_EQ(rig.bg_at(20, 80), 1);
  EXPECT_EQ(rig.bg_at(22, 1), 0);
  test::expect_golden_screen(rig, "title_frame");

  rig.ui.activity_title = "à côté"_cp;
  title_frame(rig.ui);
  EXPECT_GT(rig.find_on_row(2, "A CÔTE"), 0) << "à folded, ô kept as its capital";
  title_frame(rig.ui, "Utilitaires élèves"_cp);
  EXPECT_GT(rig.find_on_row(2, "UTILITAIRES ELEVES"), 0);
  // A title passed in folds é and è to E but keeps à; the activity's own title folds à too.
  title_frame(rig.ui, "à"_cp);
  EXPECT_GT(rig.find_on_row(2, "À"), 0) << "the pupil program's frame keeps à as À";
}

TEST(TextPanel, LaysWordsOutByTheLineRules) {
  // Margin 10: lines of 60 columns from column 10.
  Rig rig;
  const std::string w59(59, 'a'), w60(60, 'b');
  text_panel(rig.ui, {w59, "c", w60, "d"}, 9, 10);
  EXPECT_EQ(rig.text_at(9, 10, 59), w59) << "one short of the line: a line end, no blank";
  EXPECT_EQ(rig.text_at(10, 10, 1), "c");
  EXPECT_EQ(rig.text_at(11, 10, 60), w60) << "does not fit after c: next line, fills it";
  EXPECT_EQ(rig.text_at(12, 10, 1), "d");
  EXPECT_EQ(rig.bg_at(9, 10), 7);
  EXPECT_EQ(rig.fg_at(9, 10), 0);
  // Box from row 8 to row 8 + k with k = 4 lines + 1.
  EXPECT_EQ(rig.text_at(8, 8, 1), "▄");
  // Four lines make k = 5, so the bottom edge is on row 8 + 5 = 13.
  EXPECT_EQ(rig.text_at(13, 8, 1), "▀");
  test::expect_golden_screen(rig, "text_panel");
}

TEST(TextPanel, PrintsEachWordAndOneBlankInBlackOnGrey) {
  Rig rig;
  const std::string w47(47, 'a');
  text_panel(rig.ui, {"Au", "fond", "de", w47, "la"}, 9, 10);
  EXPECT_EQ(rig.text_at(9, 10, 11), "Au fond de ") << "the blanks are cells of their own";
  // "Au" takes columns 10 and 11, "fond" 13 to 16, "de" 18 and 19, so the blanks fall on 12, 17
  // and 20.
  for (int col : {12, 17, 20}) {
    EXPECT_EQ(rig.fg_at(9, col), 0) << col;
    EXPECT_EQ(rig.bg_at(9, col), 7) << col;
  }
  EXPECT_EQ(rig.text_at(9, 21, 48), w47 + " ") << "ends two short of the line: a blank";
  EXPECT_EQ(rig.text_at(10, 10, 3), "la ");
  EXPECT_EQ(rig.text_at(10, 13, 1), "█") << "after the last blank the box stays";
}

TEST(TextPanel, WithoutMarginIsAGreyBandFromTwoRowsAbove) {
  // Margin 0: lines of 80 columns from column 1; a word filling the line wraps
  // by itself, so k = 3 and the band is k + 1 rows from row r - 2.
  Rig rig;
  const std::string w80(80, 'a');
  text_panel(rig.ui, {w80, "fin"}, 10, 0);
  EXPECT_EQ(rig.text_at(10, 1, 80), w80);
  // The full line has already carried the cursor to row 11; one more line end would push "fin"
  // down to row 12.
  EXPECT_EQ(rig.text_at(11, 1, 4), "fin ");
  for (int r = 8; r <= 11; ++r) EXPECT_EQ(rig.bg_at(r, 80), 7) << r;
  EXPECT_EQ(rig.bg_at(7, 1), 0);
  EXPECT_EQ(rig.bg_at(12, 1), 0);
  EXPECT_EQ(rig.fg_at(11, 1), 0);
  EXPECT_EQ(rig.con.row(), 12) << "a line end after the last line";
  test::expect_golden_screen(rig, "text_panel_without_margin");
}

TEST(TextPanel, AWordLongerThanTheLineIsCutAndDoesNotLoop) {
  Rig rig;
  // No line can hold 70 characters, so moving on until the word fits would never end. The last 10
  // are dropped, not carried over.
  text_panel(rig.ui, {std::string(70, 'x'), "fin"}, 9, 10);
  EXPECT_EQ(rig.text_at(9, 10, 60), std::string(60, 'x'));
  EXPECT_EQ(rig.text_at(10, 10, 3), "fin");
}

TEST(TextPanel, StaysInsideTheWorkArea) {
  Rig rig;
  // Fifteen words fill a line of 60, so 300 words need 20 lines and would run from row 9 to row
  // 28.
  std::vector<std::string> words(300, "mot");
  text_panel(rig.ui, words, 9, 10);
  EXPECT_EQ(rig.text_at(20, 8, 1), "▀") << "the box ends on row 20";
  EXPECT_EQ(rig.bg_at(21, 30), 0);
  EXPECT_EQ(rig.text_at(21, 10, 3), "   ");
}

TEST(CornerCounter, PutsTheLastDigitInColumn78) {
  Rig rig;
  // The number shown is 7 - 3 + 1 = 5, and 12 - 1 + 1 = 12 below.
  corner_counter(rig.ui, 7, 3);
  EXPECT_EQ(rig.text_at(21, 76, 3), "  5");
  corner_counter(rig.ui, 12, 1);
  EXPECT_EQ(rig.text_at(21, 76, 3), " 12");
  EXPECT_EQ(rig.bg_at(21, 77), 2);
}

TEST(Waits, PauseLastsTwiceItsArgumentAndDoublesIt) {
  Rig rig;
  double v = 0.5;
  const double t0 = rig.con.now_s();
  // The argument is changed in place: a second call with the same variable would last 2 seconds.
  pause(rig.ui, v);
  EXPECT_DOUBLE_EQ(rig.con.now_s() - t0, 1.0);
  EXPECT_DOUBLE_EQ(v, 1.0);
}

TEST(Waits, TimedWaitEndsAtTheFirstKeyWhichIsConsumed) {
  Rig rig;
  rig.sb.after(0.7).key('a').key('b');
  const double t0 = rig.con.now_s();
  timed_wait(rig.ui, 1);
  EXPECT_DOUBLE_EQ(rig.con.now_s() - t0, 0.7);
  EXPECT_EQ(key_wait(rig.ui).code, 'b');

  Rig idle;
  // Without a key the wait runs its full length, twice the argument.
  timed_wait(idle.ui, 1);
  EXPECT_DOUBLE_EQ(idle.con.now_s(), 2.0);
}

TEST(Waits, KeysTypedAheadAreDiscardedButTheScriptIsNot) {
  Rig rig;
  rig.sb.at(0.5).key('x').key('y');
  pause_for(rig.ui, 1);  // 'x' arrives during the pause
  EXPECT_EQ(key_wait(rig.ui).code, 'y');
}

TEST(Waits, KeyOrClickWaitCountsAClickAsEnterAfterAPause) {
  Rig rig;
  rig.con.mouse().present = true;
  rig.sb.click(5, 5);
  EXPECT_EQ(key_or_click_wait(rig.ui), 13);
  EXPECT_DOUBLE_EQ(rig.con.now_s(), 1.0);
}

TEST(SummaryBox, RaisesTheCountLowersTheFirstLineAndEmptiesTheLines) {
  Rig rig;
  rig.ui.first_name = "Julie"_cp;
  rig.sb.key(13);
  int n = 2;
  std::string l1 = "Tu vas deviner"_cp, l2 = "un mot."_cp, l3;
  // The count is raised before the layout uses it. The lines come back empty, so a caller must
  // fill them again before the next box.
  summary_box(rig.ui, n, l1, l2, l3);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(l1.empty() && l2.empty() && l3.empty());
  // n = 3: top row 7, first name on row 10, lines on 12 and 14.
  EXPECT_GT(rig.find_on_row(10, "Julie,"), 0);
  EXPECT_GT(rig.find_on_row(12, "tu vas deviner"), 0);
  EXPECT_GT(rig.find_on_row(14, "un mot."), 0);
  EXPECT_EQ(rig.bg_at(12, 40), 6);
  test::expect_golden_screen(rig, "summary_box");
}

TEST(Flashes, ErreurAtTheCursorIsErasedBySevenBlanks) {
  Rig rig;
  rig.con.locate(23, 37);
  error_flash_at_cursor(rig.ui);
  EXPECT_EQ(rig.text_at(23, 37, 7), "       ");
  EXPECT_DOUBLE_EQ(rig.con.now_s(), 2.0);
}

TEST(Warnings, DigitsWarningRestoresTheMessageRow) {
  Rig rig;
  rig.con.color(7, 0);
  rig.con.locate(23, 1);
  rig.con.print("Tape ta réponse"_cp);
  // No key is queued, so the warning has to end by itself.
  digits_warning(rig.ui);
  EXPECT_EQ(rig.text_at(23, 1, 15), "Tape ta réponse");
}

}  // namespace
}  // namespace lv

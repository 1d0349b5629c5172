// The text editor's field editor on the scripted console: paragraphs wrapped
// at blanks, the cursor keys and clicks following the wrapped rows, and texts
// past the limits (from a file) held until the teacher brings them within.
#include "editor/text_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/mouse.h"
#include "editor/text_rules.h"
#include "platform/cp850.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv::editor {
namespace {

// Codes of extended keys, sent with ext(); those on the next line are plain characters, sent with
// key().
constexpr uint16_t kDown = 80, kUp = 72, kLeft = 75, kHome = 71, kEnd = 79;
constexpr uint16_t kTab = 9, kBackspace = 8, kEscape = 27;

// "Maître Renard" straddles column 75 when the text is cut at 75 columns.
const std::string kFable =
    "Maître Corbeau, sur un arbre perché, tenait en son bec un fromage. "
    "Maître Renard, par l'odeur alléché, lui tint à peu près ce langage."_cp;

// The editor on the rig until its script runs out; its result when it ended.
std::optional<EditResult> run_editor(test::Rig& rig, const ClassText& draft,
                                     const EditorStart& start = {}) {
  mouse_reset(rig.con);
  // Stays empty when the script runs out, because the exception leaves edit_text before the
  // assignment. An EXPECT_FALSE on this function therefore means "still editing", and the screen
  // can be read.
  std::optional<EditResult> result;
  test::runs_to_its_end(
      [&] { result = edit_text(rig.ui, "Importer un texte", draft, draft, start); });
  return result;
}

TEST(WrappedRows, BreakAtBlanksAndCutOnlyAWordLongerThanARow) {
  // starts holds the offset of the first character of each row. A word needs room for its blank as
  // well: in "a b c de" at width 5, "a b c" fills the row but the blank after c does not fit, so c
  // goes down and the second row starts at 4. With "ab    cd" the first row takes three of the
  // four blanks and the second starts at 5 with the last one.
  const struct {
    const char* name;
    std::string text;
    std::size_t width;
    std::vector<std::size_t> starts;
  } cases[] = {
      {"empty", "", 5, {0}},
      {"shorter than a row", "abc", 5, {0}},
      {"a full row leaves the cursor a cell on the next", "abcde", 5, {0, 5}},
      {"the word that does not fit goes down whole", "ab cdef", 5, {0, 3}},
      {"the blank stays at the end of its row", "abcd efg", 5, {0, 5}},
      {"the last blank in the row", "a b c de", 5, {0, 4}},
      {"a word longer than a row is cut", "abcdefghij", 4, {0, 4, 8}},
      {"cut, then wrapped again", "abcdefg hi jk", 5, {0, 5, 8, 11}},
      {"blanks in a row", "ab    cd", 5, {0, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrapped_row_starts(c.text, c.width), c.starts) << c.name;
  // Every character is on one row, each row within the width.
  const std::vector<std::size_t> starts = wrapped_row_starts(kFable, 75);
  // The last row is left out, as it has no successor to measure it by and need not end in a blank.
  for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
    EXPECT_LE(starts[r + 1] - starts[r], 75u);
    // A blank before each break shows that no word was cut. kFable is CP850 text, so offsets count
    // characters.
    EXPECT_EQ(kFable[starts[r + 1] - 1], ' ') << r;
  }
}

TEST(TextEditor, WrapsParagraphsAtBlanksWithinTheField) {
  test::Rig rig;
  EXPECT_FALSE(run_editor(rig, {"Le Corbeau", {kFable, "Fin."}}));
  // "Renard" whole on the second row, not "Maître R / enard".
  EXPECT_EQ(rig.text_at(6, 1, 80),
            "1.  Maître Corbeau, sur un arbre perché, tenait en son bec un fromage. Maître   ");
  // A continuation row has no number but keeps its four columns, so text starts at column 5 on
  // both rows.
  EXPECT_EQ(rig.text_at(7, 1, 80),
            "    Renard, par l'odeur alléché, lui tint à peu près ce langage."
            "                ");
  EXPECT_EQ(rig.text_at(8, 1, 8), "2.  Fin.");
  test::expect_golden_screen(rig, "text_editor_wrapped");
}

TEST(TextEditor, CursorKeysAndClicksFollowTheWrappedRows) {
  // Row 6 holds positions 0 to 73 (its blank last), row 7 "Renard..." from 74.
  const char* const kFirstRow =
      "Maître Corbeau, sur un arbre perché, tenait en son bec un fromage. ";
  // Text starts at column 5, so position p of a row stands at column 5 + p: the blank at position
  // 73 of row 6 is at column 78. A click at row 7, column 11 is position 6 of "Renard,", just
  // before the comma.
  const struct {
    const char* name;
    std::function<void(ScriptedBackend&)> script;
    int row, col;          // where the cursor stands
    std::string typed_at;  // the paragraph's start after typing "#" there (UTF-8)
  } cases[] = {
      {"Down from the title to the first row", [](auto& s) { s.ext(kHome).ext(kDown); }, 6, 5,
       "#Maître Corbeau"},
      {"Down again to the wrapped row", [](auto& s) { s.ext(kHome).ext(kDown).ext(kDown); }, 7, 5,
       std::string(kFirstRow) + "Maître #Renard"},
      {"End stays on the row, on its last blank", [](auto& s) { s.ext(kDown).ext(kEnd); }, 6, 78,
       std::string(kFirstRow) + "Maître# Renard"},
      {"Home on the second row goes to its start", [](auto& s) { s.click(7, 30).ext(kHome); }, 7, 5,
       std::string(kFirstRow) + "Maître #Renard"},
      {"a click on the second row", [](auto& s) { s.click(7, 11); }, 7, 11,
       std::string(kFirstRow) + "Maître Renard#,"},
      {"a click past a row's end stops on its last blank", [](auto& s) { s.click(6, 79); }, 6, 78,
       std::string(kFirstRow) + "Maître# Renard"},
      {"Up keeps the column", [](auto& s) { s.click(7, 11).ext(kUp); }, 6, 11, "Maître# Corbeau"},
      {"Up from the next paragraph to the last row", [](auto& s) { s.click(8, 7).ext(kUp); }, 7, 7,
       std::string(kFirstRow) + "Maître Re#nard"},
      {"Left from a row's start to the row above", [](auto& s) { s.click(7, 5).ext(kLeft); }, 6, 78,
       std::string(kFirstRow) + "Maître# Renard"},
  };
  // Each script runs twice. The first rig stops when the script runs out and leaves the cursor to
  // be read; the second types "#" there and finishes with Tab, which shows that the place on the
  // screen and the place in the text agree.
  for (const auto& c : cases) {
    test::Rig rig;
    c.script(rig.sb);
    EXPECT_FALSE(run_editor(rig, {"Le Corbeau", {kFable, "Fin."}}));
    EXPECT_EQ(rig.con.row(), c.row) << c.name;
    EXPECT_EQ(rig.con.col(), c.col) << c.name;
    test::Rig typed;
    c.script(typed.sb);
    typed.sb.type("#").key(kTab);
    const std::optional<EditResult> got = run_editor(typed, {"Le Corbeau", {kFable, "Fin."}});
    ASSERT_TRUE(got) << c.name;
    ASSERT_EQ(got->end, EditEnd::finished) << c.name;
    EXPECT_TRUE(cp850::to_utf8(got->text.paragraphs[0]).starts_with(c.typed_at))
        << c.name << ": " << cp850::to_utf8(got->text.paragraphs[0]);
  }
}

TEST(TextEditor, TypingMovesAWordThatNoLongerFitsAndTheCursorWithIt) {
  test::Rig rig;
  // 70 characters, then "fromage": the cursor types on at the end of row 1.
  std::string text(62, 'a');
  // Now 62 + 7 = 69 characters. The typed blank makes 70 and "fromage" would end at 77, past the
  // 75 columns, so the word moves down.
  text += " bec un";
  rig.sb.ext(kDown).ext(kEnd).type(" fromage");
  EXPECT_FALSE(run_editor(rig, {"Titre", {text}}));
  EXPECT_EQ(rig.text_at(6, 5, 70), text + " ");
  EXPECT_EQ(rig.text_at(7, 5, 8), "fromage ");
  EXPECT_EQ(rig.con.row(), 7);
  // Seven letters from column 5 on leave the cursor at 12.
  EXPECT_EQ(rig.con.col(), 12);
  // A word longer than a row is cut, and the cursor follows it on.
  test::Rig cut;
  // 80 letters without a blank: 75 fill the first row and 5 go on the second, with the cursor at
  // column 5 + 5 = 10.
  cut.sb.ext(kDown).type(std::string(80, 'b'));
  EXPECT_FALSE(run_editor(cut, {"Titre", {""}}));
  EXPECT_EQ(cut.text_at(6, 5, 75), std::string(75, 'b'));
  EXPECT_EQ(cut.text_at(7, 5, 6), "bbbbb ");
  EXPECT_EQ(cut.con.col(), 10);
}

TEST(TextEditor, AnOverLongTitleIsShownWholeWithWhatIsTooMuchInRed) {
  const Palette p;
  test::Rig rig;
  const std::string title = "Le Corbeau et le Renard";  // 23 characters
  EditorStart start;
  // Made from a short paragraph, so that the notice speaks of the title alone.
  start.notice = limit_problem({title, {"Un."}});
  EXPECT_FALSE(run_editor(rig, {title, {kFable}}, start));
  EXPECT_EQ(rig.text_at(4, 11, 24), title + " ");
  // The title starts at column 11, so 11 + 21 holds its 22nd character, the last one allowed, and
  // 11 + 22 the 23rd, which is too much.
  EXPECT_EQ(rig.fg_at(4, 11 + 21), p.black);
  EXPECT_EQ(rig.fg_at(4, 11 + 22), p.red);
  EXPECT_NE(rig.row(22).find("Le titre a 23 caractères : 22 au plus"), std::string::npos)
      << rig.screen();
  test::expect_golden_screen(rig, "text_editor_long_title");

  // Past the end of the row, the title scrolls with the cursor.
  std::string longer;
  // Ten words of 5 characters and seven of 6 give 92, more than the field can show.
  for (int i = 0; longer.size() < 90; ++i) longer += "mot" + std::to_string(i) + " ";
  test::Rig scrolled;
  scrolled.sb.ext(kEnd);
  EXPECT_FALSE(run_editor(scrolled, {longer, {kFable}}));
  EXPECT_EQ(scrolled.text_at(4, 10, 1), "←");
  // With the cursor after the last character, one of the 69 cells is kept for it: text on columns
  // 11 to 78, cursor on 79. At the title's start the text takes the whole 69, as checked below.
  EXPECT_EQ(scrolled.text_at(4, 11, 68), longer.substr(longer.size() - 68));
  EXPECT_EQ(scrolled.con.col(), 79);
  test::Rig start_of_it;
  EXPECT_FALSE(run_editor(start_of_it, {longer, {kFable}}));
  EXPECT_EQ(start_of_it.text_at(4, 11, 69), longer.substr(0, 69));
  EXPECT_EQ(start_of_it.text_at(4, 80, 1), "→");
}

TEST(TextEditor, ANoticeOfTwoRowsStartsOnRow21) {
  test::Rig rig;
  EditorStart start;
  // The line break makes two rows. A notice of one row stands on row 22, so the longer one grows
  // upwards.
  start.notice = "Ligne 2, colonne 18 :\nle caractère U+2603 n'existe pas dans le code 850."_cp;
  EXPECT_FALSE(run_editor(rig, {"Titre", {kFable}}, start));
  EXPECT_NE(rig.row(21).find("Ligne 2, colonne 18 :"), std::string::npos) << rig.screen();
  EXPECT_NE(rig.row(22).find("le caractère U+2603 n'existe pas"), std::string::npos);
}

TEST(TextEditor, ATitleOverTheLimitIsSavedOnceShortened) {
  test::Rig rig;
  rig.sb.key(kTab);  // refused: the limit is said again
  // Two characters off and one on: 23 - 2 + 1 = 22, exactly the limit, so the second Tab is
  // accepted.
  rig.sb.ext(kEnd).key(kBackspace).key(kBackspace).type("!").key(kTab);
  const std::optional<EditResult> got = run_editor(rig, {"Le Corbeau et le Renard", {kFable}});
  ASSERT_TRUE(got);
  EXPECT_EQ(got->end, EditEnd::finished);
  EXPECT_EQ(got->text.title, "Le Corbeau et le Rena!");
  // The one beep belongs to the refused Tab.
  EXPECT_EQ(rig.con.beeps, 1);
}

TEST(TextEditor, MoreParagraphsThanATextHoldsAreAllKeptUntilJoined) {
  std::vector<std::string> seven;
  for (int p = 1; p <= 7; ++p)
    seven.push_back("Paragraphe " + std::to_string(p) + " : " + kFable + " Et puis ?");
  const ClassText text{"Sept", seven};
  {
    test::Rig rig;
    // Tab is refused with seven paragraphs, and the editor waits on with its notice and hint on
    // the screen.
    rig.sb.key(kTab);
    EXPECT_FALSE(run_editor(rig, text));
    EXPECT_NE(rig.row(22).find("Le texte a 7 paragraphes : un texte en a 5 au plus."),
              std::string::npos)
        << rig.screen();
    EXPECT_NE(rig.row(24).find("[Retour arrière] au début de l'un le joint au précédent."),
              std::string::npos)
        << rig.screen();
  }
  // The key counts below depend on three rows to a paragraph; a longer or shorter kFable would
  // send the cursor elsewhere.
  ASSERT_EQ(wrapped_row_starts(seven[0], 75).size(), 3u);  // 21 rows in all
  {
    // Down to the last one: the area scrolls, with its mark above.
    test::Rig rig;
    // The first Down leaves the title for row 1 of the text, and 18 more reach row 19, the first
    // of paragraph 7 (6 x 3 + 1).
    for (int i = 0; i < 19; ++i) rig.sb.ext(kDown);
    EXPECT_FALSE(run_editor(rig, text));
    EXPECT_EQ(rig.text_at(20, 1, 16), "7.  Paragraphe 7") << rig.screen();
    EXPECT_EQ(rig.text_at(6, 80, 1), "↑");
  }
  // Backspace at the start of paragraphs 7 and 6 joins them to the one before.
  test::Rig rig;
  for (int i = 0; i < 19; ++i) rig.sb.ext(kDown);
  // The typed blank goes in at the join, between "Et puis ?" and "Paragraphe 7".
  rig.sb.ext(kHome).key(kBackspace).type(" ");  // on paragraph 6's last row
  // Two rows up is the first row of paragraph 6, where Home and Backspace join it to paragraph 5.
  // That leaves five, so Tab is accepted.
  rig.sb.ext(kUp).ext(kUp).ext(kHome).key(kBackspace).type(" ").key(kTab);
  const std::optional<EditResult> got = run_editor(rig, text);
  ASSERT_TRUE(got) << rig.screen();
  ASSERT_EQ(got->end, EditEnd::finished);
  ASSERT_EQ(got->text.paragraphs.size(), 5u);
  EXPECT_EQ(rig.row(24), std::string(80, ' '));  // five: no more hint
  EXPECT_EQ(got->text.paragraphs[4], seven[4] + " " + seven[5] + " " + seven[6]);
}

TEST(TextEditor, AFilesReadingIsShownAndF2AsksForAnotherOne) {
  EditorStart start;
  start.file_status = "Lecture du fichier : Windows-1252.   [F2] = une autre lecture";
  start.dropped = "Laissé de côté : une note."_cp;
  // Without this flag F2 is ignored, as the last part of the test shows.
  start.other_reading = true;
  const ClassText text{"Titre", {kFable}};
  {
    test::Rig rig;
    EXPECT_FALSE(run_editor(rig, text, start));
    EXPECT_EQ(rig.text_at(5, 5, 61),
              "Lecture du fichier : Windows-1252.   [F2] = une autre lecture");
    EXPECT_NE(rig.row(21).find("Laissé de côté : une note."), std::string::npos);
  }
  {
    test::Rig rig;
    // 60 is the extended code of F2.
    rig.sb.ext(60);
    const std::optional<EditResult> got = run_editor(rig, text, start);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->end, EditEnd::other_reading);
  }
  {
    test::Rig rig;
    // "[F2]" begins 37 characters into the status line, which starts at column 5; a new wording of
    // the status moves this click.
    rig.sb.click(5, 5 + 37);  // on "[F2]"
    const std::optional<EditResult> got = run_editor(rig, text, start);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->end, EditEnd::other_reading);
  }
  {
    // Changes made first are asked about.
    test::Rig rig;
    // The "x" makes the draft differ. The first F2 is answered N and the editor goes on; the
    // second is answered O and ends it.
    rig.sb.type("x").ext(60).type("N").ext(60).type("O");
    const std::optional<EditResult> got = run_editor(rig, text, start);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->end, EditEnd::other_reading);
    // Nothing left over shows that both questions were put: an editor ending at the first F2 would
    // leave keys unread.
    EXPECT_EQ(rig.sb.remaining(), 0u);
  }
  // Without another reading, F2 does nothing.
  test::Rig rig;
  start.other_reading = false;
  // The Escape is needed to end the run. The draft is unchanged and the script holds no answer, so
  // a question here would run it out and leave no result.
  rig.sb.ext(60).key(kEscape);
  const std::optional<EditResult> got = run_editor(rig, text, start);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->end, EditEnd::cancelled);
}

}  // namespace
}  // namespace lv::editor

// The pupil program's text list: the list, the preview with its row
// accounting, the confirmation, the no-text screen and the hand-off file.
#include "pupils/text_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "platform/cp850.h"
#include "tests/support/rig.h"
#include "text/word_list.h"

namespace lv::pupils {
namespace {

// Drives the pupils' text_choice from scripted keys and checks the screen, the program it starts
// and the hand-off file it leaves. texts_of builds class texts with CP850 paragraphs, and TextRun
// writes them to the class file before text_choice reads it. Keys go into the rig before run(),
// which turns the way text_choice ended into started and waiting. A script that runs out leaves
// the screen as it stood at that wait, which is how the tests look at a list or a preview. To see
// a later screen, a test builds a fresh TextRun with a longer script.
std::vector<ClassText> texts_of(int n, const std::vector<std::string>& paragraphs = {"Un."}) {
  std::vector<ClassText> out;
  std::vector<std::string> cp;
  for (const std::string& p : paragraphs) cp.push_back(cp850::from_utf8(p));
  for (int t = 1; t <= n; ++t) out.push_back({"Titre " + std::to_string(t), cp});
  return out;
}

struct TextRun {
  test::Rig rig;
  HandOff read_as{123456, 1, 1, 4, 0, 2, 0, "CM1.LVE"};  // pupil 4 chosen
  PupilProgram prog{rig.ui, read_as, "CM1", {}, {}};
  std::string started;   // the program started, if any
  bool waiting = false;  // the script ran out while the list waited

  explicit TextRun(const std::vector<ClassText>& texts) {
    rig.ui.style = pupil_screen_style();
    rig.ui.self_program = "eleve_lv";
    rig.write("classes/CM1.TXT", format_class_texts(texts));
  }
  void run() {
    try {
      waiting = !test::runs_to_its_end([&] { text_choice(prog); });
    } catch (const StartProgram& s) {
      started = s.name;
    }
  }
};

TEST(TextList, RowsFollowTheNumberOfTexts) {
  struct Case {
    int n, heading_row, first_row;
  };
  // The block moves up as the list grows: up to 3 texts start on row 10, 4 and 7 on row 9, 9 and
  // 10 on row 8. The heading stays three rows above the first text, so 10 texts fill rows 8-17
  // under a heading on row 5.
  for (const Case c : {Case{3, 7, 10}, Case{1, 7, 10}, Case{4, 6, 9}, Case{7, 6, 9}, Case{9, 5, 8},
                       Case{10, 5, 8}}) {
    TextRun run(texts_of(c.n, {"Un.", "Deux.", "Trois."}));
    run.run();
    SCOPED_TRACE(std::to_string(c.n) + " texts");
    ASSERT_TRUE(run.waiting);
    const std::string heading =
        std::to_string(c.n) + (c.n > 1 ? " textes" : " texte") + " dans la bibliothèque";
    EXPECT_NE(run.rig.row(c.heading_row).find(heading), std::string::npos)
        << run.rig.row(c.heading_row);
    EXPECT_EQ(run.rig.fg_at(c.heading_row, run.rig.find_on_row(c.heading_row, heading)), 14);
    for (int t = 1; t <= c.n; ++t) {
      const int row = c.first_row + t - 1;
      // The label's own size sets how many cells are read, as "Texte 10" is one cell longer than
      // "Texte 9".
      const std::string label = "Texte " + std::to_string(t);
      EXPECT_EQ(run.rig.text_at(row, 18, static_cast<int>(label.size())), label);
      EXPECT_EQ(run.rig.text_at(row, 56, 10), "(3 parag.)");
      EXPECT_NE(run.rig.row(row).find("Titre " + std::to_string(t)), std::string::npos);
    }
  }
}

TEST(TextList, PreviewConfirmAndHandOff) {
  TextRun run(texts_of(2, {"Le chat dort.", "Il rêve."}));
  // Text 2, "non" (back to the list), text 2 again, "oui".
  run.rig.sb.ext(80).key(13).ext(80).key(13).ext(80).key(13).key(13);
  run.run();
  // Neither flag set means text_choice returned normally, which is how an accepted text ends.
  EXPECT_TRUE(run.started.empty());
  EXPECT_FALSE(run.waiting);
  const auto h = parse_handoff(run.rig.read(kHandOffName));
  // The next check dereferences h, so a failed parse must stop the test here.
  ASSERT_TRUE(h);
  // The whole record is compared, so a stray change in one field fails too. Against read_as, the
  // first, fifth and last values stay and the other five change.
  EXPECT_EQ(*h, (HandOff{123456, 2, 2, 4, 0, 1, 1, "CM1.LVE"}));
}

TEST(TextList, NonReturnsToTheListWithNothingWritten) {
  TextRun run(texts_of(2, {"Le chat dort.", "Il rêve."}));
  run.rig.sb.key(13);
  run.run();
  ASSERT_TRUE(run.waiting);
  // The preview: title, the two paragraphs from row 4, the question.
  EXPECT_NE(run.rig.row(2).find("TITRE 1 (TEXTE 1)"), std::string::npos) << run.rig.row(2);
  EXPECT_EQ(run.rig.text_at(4, 1, 13), "Le chat dort.");
  // A one-line paragraph on row 4 is followed by two blank rows, which puts the next on row 7.
  EXPECT_EQ(run.rig.text_at(7, 1, 8), "Il rêve.");
  EXPECT_EQ(run.rig.text_at(23, 20, 10), "D'accord ?");
  EXPECT_EQ(run.rig.text_at(22, 38, 3), "oui");
  EXPECT_EQ(run.rig.text_at(23, 38, 3), "non");

  // Enter opens text 1, then Down moves from "oui" to "non". The heading is back on row 7, the row
  // for a list of two.
  TextRun back(texts_of(2));
  back.rig.sb.key(13).ext(80).key(13);
  back.run();
  ASSERT_TRUE(back.waiting);
  EXPECT_NE(back.rig.row(7).find("2 textes dans la bibliothèque"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(back.rig.dir.path / kHandOffName));

  TextRun escape(texts_of(2));
  escape.rig.sb.key(13).key(27).key(27);
  escape.run();
  // The name expected is the self_program that TextRun sets, so leaving by Escape restarts the
  // pupils' own program.
  EXPECT_EQ(escape.started, "eleve_lv");
  EXPECT_FALSE(std::filesystem::exists(escape.rig.dir.path / kHandOffName));
}

TEST(TextList, PreviewCountsRowsByLength) {
  // 400 characters count as 5 + 2 rows: two fit in 16, the third waits for Enter.
  std::string words;
  while (words.size() < 400) words += "abcdefghi ";
  // Forty groups of ten make 400 characters. Dropping the last blank leaves 399, so the added
  // letter brings each paragraph to exactly 400, or five full rows of 80.
  words.resize(399);
  TextRun run(texts_of(1, {words + "a", words + "b", words + "c"}));
  run.rig.sb.key(13);
  run.run();
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(run.rig.row(23).find("Tapez  ◄─┘"), std::string::npos) << run.rig.row(23);

  TextRun next(texts_of(1, {words + "a", words + "b", words + "c"}));
  next.rig.sb.key(13).key(13);
  next.run();
  ASSERT_TRUE(next.waiting);
  // The third paragraph on a cleared area from row 4; row 10 and below blank.
  EXPECT_EQ(next.rig.text_at(4, 1, 9), "abcdefghi");
  // Row 12 held the second paragraph on the first screen, so blanks here prove that the area was
  // cleared, and the next check that it kept its background.
  EXPECT_EQ(next.rig.text_at(12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(next.rig.bg_at(12, 1), 1);
}

// Words of ordinary length up to about `length` characters.
std::string sentence_of(std::size_t length) {
  static const char* const words[] = {"Le", "petit",  "chat", "gris", "dort",   "toujours",
                                      "au", "soleil", "dans", "le",   "jardin", "fleuri,"};
  std::string s;
  // The longest word adds 9 characters with its blank, so the result lies between 6 under and 2
  // over the length asked, for lengths above 10. Asking for 235 gives 235, 60 gives 55 and 470
  // gives 466. The words are plain ASCII, so bytes and characters agree.
  for (std::size_t i = 0; s.size() + 10 < length; ++i) s += std::string(words[i % 12]) + " ";
  return s + "fin.";
}

TEST(TextList, PreviewNeverScrollsTheTitleAway) {
  // By length 4 + 4 + 2 rows leave 6, so the fourth paragraph may start; laid out
  // it needs more rows than remain above row 24: it goes to the next screen.
  const std::vector<std::string> paragraphs = {sentence_of(235), sentence_of(235), sentence_of(60),
                                               sentence_of(470)};
  TextRun run(texts_of(1, paragraphs));
  run.rig.sb.key(13);
  run.run();
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(run.rig.row(2).find("TITRE 1 (TEXTE 1)"), std::string::npos) << run.rig.screen();
  EXPECT_NE(run.rig.row(23).find("Tapez  ◄─┘"), std::string::npos) << run.rig.screen();

  TextRun next(texts_of(1, paragraphs));
  next.rig.sb.key(13).key(13);
  next.run();
  ASSERT_TRUE(next.waiting);
  EXPECT_NE(next.rig.row(2).find("TITRE 1 (TEXTE 1)"), std::string::npos) << next.rig.screen();
  // The fourth paragraph starts from its first word on row 4, so no part of it was left on the
  // first screen. As it is the last one, the question follows.
  EXPECT_EQ(next.rig.text_at(4, 1, 13), "Le petit chat") << next.rig.screen();
  EXPECT_EQ(next.rig.text_at(23, 20, 10), "D'accord ?");
}

TEST(TextList, PreviewKeepsToTheWorkArea) {
  // Five words of 27 letters lay out as three lines, two words a line, where
  // their length counts two: by length four paragraphs fit, laid out the
  // fourth would run onto the lower bar of row 21. It waits for the next
  // screen, which holds nothing of the first one.
  const std::string word(27, 'x');
  std::string p = word;
  // Two words and their blank take 55 columns and a third would need 83, so the five words break
  // 2, 2 and 1.
  for (int i = 0; i < 4; ++i) p += " " + word;
  const std::vector<std::string> paragraphs = {p, p, p, p + " a", p + " b"};
  TextRun run(texts_of(1, paragraphs));
  run.rig.sb.key(13);
  run.run();
  ASSERT_TRUE(run.waiting);
  EXPECT_NE(run.rig.row(23).find("Tapez  ◄─┘"), std::string::npos) << run.rig.screen();
  EXPECT_EQ(run.rig.bg_at(21, 1), 2) << run.rig.screen();
  EXPECT_EQ(run.rig.text_at(21, 1, 80), std::string(80, ' ')) << run.rig.screen();

  TextRun next(texts_of(1, paragraphs));
  next.rig.sb.key(13).key(13);
  next.run();
  ASSERT_TRUE(next.waiting);
  // The fourth paragraph's last line is row 6: its fifth word fills columns 1-27, then comes a
  // blank, then the "a" that marks this paragraph.
  EXPECT_EQ(next.rig.text_at(6, 29, 1), "a") << next.rig.screen();
  // The third paragraph of the first screen stood on rows 14-16, so text left on rows 15 and 16
  // would show here.
  for (int r = 15; r <= 20; ++r)
    EXPECT_EQ(next.rig.text_at(r, 1, 80), std::string(80, ' ')) << "row " << r << "\n"
                                                                << next.rig.screen();
  EXPECT_EQ(next.rig.bg_at(21, 1), 2) << next.rig.screen();
}

TEST(TextList, AParagraphLongerThanAScreenGoesOnOverTheNextScreens) {
  // 1,451 characters typed on one line, and 300 words: each screen stays within
  // rows 4-20 under its title bar, "Tapez" between them, the end on the last.
  for (const std::size_t length : {std::size_t{1451}, std::size_t{2099}}) {
    std::string story = sentence_of(length - 8) + " la fin.";
    // The trace gives the real size, since sentence_of only comes near the length asked.
    SCOPED_TRACE(std::to_string(story.size()) + " characters");
    const std::size_t words = split_word_list(cp850::from_utf8(story + " ")).size();
    ASSERT_LT(words, 400u);
    bool ended = false;
    // Each pass opens the preview afresh with one more Enter, so screens is the number of the
    // screen being looked at. The loop stops at the question, or after four screens.
    for (int screens = 1; screens <= 4 && !ended; ++screens) {
      TextRun run(texts_of(1, {story}));
      run.rig.sb.key(13);
      for (int i = 1; i < screens; ++i) run.rig.sb.key(13);
      run.run();
      ASSERT_TRUE(run.waiting);
      const test::Rig& rig = run.rig;
      EXPECT_NE(rig.row(2).find("TITRE 1 (TEXTE 1)"), std::string::npos) << rig.screen();
      EXPECT_EQ(rig.row(21), std::string(80, ' ')) << rig.screen();
      EXPECT_EQ(rig.bg_at(21, 1), 2) << rig.screen();
      ended = rig.row(23).find("D'accord ?") != std::string::npos;
      if (!ended) {
        EXPECT_NE(rig.row(23).find("Tapez  ◄─┘"), std::string::npos) << rig.screen();
        // Row 22 carries "oui" once the question is asked, so it must be blank while more text is
        // to come.
        EXPECT_EQ(rig.row(22), std::string(80, ' ')) << rig.screen();
        // A screen that breaks the paragraph must use its last row, or the text was cut too early.
        EXPECT_NE(rig.row(20), std::string(80, ' ')) << "a full screen\n" << rig.screen();
      } else {
        EXPECT_NE(rig.screen().find("la fin."), std::string::npos) << rig.screen();
        // Rows 4-20 give 17 rows of 80, or 1,360 characters, fewer than either story has.
        EXPECT_GT(screens, 1);
      }
    }
    EXPECT_TRUE(ended);
  }
}

TEST(TextList, LongTitlesAreCutToTheirRoom) {
  std::vector<ClassText> texts = texts_of(2);
  texts[0].title = std::string(60, 'T');
  texts[1].title = std::string(254, 'U');
  TextRun run(texts);
  run.run();
  ASSERT_TRUE(run.waiting);
  // The list's box ends by column 80: the titles are cut to 47 characters.
  EXPECT_EQ(run.rig.text_at(10, 30, 48), std::string(47, 'T') + " ") << run.rig.screen();
  EXPECT_EQ(run.rig.text_at(11, 30, 47), std::string(47, 'U'));
  // Uncut, the 254 letters would run on over the rows below.
  for (int r = 12; r <= 20; ++r)
    EXPECT_EQ(run.rig.row(r).find('U'), std::string::npos) << "row " << r << run.rig.screen();

  TextRun preview(texts);
  preview.rig.sb.ext(80).key(13);
  preview.run();
  ASSERT_TRUE(preview.waiting);
  // The title is cut to 70 so that " (TEXTE 2)", 10 characters, ends the 80-column row exactly.
  EXPECT_EQ(preview.rig.row(2), std::string(70, 'U') + " (TEXTE 2)") << preview.rig.screen();
  EXPECT_EQ(preview.rig.text_at(4, 1, 3), "Un.") << preview.rig.screen();
}

TEST(TextList, WordLongerThanTheLineDoesNotStall) {
  // A word of 100 letters fits on no 80-column line, so a layout that kept looking for a line with
  // room would never end. The first Enter opens the text and the second accepts it.
  TextRun run(texts_of(1, {"Un " + std::string(100, 'x') + " deux."}));
  run.rig.sb.key(13).key(13);
  run.run();
  EXPECT_FALSE(run.waiting);
  EXPECT_TRUE(parse_handoff(run.rig.read(kHandOffName)));
}

TEST(TextList, ClassWithoutTexts) {
  // Enter leads to the program that manages texts and Escape to the menu. Each way there is one
  // beep and no hand-off file.
  for (const auto& [key, program] : {std::pair{13, "gestion"}, std::pair{27, "menu"}}) {
    TextRun run({});
    run.rig.sb.key(static_cast<uint16_t>(key));
    test::Rig& rig = run.rig;
    run.run();
    EXPECT_EQ(run.started, program);
    EXPECT_EQ(rig.con.beeps, 1);
    EXPECT_FALSE(std::filesystem::exists(rig.dir.path / kHandOffName));
  }
  TextRun shown({});
  shown.run();
  ASSERT_TRUE(shown.waiting);
  EXPECT_NE(shown.rig.row(10).find("Pas de texte associé à la classe !"), std::string::npos);
  EXPECT_NE(shown.rig.row(12).find("Vous devez introduire un ou plusieurs textes."),
            std::string::npos);
  EXPECT_NE(shown.rig.row(14).find("-> Textes : option 'Ajouter'"), std::string::npos);
  EXPECT_NE(shown.rig.row(23).find("◄─┘ = Gestion des textes         [Echap] = Menu"),
            std::string::npos)
      << shown.rig.row(23);
}

TEST(TextList, MissingTextFileIsARunError) {
  TextRun run(texts_of(1));
  // The constructor has already written the file, so it is removed afterwards. A missing file is
  // an error, while a file without texts gets the screen tested above.
  std::filesystem::remove(run.rig.dir.path / "classes/CM1.TXT");
  try {
    text_choice(run.prog);
    FAIL() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, err::kFileNotFound);
  }
}

}  // namespace
}  // namespace lv::pupils

// Word list splitting, line layout on the screen and edited text capture.
#include "text/word_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/rig.h"

namespace lv {
namespace {

// A word enters the list only once a blank closes it, so "un deux" gives just "un". Leading and
// repeated blanks make no empty words, and the capacity cuts the list: with capacity 2, only a and
// b stay out of four.
TEST(WordList, SplittingTakesRunsOfBlanksAsOneSeparator) {
  struct Case {
    std::string text;
    std::size_t capacity;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Le chat dort. ", 400, {"Le", "chat", "dort."}},
      {"Le  chat ", 400, {"Le", "chat"}},
      {" seul ", 400, {"seul"}},
      {"un deux", 400, {"un"}},
      {"", 400, {}},
      {"   ", 400, {}},
      {"a b c d ", 2, {"a", "b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(split_word_list(c.text, c.capacity), c.words) << '"' << c.text << '"';
}

// "line:col" of each word, from 1, for readable failures.
std::vector<std::string> places(const std::vector<PlacedWord>& placed) {
  std::vector<std::string> out;
  // `line` counts from 0 and is raised by one here; `col` already counts from 1.
  for (const PlacedWord& p : placed)
    out.push_back(std::to_string(p.line + 1) + ":" + std::to_string(p.col));
  return out;
}

TEST(WordList, LayoutFollowsTheFourRules) {
  const std::string w80(80, 'a'), w78(78, 'b'), w79(79, 'c'), w75(75, 'd'), w81(81, 'e');
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::vector<std::string> places;
  };
  const Case cases[] = {
      {"words and one blank", {"Le", "chat", "dort."}, {"1:1", "1:4", "1:9"}},
      {"80 characters at a line start fill it", {w80, "fin"}, {"1:1", "2:1"}},
      {"a word that fills the line after others",
       {"ab", std::string(77, 'x'), "z"},
       {"1:1", "1:4", "2:1"}},
      {"a word ending in column 78 keeps its blank", {w78, "x", "y"}, {"1:1", "1:80", "2:1"}},
      {"a word ending in column 79", {"ab", std::string(76, 'x'), "z"}, {"1:1", "1:4", "2:1"}},
      {"a 79-character word alone", {w79, "x"}, {"1:1", "2:1"}},
      {"a word that does not fit", {w75, "chats", "x"}, {"1:1", "2:1", "2:7"}},
      {"a word that just fits with its blank", {w75, "abc", "x"}, {"1:1", "1:77", "2:1"}},
      {"a word longer than the line starts its own lines",
       {"Le", w81, "x", w80},
       {"1:1", "2:1", "3:3", "4:1"}},
      {"a 160-character word fills two lines", {std::string(160, 'f'), "x"}, {"1:1", "3:1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(places(layout_words(c.words)), c.places) << c.what;
}

// Builds the expected screen from layout_words and compares it with what line_layout prints, so a
// change of rule in only one of them fails here.
TEST(WordList, LinePrintingMatchesThePlacements) {
  const std::vector<std::vector<std::string>> lists = {
      {"Le", "chat", "dort."},
      {std::string(80, 'a'), "fin"},
      {std::string(78, 'b'), "fin", "encore"},
      {std::string(75, 'd'), "chats", "x"},
      {"Le", std::string(81, 'e'), "x", std::string(80, 'g'), "y"},
  };
  for (const auto& words : lists) {
    test::Rig rig;
    rig.con.locate(5, 1);
    rig.con.color(14, 1);
    line_layout(rig.ui, words);
    int last_line = 0;
    // The longest list ends on its fifth line; the sixth row checks that nothing is printed below.
    std::string expected_rows(6 * 80, ' ');
    for (const PlacedWord& p : layout_words(words)) {
      expected_rows.replace(static_cast<std::size_t>(p.line * 80 + p.col - 1), p.text.size(),
                            p.text);
      // The line holding the word's last cell, not its first: from column 1, 81 letters add (0 +
      // 81 - 1) / 80 = 1, while 80 letters add 79 / 80 = 0.
      last_line = p.line + (p.col - 1 + static_cast<int>(p.text.size()) - 1) / 80;
    }
    for (int line = 0; line < 6; ++line)
      EXPECT_EQ(rig.row(5 + line), expected_rows.substr(static_cast<std::size_t>(line * 80), 80))
          << words.front().substr(0, 10) << " line " << line;
    EXPECT_EQ(rig.con.row(), 5 + last_line + 1) << words.front().substr(0, 10);
    EXPECT_EQ(rig.con.col(), 1);
    EXPECT_EQ(rig.bg_at(5, 1), 1);
  }
}

TEST(WordList, ColumnEightyStaysBlankAfterAWordEndingInColumn79) {
  test::Rig rig;
  rig.con.locate(5, 1);
  rig.con.color(7, 0);
  rig.con.print(std::string(80, '#'));  // row 5 holds marks that the layout must cover
  // Back to the row's start, so that the 76 letters run from column 4 to 79 and the mark in column
  // 80 survives only if no blank follows them.
  rig.con.locate(5, 1);
  line_layout(rig.ui, {"ab", std::string(76, 'b'), "fin"});
  EXPECT_EQ(rig.text_at(5, 78, 3), "bb#");  // no blank printed into column 80
  EXPECT_EQ(rig.text_at(6, 1, 4), "fin ");
}

// Leading blanks go, inner ones stay and trailing ones shrink to one, which split_word_list needs
// to keep the last word. Text must begin within the first 355 cells, or the result is kErasedText.
TEST(WordList, CaptureRule) {
  struct Case {
    const char* what;
    std::string joined;
    std::string result;
  };
  const Case cases[] = {
      {"rows joined without separators", "  Le chat" + std::string(71, ' ') + "dort.   ",
       "Le chat" + std::string(71, ' ') + "dort. "},
      {"355 blanks, then text", std::string(355, ' ') + "mot" + std::string(42, ' '),
       std::string(1, kErasedText)},
      {"text at cell 355", std::string(354, ' ') + "m" + std::string(45, ' '), "m "},
      {"all blank", std::string(400, ' '), std::string(1, kErasedText)},
  };
  for (const Case& c : cases) EXPECT_EQ(capture_of(c.joined), c.result) << c.what;
}

TEST(WordList, CaptureReadsTheRowsAndBlanksRow22) {
  test::Rig rig;
  rig.con.color(14, 1);
  rig.con.locate(5, 75);
  rig.con.print("Le chat dort.");  // wraps from row 5 into row 6
  rig.con.locate(22, 1);
  rig.con.print("aide");
  rig.con.locate(9, 1);
  rig.con.print("x");  // outside the rows captured
  // Columns 75 to 80 of row 5 hold "Le cha"; joining row 6 without a separator makes "chat" whole
  // again.
  EXPECT_EQ(capture_text(rig.ui, 5, 8),
            "Le cha"
            "t dort. ");
  EXPECT_EQ(rig.row(22), std::string(80, ' '));
  for (int c : {1, 80}) EXPECT_EQ(rig.bg_at(22, c), 0);

  // A fresh screen, so that nothing in rows 5 to 9 comes before "tard" at cell (9 - 5) * 80 + 50 =
  // 370.
  test::Rig blank;
  blank.con.locate(10, 1);
  blank.con.print("fin");  // cell 401 of rows 5..9 would be row 10; rows 5..9 hold 400
  blank.con.locate(9, 50);
  blank.con.print("tard");  // cell 370: after the first 355
  EXPECT_EQ(capture_text(blank.ui, 5, 9), std::string(1, kErasedText));
}

}  // namespace
}  // namespace lv

/*
 * Checks the class text format in both directions: bytes are parsed into titles and paragraphs,
 * and formatted texts are compared byte for byte and parsed again. Two cases go through a rig
 * instead of calling the parser on literal bytes: one runs the exercise program to find a title on
 * its screen, the other loads from the classes directory. Text in memory is CP850 even when the
 * file was UTF-8. Malformed content and a missing file both raise RunError and are told apart by
 * its code.
 */
#include "common/class_text.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

// Gives the paragraphs of the first text alone. With no text the result is empty, so a caller that
// takes element 0 needs input holding at least one.
std::vector<std::string> paragraphs_of(std::string_view bytes, ParagraphForm form) {
  const auto texts = parse_class_texts(bytes, form);
  return texts.empty() ? std::vector<std::string>{} : texts[0].paragraphs;
}

TEST(ClassText, ReadsTheLayout) {
  // The counts stand apart from what they count: 2 texts, both titles, then 2 and 1 paragraphs,
  // then the paragraphs in one run. The first two belong to text 1 and "Fin." to text 2. A title
  // takes its whole line, so its commas and quotes separate nothing.
  const std::string bytes =
      "2\r\nLe chat, \"Minou\", et moi\r\nDeux\r\n2\r\n1\r\nUn chat.\r\nIl dort.\r\nFin.\r\n";
  const auto texts = parse_class_texts(bytes, ParagraphForm::trimmed);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].title, "Le chat, \"Minou\", et moi");
  EXPECT_EQ(texts[0].paragraphs, (std::vector<std::string>{"Un chat. ", "Il dort. "}));
  EXPECT_EQ(texts[1].title, "Deux");
  EXPECT_EQ(texts[1].paragraphs, (std::vector<std::string>{"Fin. "}));
  // Numbers may share a line, lines may end with a bare LF, the last one with nothing.
  const auto lf = parse_class_texts("2\nA\nB\n2,1\nx\ny\nz", ParagraphForm::trimmed);
  ASSERT_EQ(lf.size(), 2u);
  EXPECT_EQ(lf[1].title, "B");
  EXPECT_EQ(lf[0].paragraphs, (std::vector<std::string>{"x ", "y "}));
  EXPECT_EQ(lf[1].paragraphs, (std::vector<std::string>{"z "}));
  EXPECT_TRUE(parse_class_texts("0\r\n", ParagraphForm::trimmed).empty());
}

TEST(ClassText, ParagraphsKeepTheirInnerBlanks) {
  struct Case {
    const char* line;
    const char* trimmed;
    const char* as_read;
  };
  // The trimmed form drops leading blanks and leaves one at the end; as_read keeps them all and
  // adds one. A line of three blanks thus becomes one blank or four.
  const Case cases[] = {
      {"  Le  chat dort  ", "Le  chat dort ", "  Le  chat dort   "},
      {"  un deux trois  ", "un deux trois ", "  un deux trois   "},
      {"", " ", " "},
      {"   ", " ", "    "},
      {"Oui, \"non\".", "Oui, \"non\". ", "Oui, \"non\". "},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string("1\r\nT\r\n1\r\n") + c.line + "\r\n";
    EXPECT_EQ(paragraphs_of(bytes, ParagraphForm::trimmed)[0], c.trimmed) << c.line;
    EXPECT_EQ(paragraphs_of(bytes, ParagraphForm::as_read)[0], c.as_read) << c.line;
  }
}

TEST(ClassText, ReadsAUtf8FileAsItsCp850Text) {
  // The literals break before the letter a because a hex escape takes in every hex digit that
  // follows it, and a is one.
  const std::string cp850_file =
      "1\r\nLe chat de L\x82"
      "a\r\n1\r\nL\x82"
      "a a un chat.\r\n";
  const std::string utf8_file =
      "1\r\nLe chat de L\xC3\xA9"
      "a\r\n1\r\nL\xC3\xA9"
      "a a un chat.\r\n";
  for (const std::string& bytes : {cp850_file, utf8_file, "\xEF\xBB\xBF" + utf8_file}) {
    const auto texts = parse_class_texts(bytes, ParagraphForm::trimmed);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].title,
              "Le chat de L\x82"
              "a");
    EXPECT_EQ(texts[0].paragraphs[0],
              "L\x82"
              "a a un chat. ");
    // What the suite writes back stays CP850.
    EXPECT_EQ(format_class_texts(texts),
              "1\r\nLe chat de L\x82"
              "a\r\n1\r\nL\x82"
              "a a un chat. \r\n");
  }
  // A character that CP850 lacks makes the file unreadable, not silently changed.
  EXPECT_EQ(test::run_error_code([] {
              parse_class_texts("1\r\nT\r\n1\r\n5 \xE2\x82\xAC\r\n", ParagraphForm::trimmed);
            }),
            err::kInputPastEnd);
}

TEST(ClassText, TheExerciseMenuShowsAUtf8FilesTitle) {
  test::Rig rig;
  rig.write("classes/CM1.TXT",
            "\xEF\xBB\xBF"
            "1\r\nLe chat de L\xC3\xA9"
            "a\r\n1\r\nLe chat dort.\r\n");
  rig.write("point_lv.dat", "0,1,1,0,0,2,1,\"CM1.LVE\"\r\n");
  test::run_programs(rig, "activ_lv");
  EXPECT_NE(rig.screen().find("Le chat de Léa - texte 1"), std::string::npos) << rig.screen();
}

TEST(ClassText, DamagedFilesAreRunError62) {
  // A count of 0 paragraphs is refused although nothing is missing after it, whereas
  // ReadsTheLayout accepts 0 texts.
  for (const char* bytes : {"", "x\r\n", "1\r\n", "1\r\nT\r\n", "1\r\nT\r\n2\r\nonly one\r\n",
                            "11\r\n", "-1\r\n", "1\r\nT\r\n6\r\n", "1\r\nT\r\n0\r\n",
                            "1\r\nT\r\nabc\r\n", "2\r\nA\r\nB\r\n1\r\n", "1\r\n\x1a"}) {
    try {
      parse_class_texts(bytes, ParagraphForm::trimmed);
      ADD_FAILURE() << bytes;
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, err::kInputPastEnd) << bytes;
    }
  }
}

TEST(ClassText, FormatReadsBack) {
  // These paragraphs already end in one blank, as the trimmed form does, so reading them back can
  // give equal strings.
  const std::vector<ClassText> texts = {{"Titre, \"un\"", {"Le chat. ", "Il dort. "}},
                                        {"Deux", {" "}}};
  const std::string bytes = format_class_texts(texts);
  EXPECT_EQ(bytes, "2\r\nTitre, \"un\"\r\nDeux\r\n2\r\n1\r\nLe chat. \r\nIl dort. \r\n \r\n");
  const auto back = parse_class_texts(bytes, ParagraphForm::trimmed);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].title, texts[0].title);
  EXPECT_EQ(back[0].paragraphs, texts[0].paragraphs);
  EXPECT_EQ(back[1].paragraphs, texts[1].paragraphs);
}

TEST(ClassText, LoadsFromTheClassesDirectory) {
  test::Rig rig;
  // The file name is lower case and the class asked for is upper case: the lookup must find it all
  // the same.
  rig.write("classes/cm1.txt", "1\r\nT\r\n1\r\n  Bonjour  \r\n");
  const auto texts = load_class_texts(rig.pf, "CM1", ParagraphForm::trimmed);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].paragraphs[0], "Bonjour ");
  try {
    load_class_texts(rig.pf, "CE2", ParagraphForm::trimmed);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, err::kFileNotFound);
  }
}

}  // namespace
}  // namespace lv

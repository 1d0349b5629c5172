// Telling UTF-8 from CP850, and mapping to CP850 what it lacks.
#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include "platform/cp850.h"

namespace lv {
namespace {

TEST(TextEncoding, ReadsUtf8OrCp850) {
  // The expected text is written in UTF-8 for reading and converted before the comparison.
  struct Case {
    const char* name;
    std::string bytes;
    bool utf8;
    std::string cp850;  // written in UTF-8 here
  };
  // Some strings are split because a hex escape takes in every hex digit after it: "\xA9" followed
  // by "a" must be two literals. Plain ASCII counts as not UTF-8 unless it has a byte-order mark.
  // One invalid sequence makes the whole text CP850: C3 A9 82 reads as three characters, not as é
  // and a stray byte.
  const Case cases[] = {
      {"plain ASCII", "Le chat\r\n", false, "Le chat\r\n"},
      {"UTF-8 accents",
       "L\xC3\xA9"
       "a \xC3\xA0 l'\xC3\xA9"
       "cole",
       true, "Léa à l'école"},
      {"byte-order mark, accents",
       "\xEF\xBB\xBFL\xC3\xA9"
       "a",
       true, "Léa"},
      {"byte-order mark, ASCII only",
       "\xEF\xBB\xBF"
       "1\r\nT",
       true, "1\r\nT"},
      {"CP850 accents",
       "L\x82"
       "a \x85 l'\x82"
       "cole",
       false, "Léa à l'école"},
      {"CP850 that looks partly like UTF-8", "\xC3\xA9\x82", false, "├®é"},
      {"overlong form is not UTF-8", "\xC0\xAF", false, "└»"},
      {"cut sequence is not UTF-8", "caf\xC3", false, "caf├"},
      {"guillemets kept", "\xC2\xAB oui \xC2\xBB", true, "« oui »"},
      {"no-break spaces",
       "a\xC2\xA0"
       "b\xE2\x80\xAF"
       "c",
       true, "a b c"},
      {"curly quotes", "\xE2\x80\x98l\xE2\x80\x99\xE2\x80\x9Cx\xE2\x80\x9D", true, "'l'\"x\""},
      {"ellipsis", "fin\xE2\x80\xA6", true, "fin..."},
      {"ligatures", "c\xC5\x93ur \xC5\x92uvre", true, "coeur OEuvre"},
      {"dashes",
       "a\xE2\x80\x93"
       "b\xE2\x80\x94"
       "c",
       true, "a-b-c"},
  };
  for (const Case& c : cases) {
    const DecodedText d = decode_text(c.bytes);
    EXPECT_TRUE(d.ok()) << c.name;
    EXPECT_EQ(d.was_utf8, c.utf8) << c.name;
    EXPECT_EQ(d.cp850, cp850::from_utf8(c.cp850)) << c.name;
  }
  // CP850 bytes come back untouched, whatever they hold.
  const std::string raw = "\xFF\x01\x7F\x1A";
  // FF cannot occur in UTF-8, so this text is taken as CP850 and its control bytes must survive.
  EXPECT_EQ(decode_text(raw).cp850, raw);
}

TEST(TextEncoding, ReportsTheFirstLackingCharacterByLineAndColumn) {
  struct Case {
    const char* name;
    std::string bytes;
    int line, column;
    std::string lacking;
  };
  // Lines and columns count from 1, in characters and not bytes: the euro sign is the 7th
  // character of its line but starts at its 9th byte. A byte-order mark takes no column, and CR LF
  // ends one line, not two.
  const Case cases[] = {
      {"euro sign", "Titre\n\xC3\xA9t\xC3\xA9 5 \xE2\x82\xAC", 2, 7, "€"},
      {"emoji after a mark",
       "\xEF\xBB\xBF"
       "ab\xF0\x9F\x98\x80",
       1, 3, "😀"},
      {"a bullet, whose glyph is a control byte", "x\r\n\r\n\xE2\x80\xA2 y", 3, 1, "•"},
      {"the first of two", "\xC5\x81\xE2\x82\xAC", 1, 1, "Ł"},
  };
  // A failed decoding gives no partial text: cp850 stays empty, and only the first lacking
  // character is reported.
  for (const Case& c : cases) {
    const DecodedText d = decode_text(c.bytes);
    EXPECT_FALSE(d.ok()) << c.name;
    EXPECT_EQ(d.line, c.line) << c.name;
    EXPECT_EQ(d.column, c.column) << c.name;
    EXPECT_EQ(d.lacking, c.lacking) << c.name;
    EXPECT_TRUE(d.cp850.empty()) << c.name;
  }
}

}  // namespace
}  // namespace lv

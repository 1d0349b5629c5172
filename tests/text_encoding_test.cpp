// Telling the encodings of a French text apart, and mapping to CP850 what it lacks.
#include "common/text_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/cp850.h"

namespace lv {
namespace {

// Checks how bytes of unknown encoding become CP850 text by three routes: decode_text chooses
// between UTF-8 and CP850, text_readings ranks the possible encodings with the likeliest first,
// and decode_as is told which one to use. The tests walk tables of named byte strings, and the
// name goes into the failure message to show which row broke. Expected texts are written in UTF-8
// for legibility and converted before or at the comparison. The later tests also read sample files
// through fixture(). No state is shared, so the tests can run in any order.
TEST(TextEncoding, ReadsUtf8OrCp850) {
  struct Case {
    const char* name;
    // A hex escape takes in every hex digit that follows it, so a literal is split before a letter
    // from a to f: "\xC3\xA9" "a" is é then a, whereas "\xA9a" would be read as one escape too
    // large for a char.
    std::string bytes;
    // False for plain ASCII, although ASCII is also valid UTF-8. A byte-order mark is enough to
    // make it true, even before ASCII only, and the mark is dropped from the text.
    bool utf8;
    std::string cp850;  // written in UTF-8 here
  };
  // One bad sequence sends the whole string to CP850, with no mixing. In C3 A9 82 the first two
  // bytes alone would be é, but the stray 82 makes all three CP850: ├®é.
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
  // 0xFF cannot occur in UTF-8, so these bytes take the CP850 route, where even control bytes must
  // survive unchanged.
  EXPECT_EQ(decode_text(raw).cp850, raw);
}

TEST(TextEncoding, ReportsTheFirstLackingCharacterByLineAndColumn) {
  struct Case {
    const char* name;
    std::string bytes;
    // Both count from 1, and columns count characters, not bytes: in "été 5 €" eight bytes but six
    // characters come before the euro sign, hence column 7. CR LF ends one line, not two, and a
    // byte-order mark takes up no column.
    int line, column;
    std::string lacking;
  };
  const Case cases[] = {
      {"euro sign", "Titre\n\xC3\xA9t\xC3\xA9 5 \xE2\x82\xAC", 2, 7, "€"},
      {"emoji after a mark",
       "\xEF\xBB\xBF"
       "ab\xF0\x9F\x98\x80",
       1, 3, "😀"},
      {"a bullet, whose glyph is a control byte", "x\r\n\r\n\xE2\x80\xA2 y", 3, 1, "•"},
      {"the first of two", "\xC5\x81\xE2\x82\xAC", 1, 1, "Ł"},
  };
  for (const Case& c : cases) {
    const DecodedText d = decode_text(c.bytes);
    EXPECT_FALSE(d.ok()) << c.name;
    EXPECT_EQ(d.line, c.line) << c.name;
    EXPECT_EQ(d.column, c.column) << c.name;
    EXPECT_EQ(d.lacking, c.lacking) << c.name;
    // A refusal gives no partial text: the "ab" before the emoji is not handed back either.
    EXPECT_TRUE(d.cp850.empty()) << c.name;
  }
}

// Reads in binary so that line ends and zero bytes arrive as stored. A file that cannot be opened
// gives an empty string, not an error, so a caller has to check for that itself.
std::string fixture(const char* name) {
  std::ifstream in(std::filesystem::path(LV_SOURCE_DIR) / "tests/fixtures/encodings" / name,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Keeps only the encodings, in rank order, so that a whole ranking can be compared at once.
std::vector<Encoding> encodings_of(const std::vector<TextReading>& readings) {
  std::vector<Encoding> out;
  for (const TextReading& r : readings) out.push_back(r.encoding);
  return out;
}

// The same three lines saved in each encoding a teacher's file may have; each
// holds the letters its code page can (œ ’ … where they exist).
TEST(TextEncoding, EachFixtureIsReadInItsOwnEncodingFirst) {
  // Spelled with oe, ' and ..., which is what œ, ’ and … are mapped to, so a file holding either
  // form must give this same text.
  const std::string full = cp850::from_utf8(
      "La fête de l'école\r\n"
      "À Noël, Léa a reçu « un coeur en pâte d'amande »... Elle l'a gardé.\r\n"
      "Le garçon très ému dit à sa soeur : « Où est ma part ? »\r\n");
  // ISO-8859-1 and CP850 have no œ, so the words that need it give way to others here.
  const std::string latin1 = cp850::from_utf8(
      "La fête de l'école\r\n"
      "À Noël, Léa a reçu « un gâteau en pâte d'amande ». Elle l'a gardé.\r\n"
      "Le garçon très ému dit à sa tante : « Où est ma part ? »\r\n");
  const struct {
    const char* file;
    Encoding encoding;
    // Refers to the strings above, which must outlive the table.
    const std::string& text;
  } cases[] = {
      {"utf8.txt", Encoding::utf8, full},
      {"utf8_bom.txt", Encoding::utf8, full},
      {"utf16le.txt", Encoding::utf16le, full},
      {"utf16be.txt", Encoding::utf16be, full},
      {"windows1252.txt", Encoding::windows1252, full},
      {"iso8859_15.txt", Encoding::iso8859_15, full},
      {"iso8859_1.txt", Encoding::iso8859_1, latin1},
      {"cp850.txt", Encoding::cp850, latin1},
  };
  for (const auto& c : cases) {
    const std::string bytes = fixture(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    const std::vector<TextReading> readings = text_readings(bytes);
    // Has to stop the test, not just record a failure, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(readings.empty()) << c.file;
    EXPECT_EQ(readings.front().encoding, c.encoding) << c.file;
    EXPECT_TRUE(readings.front().decoded.ok()) << c.file;
    EXPECT_EQ(cp850::to_utf8(readings.front().decoded.cp850), cp850::to_utf8(c.text)) << c.file;
    // Naming the encoding outright must give the same result as detecting it, position and refusal
    // fields included if the comparison covers them.
    EXPECT_EQ(decode_as(bytes, c.encoding), readings.front().decoded) << c.file;
  }
}

// After the likeliest reading come the others, each giving a different text;
// a byte-order mark leaves no other, nor does plain ASCII.
TEST(TextEncoding, OtherReadingsFollowOnceEach) {
  const struct {
    const char* name;
    std::string bytes;
    // The exact list, so an extra reading fails as much as a missing one. Windows-1252 differs
    // from ISO-8859-1 only at bytes 0x80-0x9F; without such bytes the two give one text, and only
    // one of them is listed.
    std::vector<Encoding> order;
  } cases[] = {
      {"plain ASCII", "Le chat dort.\r\n", {Encoding::utf8}},
      {"UTF-8 mark", fixture("utf8_bom.txt"), {Encoding::utf8}},
      {"UTF-16 mark", fixture("utf16le.txt"), {Encoding::utf16le}},
      {"UTF-8", fixture("utf8.txt"), {Encoding::utf8, Encoding::cp850, Encoding::windows1252}},
      {"Windows-1252", fixture("windows1252.txt"), {Encoding::windows1252, Encoding::cp850}},
      {"ISO-8859-15",
       fixture("iso8859_15.txt"),
       {Encoding::iso8859_15, Encoding::iso8859_1, Encoding::cp850}},
      {"ISO-8859-1: -15 would give the same text",
       fixture("iso8859_1.txt"),
       {Encoding::iso8859_1, Encoding::cp850}},
      {"code 850", fixture("cp850.txt"), {Encoding::cp850, Encoding::windows1252}},
  };
  for (const auto& c : cases) {
    const std::vector<TextReading> readings = text_readings(c.bytes);
    EXPECT_EQ(encodings_of(readings), c.order) << c.name;
    // Compares each reading with those before it. Refused readings have an empty text, so two of
    // them in one list would fail here as equal.
    for (std::size_t i = 0; i < readings.size(); ++i)
      for (std::size_t k = 0; k < i; ++k)
        EXPECT_NE(readings[i].decoded.cp850, readings[k].decoded.cp850) << c.name << " " << i;
  }
}

// The bytes that tell one code page from another, alone in a short text.
TEST(TextEncoding, TellingBytesDecideTheLikeliestReading) {
  const struct {
    const char* name;
    std::string bytes;
    // Neighbours decide where a byte is valid in several code pages. 0x85 is à in CP850 and an
    // ellipsis in Windows-1252: between blanks it is taken as the word à, but straight after
    // "cria" as the ellipsis. Likewise 0xBD is œ inside "c\xBDur" and ½ after "1 ".
    Encoding first;
  } cases[] = {
      {"1252 apostrophe and accents, shown as L\u00C6\u00DAt\u00DA in CP850",
       "L\x92\xE9t\xE9 \xE0 la mer", Encoding::windows1252},
      {"the same words in CP850", "L'\x82t\x82 \x85 la mer", Encoding::cp850},
      {"CP850 \u00E0 alone, an ellipsis after a blank in 1252", "Il va \x85 la mer",
       Encoding::cp850},
      {"1252 dash between blanks", "Oui \x96 non", Encoding::windows1252},
      {"CP850 guillemets and \u00E7", "\xAE Le gar\x87on \xAF", Encoding::cp850},
      {"1252 guillemets and \u00E7", "\xAB Le gar\xE7on \xBB", Encoding::iso8859_1},
      {"a byte of 0x80-0x9F rules out ISO-8859-1",
       "Il cria\x85 \xE0 Lo\xEF"
       "c",
       Encoding::windows1252},
      {"\u00BD before a letter is \u0153", "Un c\xBDur", Encoding::iso8859_15},
      {"\u00A4 after a figure is \u20AC", "Prix : 5 \xA4 ou moins, \xE9t\xE9",
       Encoding::iso8859_15},
      {"\u00A4 before a figure is \u20AC",
       "Prix : \xA4"
       "5, \xE9t\xE9",
       Encoding::iso8859_15},
      {"\u00BD alone is a half", "1 \xBD litre d'\xE9t\xE9", Encoding::iso8859_1},
      {"\u00A4 between words", "un \xA4 pour l'\xE9t\xE9", Encoding::iso8859_1},
      {"CP850 box characters are not a text", "\xC9\xCD\xCD\xBB caf\xE9", Encoding::iso8859_1},
      {"valid UTF-8 first", "caf\xC3\xA9", Encoding::utf8},
      {"cut UTF-8 is not UTF-8", "caf\xC3", Encoding::iso8859_1},
      {"UTF-16 big-endian mark", "\xFE\xFF\x00\xE9", Encoding::utf16be},
  };
  for (const auto& c : cases) {
    // The ranking can differ from decode_text, which has only two choices: "caf\xC3" is CP850
    // there, but ISO-8859-1 comes first here.
    const std::vector<TextReading> readings = text_readings(c.bytes);
    ASSERT_FALSE(readings.empty()) << c.name;
    // Labels are compared instead of enum values so that a failure prints readable names.
    EXPECT_EQ(encoding_label(readings.front().encoding), encoding_label(c.first)) << c.name;
  }
}

// What CP850 lacks is mapped or refused the same way, whatever the encoding;
// the refusal keeps the word that holds the character.
TEST(TextEncoding, LackingCharactersAreRefusedTheSameWayInEveryEncoding) {
  const struct {
    const char* name;
    // UTF-16 rows pass an explicit length because their text holds zero bytes, at which a plain
    // literal would end.
    std::string bytes;
    Encoding encoding;
    std::string cp850;  // UTF-8 here; empty when refused
    // Position of the first lacking character, or 0, 0 when the whole text could be mapped;
    // code_point is then 0 and word empty.
    int line, column;
    char32_t code_point;
    // Lacking characters appear as <U+XXXX>, including later ones in the same word, though the
    // position is that of the first. At most 16 characters are kept on each side: of the 26
    // letters before the snowman, k to z remain, with "..." for the ten cut. Half a UTF-16 unit or
    // a lone surrogate shows as U+FFFD.
    std::string word;  // UTF-8 here
  } cases[] = {
      {"UTF-8 euro", "Prix\n5\xE2\x82\xAC net", Encoding::utf8, "", 2, 2, 0x20AC, "5<U+20AC>"},
      {"1252 euro", "Prix\n5\x80 net", Encoding::windows1252, "", 2, 2, 0x20AC, "5<U+20AC>"},
      {"-15 euro", "Prix\n5\xA4 net", Encoding::iso8859_15, "", 2, 2, 0x20AC, "5<U+20AC>"},
      {"UTF-16 euro",
       std::string("\xFF\xFE"
                   "5\0\xAC\x20",
                   6),
       Encoding::utf16le, "", 1, 2, 0x20AC, "5<U+20AC>"},
      {"1252 mappings",
       "\x93"
       "c\x9Cur\x94 \x96 l\x92\xE2me\x85",
       Encoding::windows1252, "\"coeur\" - l'âme...", 0, 0, 0, ""},
      {"-15 mappings", "\xBC\xBDuvre", Encoding::iso8859_15, "OEoeuvre", 0, 0, 0, ""},
      {"1252 no-break space", "a\xA0:", Encoding::windows1252, "a :", 0, 0, 0, ""},
      {"a snowman in a word", "Le bonhomme\xE2\x98\x83 fond.", Encoding::utf8, "", 1, 12, 0x2603,
       "bonhomme<U+2603>"},
      {"two lacking in one word", "\xE2\x98\x83x\xE2\x82\xAC", Encoding::utf8, "", 1, 1, 0x2603,
       "<U+2603>x<U+20AC>"},
      {"a long word is cut on both sides",
       "abcdefghijklmnopqrstuvwxyz\xE2\x98\x83"
       "abcdefghijklmnopqrstuvwxyz",
       Encoding::utf8, "", 1, 27, 0x2603, "...klmnopqrstuvwxyz<U+2603>abcdefghijklmnop..."},
      {"UTF-16 cut in the middle",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       Encoding::utf16le, "", 1, 2, 0xFFFD, "a<U+FFFD>"},
      {"UTF-16 lone surrogate",
       std::string("\xFF\xFE"
                   "a\0\x00\xDC",
                   6),
       Encoding::utf16le, "", 1, 2, 0xFFFD, "a<U+FFFD>"},
      {"UTF-16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), Encoding::utf16le, "",
       1, 1, 0x1F600, "<U+1F600>"},
  };
  for (const auto& c : cases) {
    const DecodedText d = decode_as(c.bytes, c.encoding);
    // Also checks refusals, where both sides must be empty.
    EXPECT_EQ(cp850::to_utf8(d.cp850), c.cp850) << c.name;
    EXPECT_EQ(d.line, c.line) << c.name;
    EXPECT_EQ(d.column, c.column) << c.name;
    EXPECT_EQ(d.code_point, c.code_point) << c.name;
    EXPECT_EQ(cp850::to_utf8(d.word), c.word) << c.name;
  }
}

}  // namespace
}  // namespace lv

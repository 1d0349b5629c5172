// Word routines over CP850 text: splitting, stripping, cleaning, case, sort.
#include "common/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp850.h"

namespace lv {
namespace {

std::string utf8(const std::string& cp) {
  return cp850::to_utf8(cp);
}

// A word counts only once a space closes it: "un deux" yields just "un", and a lone space yields
// one empty word.
TEST(Words, SplittingKeepsEmptyWordsAndDropsTheTail) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Le chat dort. ", {"Le", "chat", "dort."}},
      {"Le  chat ", {"Le", "", "chat"}},
      {"un deux", {"un"}},
      {"sans", {}},
      {"", {}},
      {" ", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_words(c.text), c.words) << '"' << c.text << '"';
}

TEST(Words, StrippingAndCleaning) {
  struct Case {
    std::string word, stripped, cleaned;
  };
  // Stripping clears whole runs of marks from both ends, so "--.mot.--" becomes "mot", while
  // cleaning takes one dash off each end there. Cleaning also drops an elided "l'" or "d'", yet
  // leaves "aujourd'hui" whole.
  const Case cases[] = {
      {"l'école,"_cp, "l'école"_cp, "école"_cp},
      {"aujourd'hui"_cp, "aujourd'hui"_cp, "aujourd'hui"_cp},
      {"...", "", ""},
      {"", "", ""},
      {"a", "a", "a"},
      {"a.", "a", "a"},
      {"fin...", "fin", "fin"},
      {"(vite!)", "vite", "vite!"},
      {"\"Oui,\"", "Oui", "Oui,"},  // cleaning makes a single pass
      {"--.mot.--", "mot", "-.mot.-"},
      {".,", "", ""},
      {"d'abord.", "d'abord", "abord"},
      {"«", "«", "«"},
  };
  for (const Case& c : cases) {
    // Both routines change their argument in place, so each gets its own copy of the word.
    std::string s = c.word, w = c.word;
    strip_punctuation(s);
    clean_word(w);
    EXPECT_EQ(s, c.stripped) << "strip " << utf8(c.word);
    EXPECT_EQ(w, c.cleaned) << "clean " << utf8(c.word);
  }
}

TEST(Words, CasePairsFollowTheCodePage) {
  // Every small letter with a CP850 capital, each checked against the code page.
  const std::string small = "abcxyzéèêëàâäçùûüôöîïáíóúñåæøìòãõðþý"_cp;
  const std::string capital = "ABCXYZÉÈÊËÀÂÄÇÙÛÜÔÖÎÏÁÍÓÚÑÅÆØÌÒÃÕÐÞÝ"_cp;
  ASSERT_EQ(small.size(), capital.size());
  EXPECT_EQ(to_upper(small), capital);
  EXPECT_EQ(to_lower(capital), small);
  // ÿ, ª and º fall back to plain Y, A and O, a one-way mapping: lowering YAO gives "yao", not the
  // original signs.
  EXPECT_EQ(to_upper("ÿªº1-ß"_cp), "YAO1-ß"_cp);
  EXPECT_EQ(to_lower("YAO"), "yao");
}

TEST(Words, CapitalsConversionFoldsFrenchAccents) {
  struct Case {
    std::string in, out;
  };
  // Small French accented letters lose their accent, but ü, ä, ö and ñ keep theirs, and letters
  // already capital stay as they are: "Ça" gives "ÇA" where "garçon" gives "GARCON".
  const Case cases[] = {
      {"élève", "ELEVE"},       {"forêt noël", "FORET NOEL"},
      {"garçon", "GARCON"},     {"où dû", "OU DU"},
      {"à pâte", "A PATE"},     {"côté", "COTE"},
      {"île maïs", "ILE MAIS"}, {"Ça", "ÇA"},
      {"ü ä ö", "Ü Ä Ö"},       {"niño", "NIÑO"},
      {"ÉTÉ", "ÉTÉ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8(capitals_of(cp850::from_utf8(c.in))), c.out) << c.in;
  }
}

TEST(Words, SortByCodesShorterFirst) {
  // é is 0x82 in CP850, above z, so "école" must come last; comparing signed chars would put it
  // before the plain letters. Duplicates are kept.
  std::vector<std::string> w = {"chat", "Chat", "chats", "cha", "", "école"_cp, "zoo", "cha"};
  sort_words(w);
  EXPECT_EQ(
      w, (std::vector<std::string>{"", "Chat", "cha", "cha", "chat", "chats", "zoo", "école"_cp}));
}

TEST(Words, DecimalCommaAndTrims) {
  // Only the first point turns into a comma, and the leading blank stays.
  std::string a = " 2.5.1", b = "12";
  decimal_comma(a);
  decimal_comma(b);
  EXPECT_EQ(a, " 2,5.1");
  EXPECT_EQ(b, "12");
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trim("   "), "");
  EXPECT_EQ(trim_right("  a b  "), "  a b");
  EXPECT_EQ(trim_right(""), "");
}

}  // namespace
}  // namespace lv

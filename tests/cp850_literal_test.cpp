// The _cp literal: UTF-8 in the sources, CP850 bytes in the program, converted
// when the program is built. A literal that CP850 cannot hold does not build
// (see tests/build_refused/).
#include <gtest/gtest.h>

#include "platform/cp850.h"

namespace lv {
namespace {

static_assert(cp850::Literal("é").view() == "\x82");
static_assert(cp850::Literal("Séparer").view() == "S\x82parer");
static_assert(cp850::Literal("ÉÈÇàùç°«»").view() == "\x90\xD4\x80\x85\x97\x87\xF8\xAE\xAF");
static_assert(cp850::Literal("◄─┘ █▄▀").view() == "\x11\xC4\xD9 \xDB\xDC\xDF");
static_assert(cp850::Literal("§¶").view() == "\xF5\xF4", "the upper code of a shared glyph");
static_assert(cp850::Literal("a\tb\r\n").view() == "a\tb\r\n", "control characters pass");
static_assert(cp850::Literal("").view().empty());

TEST(Cp850Literal, GivesWhatTheRunTimeConversionGives) {
  struct Case {
    std::string literal;
    const char* utf8;
  };
  const std::vector<Case> cases = {
      {"Dernière lecture"_cp, "Dernière lecture"},
      {"Erreur système n°"_cp, "Erreur système n°"},
      {"« LIRE »"_cp, "« LIRE »"},
      {"↑ ↓ ← → puis ◄─┘"_cp, "↑ ↓ ← → puis ◄─┘"},
      {"½ ¼ ² µ § ÿ ß"_cp, "½ ¼ ² µ § ÿ ß"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.literal, cp850::from_utf8(c.utf8)) << c.utf8;
    EXPECT_EQ(cp850::to_utf8(c.literal), c.utf8) << "back to UTF-8";
  }
}

}  // namespace
}  // namespace lv

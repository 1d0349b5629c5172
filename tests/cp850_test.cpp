// CP850 in the programs: the _cp literal (UTF-8 in the sources, CP850 bytes in
// the program, converted when the program is built; a literal that CP850
// cannot hold does not build, see tests/build_refused/), and the plain-ASCII
// rendering for terminals without UTF-8.
#include "platform/cp850.h"

#include <gtest/gtest.h>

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

std::string ascii(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += cp850::to_ascii(static_cast<uint8_t>(c));
  return out;
}

TEST(Cp850Ascii, ScreensReadAsTheyDoInUtf8) {
  const struct {
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"Séparer Repérer Forêt Noël où ça"_cp, "Separer Reperer Foret Noel ou ca"},
      {"ÉCOLE À CÔTÉ"_cp, "ECOLE A COTE"},
      {"commence par l'activité « LIRE »"_cp, "commence par l'activite \" LIRE \""},
      {"Erreur système n°62"_cp, "Erreur systeme no62"},
      {"┌─┬─┐│├┼┤└┴┘╔═╗║╚╝"_cp, "+-+-+|+++++++-+|++"},
      {"↑ ↓ ← → puis ◄─┘"_cp, "^ v < > puis <-+"},
  };
  for (const auto& c : cases) EXPECT_EQ(ascii(c.bytes), c.shown);
}

}  // namespace
}  // namespace lv

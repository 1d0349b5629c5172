// French spacing around punctuation marks.
#include "text/punctuation_spacing.h"

#include <gtest/gtest.h>

#include <string>

namespace lv {
namespace {

// The comma loses a blank before it and gains one after, while : ; ? ! take a blank on both sides.
// A run of marks moves as one, so "Non!!!" gives "Non !!!", and the spaced dots of "Il part . . .
// " close up with the final blank kept.
TEST(PunctuationSpacing, Cases) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Il pleut , il vente ", "Il pleut, il vente "},
      {"Oui,non ", "Oui, non "},
      {"Voici:le chat;le chien ", "Voici : le chat ; le chien "},
      {"Quoi?Vraiment!Bon ", "Quoi ? Vraiment ! Bon "},
      {"l'arbre et l ' eau ", "l'arbre et l'eau "},
      {"Il part... Viens ", "Il part... Viens "},
      {"Il part . . . ", "Il part... "},
      {"Non!!! Si??? ", "Non !!! Si ??? "},
      {"Il dit \"Bonjour.\" Puis ", "Il dit \"Bonjour.\" Puis "},
      {"Il dit \" Bonjour . \"Puis ", "Il dit \"Bonjour.\" Puis "},
      {"\"Oui\" et \"non\" ", "\"Oui\" et \"non\" "},
      {"Le chat( gris )dort ", "Le chat (gris) dort "},
      {"Il dort (vraiment.) Oui ", "Il dort (vraiment.) Oui "},
      {"Le  chat   dort ", "Le chat dort "},
      {"Le chat dort ", "Le chat dort "},
      {"Il dit ( ", "Il dit ( "},  // an opening mark at the end keeps the final blank
      {"", ""},
  };
  for (const Case& c : cases) {
    // space_punctuation rewrites its argument, so it gets a copy and c.in stays whole for the
    // failure message.
    std::string s = c.in;
    space_punctuation(s);
    EXPECT_EQ(s, c.out) << '"' << c.in << '"';
  }
}

}  // namespace
}  // namespace lv

// The text editor's warnings for paragraphs that some activities will cut,
// shorten or refuse, and the checks they come from.
#include "editor/text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp850.h"
#include "tests/support/rig.h"
#include "text/text_checks.h"

namespace lv {
namespace {

// The words with a blank between them, none after the last.
std::string repeated(const std::string& word, int n) {
  std::string s = test::repeated(word, n);
  s.pop_back();
  return s;
}

// A first paragraph that "Deviner" and the others take without a warning.
const std::string kPlain = "Le petit chat dort dans le jardin avec Marie sous le grand arbre vert.";

bool has_problem(const ClassText& t, TextProblem problem, int paragraph) {
  for (const TextProblemAt& p : text_problems(t))
    if (p.problem == problem && p.paragraph == paragraph) return true;
  return false;
}

TEST(ActivityWarnings, NameTheActivitiesThatUseOnlyTheStartOfALongParagraph) {
  const std::string cut_by_both = repeated("abcde", 105);  // 629 characters, 11 lines of 60
  // Nine lines of 60: Ecrire, from row 8, has room for eight; Reconstituer, from row 7, for nine.
  const std::string cut_by_ecrire = repeated("abcd", 99);
  const std::string refused =
      "« Recopier » le coupera, « Séparer » et « Ponctuer » pourront le refuser";
  struct Case {
    const char* name;
    std::string paragraph;
    std::vector<std::string> said;      // UTF-8
    std::vector<std::string> not_said;  // UTF-8
    bool ecrire_cut, reconstituer_cut;
  };
  const Case cases[] = {
      {"cut by both",
       cut_by_both,
       {"Paragraphe 2 long (629 caractères, 9 lignes) : " + refused +
        ", « Ecrire » et « Reconstituer » n'en prendront que le début."},
       {},
       true,
       true},
      {"cut by Ecrire only",
       cut_by_ecrire,
       {refused + ", « Ecrire » n'en prendra que le début."},
       {"Reconstituer"},
       true,
       false},
      {"long but used whole",
       repeated("abcde", 55),
       {"Paragraphe 2 long (329 caractères, 5 lignes) : " + refused + "."},
       {"Ecrire", "Reconstituer"},
       false,
       false},
      {"short", "Le chat dort.", {}, {"Paragraphe 2"}, false, false},
  };
  for (const Case& c : cases) {
    const ClassText t{"Titre", {cp850::from_utf8(kPlain), c.paragraph}};
    std::string all;
    for (const std::string& w : editor::activity_warnings(t)) all += cp850::to_utf8(w) + "\n";
    for (const std::string& s : c.said)
      EXPECT_NE(all.find(s), std::string::npos) << c.name << "\n" << all;
    for (const std::string& s : c.not_said)
      EXPECT_EQ(all.find(s), std::string::npos) << c.name << "\n" << all;
    EXPECT_EQ(has_problem(t, TextProblem::cut_by_ecrire, 2), c.ecrire_cut) << c.name;
    EXPECT_EQ(has_problem(t, TextProblem::cut_by_reconstituer, 2), c.reconstituer_cut) << c.name;
  }
}

}  // namespace
}  // namespace lv

// The panel of "Ecrire" and "Reconstituer": how much of a paragraph they use,
// and what the memorise screen says when they leave its end out.
#include "text/memory_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/words.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::repeated;

TEST(MemoryPanel, TheWordsUsedAreTheWholeLinesAboveTheEntryBox) {
  struct Case {
    std::string paragraph;
    std::size_t ecrire, reconstituer;  // words used of 99 or 120
  };
  const Case cases[] = {
      // Twelve words a line, each line full: 7 lines from row 8, 8 from row 7.
      {repeated("abcd", 120), 84, 96},
      // Eight full lines and three words: Reconstituer, from row 7, takes all.
      {repeated("abcd", 99), 84, 99},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(memory_panel::ecrire_words(c.paragraph).used, c.ecrire) << c.paragraph.size();
    EXPECT_EQ(memory_panel::reconstituer_words(c.paragraph).used, c.reconstituer)
        << c.paragraph.size();
  }
}

TEST(MemoryPanel, TheNoticeCountsTheLinesUsed) {
  struct Case {
    std::size_t used;
    std::string said;  // UTF-8, on row 22
  };
  const Case cases[] = {
      {12, "Seule la première ligne servira à l'exercice."},
      {24, "Seules les 2 premières lignes serviront à l'exercice."},
      {36, ""},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    memory_panel::PanelWords p;
    p.words = std::vector<std::string>(36, "abcd");
    p.used = c.used;
    memory_panel::say_what_is_used(rig.ui, p);
    EXPECT_EQ(trim(rig.row(22)), c.said) << c.used;
  }
}

}  // namespace
}  // namespace lv

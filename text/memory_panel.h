// The text panel of the two activities in which the pupil retypes words of a
// memorised paragraph ("Ecrire" and "Reconstituer"): the row it starts on, the
// lines it has above their entry box of row 17, and what the pupil is told when
// a long paragraph's end is left out of the exercise. Shared with the text
// editor's warnings.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/ui.h"

namespace lv::memory_panel {

// The panel's line (margin 10): a longer word is shown cut.
inline constexpr std::size_t kPanelLine = 60;
// Words kept of a paragraph.
inline constexpr std::size_t kMaxWords = 400;

// The first row from the paragraph's length: "Ecrire" rounds the length in
// lines of 60 to the nearest (halves to the even one): 12, 11, 10, 9 for 1 to
// 4 lines, else 8; "Reconstituer" counts whole lines: 11, 10, 9, 8, else 7.
int ecrire_start_row(std::size_t paragraph_length);
int reconstituer_start_row(std::size_t paragraph_length);

// How many of the words, from the first, the panel shows in whole lines from
// the start row without running into the entry box.
std::size_t words_above_entry_box(const std::vector<std::string>& words, int start_row);

// A paragraph as one of the two activities takes it: its words (at most
// kMaxWords), the first row, and how many of the words the exercise uses.
struct PanelWords {
  std::vector<std::string> words;
  int row = 8;
  std::size_t used = 0;
  bool all_used() const { return used == words.size(); }
};
PanelWords ecrire_words(const std::string& paragraph);
PanelWords reconstituer_words(const std::string& paragraph);

// The lines the panel gives the first `count` words.
int lines_of(const std::vector<std::string>& words, std::size_t count);

// On the memorise screen, when the end of the paragraph is left out: "Seules
// les N premières lignes serviront à l'exercice." (or "Seule la première
// ligne servira à l'exercice.") on row 22, in yellow on black.
void say_what_is_used(Ui& ui, const PanelWords& p);
// Clears what a panel of the whole paragraph and that notice left (rows
// `row` - 1 to 20 in blue, row 22 in black), before the panel of the words used.
void clear_whole_panel(Ui& ui, const PanelWords& p);

}  // namespace lv::memory_panel

// The pure parts of "Ecrire": the mask of a word, which words can be asked,
// the panel's start row and how much of the paragraph it shows, and the mark.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "text/memory_panel.h"

namespace lv::exercise::erased_words {

// The text panel's line (margin 10): a longer word is shown cut, so it can be
// neither memorised nor asked.
constexpr std::size_t kPanelLine = memory_panel::kPanelLine;

// What the pupil sees of a word while it is asked (its typed part as dashes,
// the marks around it, an elided article and the end of a compound visible)
// and the part to type.
struct WordMask {
  std::string display;
  std::string expected;
};
WordMask mask_word(const std::string& word);

// A part the pupil can type: not empty, with a letter or a digit, and only
// characters that a key gives once put in capitals ("*" asks for the help).
bool can_be_typed(const std::string& expected);

// The panel's first row from the paragraph's length.
int start_row(std::size_t paragraph_length);

// How many of the words, from the first, the panel shows in whole lines from
// the start row without running into the entry box.
std::size_t words_shown(const std::vector<std::string>& words, int start_row);

// round-half-even(floor(10 - wrong * 10 / turns) - helps / 2), at least 0.
int mark_of(int wrong_words, int helps, int turns);

}  // namespace lv::exercise::erased_words

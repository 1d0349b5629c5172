// The pure steps of "Trouver": the whole text, word trimming, the line-start
// table and the moves of the highlight.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/random.h"
#include "text/word_list.h"

namespace lv::exercise::word_finding {

// The paragraphs joined in order, stopping before the first one that would
// take the text so far, plus one, plus that paragraph past 720 characters.
std::string whole_text(const std::vector<std::string>& paragraphs);

// The index (from 1) of the word drawn for a turn: with ten long words or
// more (over 4 characters), a long word whose trimmed form no earlier turn
// showed, or when none is left one whose index no earlier turn drew;
// otherwise any word.
int draw_word(const std::vector<std::string>& words, const std::vector<int>& drawn, Random& rnd);

// A final "...", else a final ")," or ").", else one final , . ) ' or ";
// then a leading ( ' or ".
std::string trimmed(std::string_view word);

// Indices (from 1) of the words that start a line of the layout and are
// followed by a blank there; a line taken whole by one word is not entered.
std::vector<int> line_starts(const std::vector<PlacedWord>& placed);

// The highlighted word (from 1) and its line in the line-start table (from 1).
struct Highlight {
  int word = 1;
  int line = 1;
};
// Moves the highlight for an arrow's scan code over `count` words; false (and
// no move) at the first or last word or line, and for any other key.
bool move_highlight(Highlight& h, int scan_code, const std::vector<int>& starts, int count);

}  // namespace lv::exercise::word_finding

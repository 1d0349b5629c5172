// The pure parts of "Chercher": the candidate list, the picks of the five
// turns, the list's layout and the moves of its selection.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/random.h"

namespace lv::exercise::word_search {

constexpr int kMaxCandidates = 36;
constexpr int kTurns = 5;

// The stripped words of the paragraphs in text order, without lone ":", ";",
// "?" or "!", without empty words and words of 21 characters or more; at most 36.
std::vector<std::string> candidate_list(const std::vector<std::string>& paragraphs);

// Candidate numbers (from 1) of the five turns. With ten candidates or more the
// five are different entries; with fewer only two turns in a row differ. A word
// shorter than 3 characters is drawn again when more than ten longer ones exist.
std::array<int, kTurns> pick_turns(const std::vector<std::string>& candidates, Random& rnd);

// The list on screen: one to three columns of `rows` entries from row 7.
struct ListLayout {
  int count = 0;    // N
  int columns = 1;  // K
  int rows = 0;     // R
  std::array<int, 3> edges{};
  int widest = 0;  // M, the length of the longest candidate
};
ListLayout list_layout(const std::vector<std::string>& candidates);
int entry_row(const ListLayout& l, int entry);
int entry_col(const ListLayout& l, int entry);
// The entry under a click, 0 for none, -1 for an empty cell of the last column.
int entry_at(const ListLayout& l, int row, int col);

// The selection after an arrow (scan code 72, 80, 75 or 77); other codes move nothing.
int move_selection(const ListLayout& l, int selected, int scan_code);

}  // namespace lv::exercise::word_search

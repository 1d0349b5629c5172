// The pure parts of "Compter": the candidate list, the pick of a turn, the
// planting of the target, the list's columns and the time allowed.
#pragma once
#include <string>
#include <vector>

#include "platform/random.h"

namespace lv::exercise::word_count {

constexpr int kMaxCandidates = 52;
constexpr int kTurns = 5;

struct Candidates {
  std::vector<std::string> words;  // stripped words of 3 to 11 characters, text order
  int last_paragraph_words = 0;    // W: the words of the last paragraph read
};
// The paragraphs' stripped words of 3 to 11 characters, at most 52; reading stops
// at the paragraph where the list fills up.
Candidates candidate_list(const std::vector<std::string>& paragraphs);

// The candidate (from 1) of the next turn. From ten candidates on it differs
// from every earlier pick; below ten only from the previous one.
int pick_entry(int count, const std::vector<int>& earlier, Random& rnd);

// The planted length: a random length from 3 to 11.
int planted_length(Random& rnd);
// Every entry of that length becomes the target; returns K, the entries now
// equal to the target (exact comparison).
int plant_target(std::vector<std::string>& list, const std::string& target, int length);

// One turn's draws, in the order the turn makes them.
struct TurnDraw {
  int pick = 0;  // candidate number, from 1
  int length = 0;
  std::vector<std::string> list;
  int count = 0;  // K
};
TurnDraw draw_turn(const std::vector<std::string>& candidates, const std::vector<int>& earlier,
                   Random& rnd);

// First column and box width of the list for N entries.
struct ListColumns {
  int x = 35;
  int width = 15;
};
ListColumns list_columns(int count);
// Row and column of entry j (from 1): blocks of 13 from row 6, 15 columns apart.
int entry_row(int j);
int entry_col(const ListColumns& c, int j);

// Seconds a right count may take before it is too slow.
int time_allowed_s(int last_paragraph_words);

}  // namespace lv::exercise::word_count

// The pure parts of "Repérer": the candidates, the picks of the two turns, the
// planting of the target and what a turn's errors cost.
#pragma once
#include <string>
#include <vector>

#include "platform/random.h"

namespace lv::exercise::word_spotting {

constexpr int kTurns = 2;
constexpr std::size_t kMaxCandidates = 83;

// The stripped words of the paragraphs in text order, without lone ":", ";",
// "?" or "!", without words that strip to nothing, shorter than 13 characters;
// at most 83.
std::vector<std::string> candidate_list(const std::vector<std::string>& paragraphs);

// The candidate number (from 1) of a turn's target: another than the earlier
// turns' from five candidates on; with fewer, only another than the turn before.
int pick_target(int candidates, const std::vector<int>& earlier, Random& rnd);

// The list of a turn: every entry of the planted length becomes the target.
std::vector<std::string> planted(std::vector<std::string> list, const std::string& target,
                                 std::size_t length);

// Points a turn costs for its errors e = (K - F) + B: 0, 1, 2, or 3 when e > 2.
int turn_cost(int errors);

}  // namespace lv::exercise::word_spotting

// The pure parts of "Recoller": the words that can be asked, the number of
// turns, the explanation of a wrong answer and the mark.
#pragma once
#include <string>
#include <vector>

namespace lv::exercise::mixed_letters {

// A word of the text with its form in capitals, the one the answer must equal.
struct Candidate {
  std::string word;
  std::string caps;
};

// The words of 5 to 9 characters, cleaned three times, in text order from
// paragraph 1; at most 25. A word with a character no key gives is left out.
std::vector<Candidate> candidate_list(const std::vector<std::string>& paragraphs);

// 5 turns with fewer than 20 candidates, else 10.
int turns_for(std::size_t candidate_count);

// Why an answer (in capitals) is not the word: too few letters, letters that
// were not offered, or the right letters in another order.
std::string explanation(const std::string& answer, const std::string& caps);

// The points less the helps (at most 5 count), not below 0, halved over ten turns.
int mark_of(int points, int helps, int turns);

}  // namespace lv::exercise::mixed_letters

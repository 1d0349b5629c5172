// The pure parts of "Reconstituer": the start row, what the pupil sees of each
// word and what he must type, and the mark.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace lv::exercise::erased_text {

// The panel's first row from the paragraph's length: 11, 10, 9, 8 for one to
// four whole 60-character lines, else 7.
int start_row(std::size_t paragraph_length);

// A word of the paragraph: what the panel shows while it is hidden (its typed
// part as underscores, the marks around it in their places) and the part to
// type, in capitals.
struct Token {
  std::string word;
  std::string display;
  std::string expected;
  bool visible = false;
};

// The words prepared for the pupil. Punctuation, the marks set apart and the
// words shorter than the short-word limit are visible from the start and go
// into the given list; so does a word the pupil could never type (no letter or
// digit, a character no key gives, or longer than the panel's line), which
// counts in `given_count` as a visible word does.
struct Prepared {
  std::vector<Token> tokens;
  std::vector<std::string> given;
  int given_count = 0;  // G: whole words visible from the start
};
Prepared prepare_tokens(const std::vector<std::string>& words);

// An answer refused whatever the paragraph: "!!!", "???", "'" and the marks
// that stand as words ("?", "!\"", "?)." ...).
bool useless_everywhere(const std::string& answer);

// floor(10 - wrong * 10 / erased - helps / 2), at least 0.
int mark_of(int wrong_words, int helps, int erased);

}  // namespace lv::exercise::erased_text

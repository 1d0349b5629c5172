// What the activities need of a class text, checked before a text is kept:
// paragraphs that fit their screens, the lines "Ecrire" and "Reconstituer" have
// room for, enough words for the word activities, and the spacing that the
// punctuation activities restore. Shared by the text editor (as warnings the
// teacher may pass) and the demo classroom's check.
#pragma once
#include <string>
#include <vector>

#include "common/class_text.h"

namespace lv {

enum class TextProblem {
  spacing,          // the punctuation spacing would change the paragraph
  long_paragraph,   // over kParagraphCharacters characters
  many_lines,       // over kParagraphLines lines once laid out on 80 columns
  few_plain_words,  // paragraph 1: fewer than kPlainWords words of 4 to 8 plain letters
  few_candidates,   // the whole text: fewer than kCandidateWords words of 3 to 11 letters
  // "Ecrire" and "Reconstituer" use only the lines of a paragraph that fit above
  // their entry box.
  cut_by_ecrire,
  cut_by_reconstituer,
};

inline constexpr std::size_t kParagraphCharacters = 300;
inline constexpr int kParagraphLines = 5;
inline constexpr int kPlainWords = 7;
inline constexpr int kCandidateWords = 8;

struct TextProblemAt {
  TextProblem problem;
  int paragraph = 0;   // from 1; 0 for the whole text
  std::string spaced;  // for `spacing`: the paragraph as the spacing leaves it
  bool operator==(const TextProblemAt&) const = default;
};

// The text's paragraphs are its lines, without the blank the readers append.
std::vector<TextProblemAt> text_problems(const ClassText& text);

}  // namespace lv

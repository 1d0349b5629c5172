/*
 * Turns a class text into a list of problems, those of each paragraph in paragraph order, then the
 * one that concerns the whole text. What the spacing, layout and panel routines return for a
 * paragraph is compared with the paragraph itself or with a limit. The text is not changed, and an
 * empty list means that no check found anything.
 */
#include "text/text_checks.h"

#include "common/words.h"
#include "text/memory_panel.h"
#include "text/punctuation_spacing.h"
#include "text/word_list.h"

namespace lv {
namespace {

// A word of 4 to 8 letters a-z without accent, once its punctuation is stripped.
bool plain_word(std::string w) {
  strip_punctuation(w);
  if (w.size() < 4 || w.size() > 8) return false;
  for (char c : w)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// Letters of a word once cleaned (punctuation and elision off): 3 to 11 letters.
bool candidate_word(std::string w) {
  clean_word(w);
  return w.size() >= 3 && w.size() <= 11;
}

}  // namespace

std::vector<TextProblemAt> text_problems(const ClassText& text) {
  std::vector<TextProblemAt> problems;
  int candidates = 0;
  for (std::size_t i = 0; i < text.paragraphs.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // split_word_list keeps a word only when a blank follows it, so without this one the last word
    // would be missing from the layout.
    const std::string p = text.paragraphs[i] + " ";
    std::string spaced = p;
    space_punctuation(spaced);
    if (spaced != p)
      problems.push_back({TextProblem::spacing, number, spaced.substr(0, spaced.size() - 1)});
    if (p.size() - 1 > kParagraphCharacters)
      problems.push_back({TextProblem::long_paragraph, number, {}});
    const std::vector<PlacedWord> laid = layout_words(split_word_list(p), 80);
    if (!laid.empty() && laid.back().line >= kParagraphLines)
      problems.push_back({TextProblem::many_lines, number, {}});
    int plain = 0;
    for (const std::string& w : split_words(p)) {
      plain += plain_word(w) ? 1 : 0;
      candidates += candidate_word(w) ? 1 : 0;
    }
    if (i == 0 && plain < kPlainWords) problems.push_back({TextProblem::few_plain_words, 1, {}});
    if (!memory_panel::ecrire_words(p).all_used())
      problems.push_back({TextProblem::cut_by_ecrire, number, {}});
    if (!memory_panel::reconstituer_words(p).all_used())
      problems.push_back({TextProblem::cut_by_reconstituer, number, {}});
  }
  // Repeated words count each time; a text without paragraphs has 0 and gets this problem alone.
  if (candidates < kCandidateWords) problems.push_back({TextProblem::few_candidates, 0, {}});
  return problems;
}

}  // namespace lv

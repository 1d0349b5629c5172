/*
 * Checks a text before it is saved and words the messages the teacher reads. The limit check and
 * the respacing both start from the trimmed copy, so blanks at either end never count. The
 * warnings take the text as given and turn the findings of text_problems into sentences, one per
 * paragraph concerned, then those about word counts. Nothing here changes its argument: each
 * function returns a new text or message.
 */
#include "editor/text_rules.h"

#include "common/words.h"
#include "platform/cp850.h"
#include "text/punctuation_spacing.h"
#include "text/text_checks.h"
#include "text/word_list.h"

namespace lv::editor {
namespace {

std::string paragraph_name(int p) {
  return "Paragraphe " + std::to_string(p);
}

// What "Ecrire" and "Reconstituer" will do with a paragraph whose end does not
// fit above their entry box, or nothing.
std::string cut_clause(bool by_ecrire, bool by_reconstituer) {
  // Tested first, since either single test below would also hold and name only one activity.
  if (by_ecrire && by_reconstituer)
    return "« Ecrire » et « Reconstituer » n'en prendront que le début"_cp;
  if (by_ecrire) return "« Ecrire » n'en prendra que le début"_cp;
  if (by_reconstituer) return "« Reconstituer » n'en prendra que le début"_cp;
  return {};
}

}  // namespace

ClassText trimmed_text(const ClassText& text) {
  ClassText out{trim(text.title), {}};
  for (const std::string& p : text.paragraphs) out.paragraphs.push_back(trim(p));
  return out;
}

// Trims for itself, so a title of blanks counts as missing and a paragraph of blanks as empty. The
// tests run in order and the first failure returns: with no title and six paragraphs, only the
// title is reported.
std::string limit_problem(const ClassText& text) {
  const ClassText t = trimmed_text(text);
  if (t.title.empty()) return "Le texte n'a pas de titre.";
  if (t.title.size() > kTitleMax)
    return "Le titre a " + std::to_string(t.title.size()) + " caractères : "_cp +
           std::to_string(kTitleMax) + " au plus, pour que la liste des textes le montre."_cp;
  if (t.paragraphs.empty()) return "Le texte n'a pas de paragraphe.";
  if (t.paragraphs.size() > std::size_t(kMaxParagraphs))
    return "Le texte a " + std::to_string(t.paragraphs.size()) +
           " paragraphes : un texte en a 5 au plus.";
  for (std::size_t i = 0; i < t.paragraphs.size(); ++i) {
    const int p = static_cast<int>(i) + 1;
    if (t.paragraphs[i].empty())
      return paragraph_name(p) + " est vide : écrivez-le ou effacez-le."_cp;
    if (t.paragraphs[i].size() > kParagraphMax)
      return paragraph_name(p) + " a " + std::to_string(t.paragraphs[i].size()) +
             " caractères : "_cp + std::to_string(kParagraphMax) + " au plus."_cp;
  }
  return {};
}

ClassText spaced_text(const ClassText& text) {
  ClassText out = trimmed_text(text);
  for (std::string& p : out.paragraphs) {
    // The blank gives the end of the paragraph something after it while the spacing runs; trim
    // then removes it.
    p += ' ';
    space_punctuation(p);
    p = trim(p);
  }
  return out;
}

std::vector<std::string> activity_warnings(const ClassText& text) {
  std::vector<std::string> out;
  const std::vector<TextProblemAt> problems = text_problems(text);
  for (std::size_t i = 0; i < text.paragraphs.size(); ++i) {
    const int p = static_cast<int>(i) + 1;
    // Paragraph numbers in the problems count from 1, hence p and not i.
    auto has = [&](TextProblem problem) {
      for (const TextProblemAt& pr : problems)
        if (pr.paragraph == p && pr.problem == problem) return true;
      return false;
    };
    const bool too_long = has(TextProblem::long_paragraph) || has(TextProblem::many_lines);
    const std::string cut =
        cut_clause(has(TextProblem::cut_by_ecrire), has(TextProblem::cut_by_reconstituer));
    if (!too_long && cut.empty()) continue;
    const std::vector<PlacedWord> laid =
        layout_words(split_word_list(text.paragraphs[i] + " "), 80);
    const int lines = laid.empty() ? 0 : laid.back().line + 1;
    std::string clauses =
        too_long ? "« Recopier » le coupera, « Séparer » et « Ponctuer » pourront le refuser"_cp
                 : std::string();
    // A paragraph can be both too long and cut short: the two clauses then share one warning,
    // joined by a comma.
    if (!cut.empty()) clauses += (clauses.empty() ? "" : ", ") + cut;
    out.push_back(paragraph_name(p) + (too_long ? " long (" : " (") +
                  std::to_string(text.paragraphs[i].size()) + " caractères, "_cp +
                  std::to_string(lines) + " lignes) : " + clauses + ".");
  }
  for (const TextProblemAt& pr : problems) {
    if (pr.problem == TextProblem::few_plain_words)
      out.push_back(
          "Paragraphe 1 : moins de 7 mots de 4 à 8 lettres sans accent, "
          "« Deviner » le refusera."_cp);
    if (pr.problem == TextProblem::few_candidates)
      out.push_back(
          "Texte court : moins de 8 mots de 3 à 11 lettres, "
          "« Compter » et « Repérer » le refuseront."_cp);
  }
  return out;
}

}  // namespace lv::editor

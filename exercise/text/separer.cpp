// "Séparer": the pupil reads a paragraph, gets it back with all its words run
// together, and puts the blanks back with the space editor. Three attempts; the
// last one is made under the model.
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "exercise/text/rebuild.h"
#include "exercise/text/word_list.h"
#include "platform/cp850.h"

namespace lv {
namespace {

constexpr int kMessageRow = 23;

RebuildRules separer_rules() {
  RebuildRules r;
  r.editor = RebuildRules::Editor::spaces;
  // A word this long is a sign that blanks are missing.
  r.too_long_word = 40;
  r.too_long_message = "Tu n'as pas fait assez d'espaces !";
  r.last_bottom = 18;
  r.can_erase = false;
  return r;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += w;
  return s;
}

// The pupil's text under the model: 5 when it is right, 3 otherwise.
int judge_last_attempt(Ui& ui, const std::string& text, const std::string& target) {
  if (text == target) {
    exact_flash_row23(ui);
    return 5;
  }
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.light_red, "Compare les textes");
  key_or_click_wait(ui);
  return 3;
}

}  // namespace

void separer(ExerciseState& st) {
  Ui& ui = st.ui;
  int lines = 3;
  std::string l1 = "Dans le texte, les espaces entre les";
  std::string l2 = "mots vont être supprimés."_cp;
  std::string l3 = "Tu devras les remettre.";
  summary_box(ui, lines, l1, l2, l3);

  const RebuildRules rules = separer_rules();
  const int p = choose_paragraph(st);
  const std::string model = st.paragraphs.at(static_cast<std::size_t>(p - 1));
  const std::vector<std::string> model_words = split_word_list(model, kRebuildWords);
  if (!can_be_rebuilt(rules, model, model_words)) too_short_notice(st, 2);
  const std::size_t max_length = rebuild_limit(model);
  const std::string target = spaced_model(model);

  show_paragraph(ui, model_words, "Mémorise le texte puis tape"_cp);
  key_or_click_wait(ui);
  std::string text = joined(model_words);

  int failures = 0;
  for (;;) {
    edit_until_confirmed(st, rules, text, max_length);
    if (text == target) {
      exact_flash_row23(ui);
      st.mark = failures == 0 ? 10 : 8;
      break;
    }
    error_flash_row23(ui);
    ++failures;
    if (failures == 1) {
      show_paragraph(ui, model_words, "Relis le texte puis tape");
      key_or_click_wait(ui);
      continue;
    }
    last_attempt(st, rules, model_words, ui.pal.white, text, max_length);
    st.mark = judge_last_attempt(ui, text, target);
    break;
  }
  results_screen(st, st.mark);
}

}  // namespace lv

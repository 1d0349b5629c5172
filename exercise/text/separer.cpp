// "Séparer": the pupil reads a paragraph, gets it back with all its words run
// together, and puts the blanks back with the space editor. Three attempts; the
// last one is made under the model.
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "exercise/activities.h"
#include "exercise/score_recording.h"
#include "exercise/text/rebuild.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace {

constexpr int kMessageRow = 23;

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

  // A word of 40 characters is a sign that blanks are missing.
  const RebuildRules rules{.editor = RebuildRules::Editor::spaces,
                           .too_long_word = 40,
                           .too_long_message = "Tu n'as pas fait assez d'espaces !",
                           .last_bottom = 18,
                           .can_erase = false};
  const RebuildModel model = choose_model(st, rules);

  show_paragraph(ui, model.words, "Mémorise le texte puis tape"_cp);
  key_or_click_wait(ui);
  std::string text = joined(model.words);

  int failures = 0;
  for (;;) {
    edit_until_confirmed(st, rules, model, text);
    if (text == model.target) {
      exact_flash_row23(ui);
      st.mark = failures == 0 ? 10 : 8;
      break;
    }
    error_flash_row23(ui);
    ++failures;
    if (failures == 1) {
      show_paragraph(ui, model.words, "Relis le texte puis tape");
      key_or_click_wait(ui);
      continue;
    }
    last_attempt(st, rules, model, ui.pal.white, text);
    st.mark = judge_last_attempt(ui, text, model.target);
    break;
  }
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

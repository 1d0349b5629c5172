// Inside an activity: the choice of one paragraph of the current text, and the
// notices that the text or the paragraph is too short or too long for the exercise.
#include "exercise/paragraph_choice.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/toolkit.h"

namespace lv::exercise {
namespace {

constexpr int kListTop = 13, kListCol = 40, kLegendRow = 23, kLegendCol = 35;

std::vector<std::string> paragraph_labels(int n) {
  std::vector<std::string> labels;
  for (int i = 1; i <= n; ++i) labels.push_back(std::to_string(i));
  return labels;
}

// The message on row 12, the Enter prompt, and back to the menu by a restart:
// the hand-off file already holds entry flag 2, so no advice box comes back and
// nothing is recorded.
[[noreturn]] void refusal_notice(ExerciseState& st, std::string_view message) {
  Ui& ui = st.ui;
  title_frame(ui);
  ui.con.beep();
  centred_message(ui, 12, ui.pal.light_red, message);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
  ui.con.color(-1, ui.pal.blue);
  ui.con.cls();
  start_program(ui.pf, programs::kExercise);
}

}  // namespace

int paragraph_choice(ExerciseState& st, int n) {
  Ui& ui = st.ui;
  title_frame(ui);
  shadow_box(ui, 7, 25, 30, 2, ui.pal.green);
  ui.con.color(-1, ui.pal.green);
  centred_message(ui, 8, ui.pal.white, "Choix du paragraphe");
  ui.con.color(ui.pal.white, ui.pal.blue);
  return choice_list(ui, kListTop, kListCol, paragraph_labels(n), ui.pal.red, ListFrame::boxed,
                     kLegendRow, kLegendCol);
}

int choose_paragraph(ExerciseState& st) {
  if (st.paragraph_count <= 1) return 1;
  return paragraph_choice(st, st.paragraph_count);
}

void too_short_notice(ExerciseState& st, TooShort what) {
  refusal_notice(
      st, what == TooShort::text ? "Le texte est trop court !" : "Le paragraphe est trop court !");
}

void too_long_notice(ExerciseState& st, TooLong what) {
  refusal_notice(st, what == TooLong::first_paragraph ? "Le premier paragraphe est trop long !"
                                                      : "Le paragraphe est trop long !");
}

}  // namespace lv::exercise

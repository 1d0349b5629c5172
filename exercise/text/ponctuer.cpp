// "Ponctuer": the pupil reads a paragraph, gets it back without its
// punctuation (and, in the second variant, in small letters) and retypes what
// is missing with the cursor editor. A wrong text gets a message that says
// what is missing. Three attempts; the last one is made under the model.
#include <string>
#include <string_view>
#include <vector>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/score_recording.h"
#include "exercise/text/rebuild.h"
#include "platform/cp850.h"
#include "platform/program.h"

namespace lv::exercise {
namespace {

constexpr int kMessageRow = 23;
// The marks the pupil has to put back; apostrophes, quotes, brackets and
// hyphens stay in the text.
constexpr std::string_view kErasedMarks = ".,;!?:";

enum class Variant { with_capitals = 1, without_capitals = 2 };

void tell_what_comes(Ui& ui) {
  int lines = 2;
  std::string l1 = "Dans le texte, la ponctuation va être effacée."_cp;
  std::string l2 = "Tu devras la retaper comme dans un traitement de textes.";
  std::string l3;
  summary_box(ui, lines, l1, l2, l3);
}

Variant choose_variant(ExerciseState& st) {
  Ui& ui = st.ui;
  title_frame(ui);
  ui.con.color(ui.pal.white, ui.pal.blue);
  const int n = choice_list(ui, 12, st.line_width / 2 - 12,
                            {"Texte avec les majuscules", "Texte sans les majuscules"}, ui.pal.red,
                            ListFrame::boxed, kMessageRow, 35);
  return n == 2 ? Variant::without_capitals : Variant::with_capitals;
}

// The model with its marks erased, each removal closing the gap, and in the
// second variant in small letters.
std::string text_to_punctuate(const std::string& model, Variant v) {
  const std::string source = v == Variant::without_capitals ? to_lower(model) : model;
  std::string out;
  for (char c : source)
    if (kErasedMarks.find(c) == std::string_view::npos) out += c;
  return out;
}

void say_on_row23(Ui& ui, std::string_view message) {
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.light_red, message);
}

// No mark to erase and no capital to lower: there is no exercise. Nothing is
// recorded, as after the too-short notice: the exercise program starts again.
[[noreturn]] void nothing_to_restore(Ui& ui) {
  ui.con.beep();
  say_on_row23(ui, "Il n'y a pas de majuscules ni de ponctuation dans ce texte.");
  key_or_click_wait(ui);
  ui.con.color(-1, ui.pal.blue);
  ui.con.cls();
  start_program(ui.pf, programs::kExercise);
}

// The whole text erased in the editor: the activity ends with the mark 0.
void text_erased(Ui& ui) {
  ui.con.beep();
  ui.con.beep();
  say_on_row23(ui, "Tu as effacé tout le texte !"_cp);
  key_or_click_wait(ui);
}

// What the pupil's wrong text is missing, by the first rule that applies;
// `otherwise` when none does.
std::string diagnosis(const std::string& text, const std::string& target,
                      std::string_view otherwise) {
  if (to_lower(target) == text) return "Tu as oublié des majuscules."_cp;
  if (text[0] != target[0] && upper_char(text[0]) == target[0])
    return "Tu as oublié la majuscule du début."_cp;
  auto last_two = [](const std::string& s) { return s.substr(s.size() < 2 ? 0 : s.size() - 2); };
  if (last_two(text) != last_two(target)) return "Tu as oublié la ponctuation finale."_cp;
  return std::string(otherwise);
}

void tell_what_is_missing(Ui& ui, const std::string& text, const std::string& target,
                          std::string_view otherwise) {
  say_on_row23(ui, diagnosis(text, target, otherwise));
  key_or_click_wait(ui);
}

}  // namespace

void ponctuer(ExerciseState& st) {
  Ui& ui = st.ui;
  tell_what_comes(ui);
  // A word longer than a line means that blanks were deleted.
  const RebuildRules rules{.editor = RebuildRules::Editor::cursor,
                           .too_long_word = 80,
                           .too_long_message = "Tu as du supprimer trop d'espaces !",
                           .last_bottom = 19,
                           .can_erase = true};
  const RebuildModel model = choose_model(st, rules);
  const Variant variant = choose_variant(st);

  show_paragraph(ui, model.words, "Mémorise le texte puis tape"_cp);
  std::string text = text_to_punctuate(model.text, variant);
  if (text == model.text) nothing_to_restore(ui);
  key_or_click_wait(ui);

  int failures = 0;
  for (;;) {
    if (edit_until_confirmed(st, rules, model, text) == Pass::erased) {
      text_erased(ui);
      return;
    }
    if (text == model.target) {
      exact_flash_row23(ui);
      st.mark = failures == 0 ? 10 : 8;
      break;
    }
    tell_what_is_missing(ui, text, model.target, "Erreur");
    ++failures;
    title_frame(ui);
    if (failures == 1) {
      show_paragraph(ui, model.words, "Relis le texte puis tape");
      key_or_click_wait(ui);
      continue;
    }
    if (last_attempt(st, rules, model, ui.pal.light_green, text) == Pass::erased) {
      text_erased(ui);
      return;
    }
    if (text == model.target) {
      exact_flash_row23(ui);
      st.mark = 5;
    } else {
      tell_what_is_missing(ui, text, model.target, "Compare les textes.");
      st.mark = 3;
    }
    break;
  }
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

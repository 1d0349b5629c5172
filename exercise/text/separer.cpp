// "Séparer": the pupil reads a paragraph, gets it back with all its words run
// together, and puts the blanks back with the space editor. Three attempts; the
// last one is made under the model.
#include <algorithm>
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "exercise/text/editors.h"
#include "exercise/text/punctuation_spacing.h"
#include "exercise/text/word_list.h"
#include "platform/cp850.h"

namespace lv {
namespace {

constexpr std::size_t kWordCapacity = 320;
// A word this long is a sign that blanks are missing.
constexpr std::size_t kTooLongWord = 40;
// The space editor's limit unless the paragraph needs more.
constexpr std::size_t kEditorLimit = 357;
constexpr int kEditRows = 6;
constexpr int kLineCols = 80;
// Cells of an editing area that the cursor can reach: the bottom row keeps the
// cursor within line width - 2.
constexpr std::size_t kEditableCells = (kEditRows - 1) * kLineCols + kLineCols - 2;
constexpr int kFirstTop = 9, kFirstBottom = 14;
constexpr int kLastTop = 13, kLastBottom = 18;
constexpr int kModelRow = 5, kModelLines = 6, kRuleRow = 11;
constexpr int kPanelRow = 9, kPanelMargin = 10;
constexpr int kMessageRow = 23;
constexpr int kWorkAreaBottom = 20;
constexpr char kLine = static_cast<char>(196);

enum class Outcome { right, wrong };

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += w;
  return s;
}

bool has_too_long_word(const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(),
                     [](const std::string& w) { return w.size() >= kTooLongWord; });
}

// A paragraph the pupil can rebuild: once restored it fits the editing rows,
// the model fits the rows above the last attempt's editor, and none of its
// words is so long that the pupil's right text would be sent back for want of
// blanks.
bool fits_the_screen(const std::string& model, const std::vector<std::string>& words) {
  if (words.empty() || has_too_long_word(words)) return false;
  if (model.size() - 1 > kEditableCells) return false;
  return layout_words(words).back().line < kModelLines;
}

void blank_row(Ui& ui, int row) {
  ui.con.color(-1, ui.pal.black);
  ui.con.locate(row, 1);
  ui.con.print(std::string(kLineCols, ' '));
}

void prompt_on_row23(Ui& ui, const std::string& text) {
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, text + "  " + enter_symbol());
}

// The paragraph in the text panel until the pupil has read it.
void show_model(Ui& ui, const std::vector<std::string>& words, const std::string& prompt) {
  title_frame(ui);
  text_panel(ui, words, kPanelRow, kPanelMargin);
  prompt_on_row23(ui, prompt);
  key_or_click_wait(ui);
}

// The space editor until the pupil ends it with Enter; Escape asks to quit.
void edit_blanks(ExerciseState& st, std::string& text, int top, int bottom,
                 std::size_t max_length) {
  while (space_editor(st.ui, text, st.line_width, top, bottom, max_length) == keys::kEscape) {
    quit_prompt(st.ui, st.ui.pal.black);
  }
}

// The pupil's text read back from the editing rows.
void take_back_text(Ui& ui, std::string& text, int top, int bottom) {
  blank_row(ui, 22);
  blank_row(ui, kMessageRow);
  text = capture_text(ui, top, bottom);
}

void not_enough_blanks(Ui& ui) {
  ui.con.beep();
  ui.con.show_cursor(false);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.light_red, "Tu n'as pas fait assez d'espaces !");
  key_or_click_wait(ui);
}

// "Est-ce correct ?" over the pupil's words; true for "oui".
bool pupil_confirms(Ui& ui, const std::vector<std::string>& words) {
  text_panel(ui, words, kPanelRow, kPanelMargin);
  // The question is printed on the background the box leaves in force (black).
  shadow_box(ui, 4, 30, 20, 2, ui.pal.brown);
  centred_message(ui, 5, ui.pal.white, "Est-ce correct ?");
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, vertical_arrow_legend());
  const int answer = choice_list(ui, 17, 39, {"oui", "non"}, ui.pal.red, true, kMessageRow, 35);
  clear_row23(ui);
  return answer == 1;
}

// Editing passes on rows 9 to 14 until the pupil says the text is right.
void edit_until_confirmed(ExerciseState& st, std::string& text, std::size_t max_length) {
  Ui& ui = st.ui;
  for (;;) {
    title_frame(ui);
    edit_blanks(st, text, kFirstTop, kFirstBottom, max_length);
    take_back_text(ui, text, kFirstTop, kFirstBottom);
    title_frame(ui);
    ui.con.color(-1, ui.pal.blue);
    space_punctuation(text);
    const std::vector<std::string> words = split_word_list(text, kWordCapacity);
    if (has_too_long_word(words)) {
      not_enough_blanks(ui);
      continue;
    }
    if (pupil_confirms(ui, words)) return;
  }
}

// The last attempt, on rows 13 to 18 under the model; no confirmation.
Outcome last_attempt(ExerciseState& st, const std::string& model,
                     const std::vector<std::string>& model_words, std::string& text,
                     std::size_t max_length) {
  Ui& ui = st.ui;
  Console& con = ui.con;
  title_frame(ui);
  con.show_cursor(false);
  con.color(ui.pal.white, ui.pal.blue);
  con.locate(kModelRow, 1);
  line_layout(ui, model_words, st.line_width);
  con.color(ui.pal.red, ui.pal.blue);
  con.locate(kRuleRow, 1);
  con.print(std::string(kLineCols, kLine));

  std::vector<std::string> words;
  for (;;) {
    edit_blanks(st, text, kLastTop, kLastBottom, max_length);
    take_back_text(ui, text, kLastTop, kLastBottom);
    con.color(-1, ui.pal.blue);
    space_punctuation(text);
    words = split_word_list(text, kWordCapacity);
    if (!has_too_long_word(words)) break;
    not_enough_blanks(ui);
  }

  con.color(ui.pal.light_red, ui.pal.blue);
  for (int r = 12; r <= 20; ++r) {
    con.locate(r, 1);
    con.print(std::string(kLineCols, ' '));
  }
  // The pupil's words keep to rows 13 to 20: an unusual split may need more
  // lines than that, and below lie the lower bar and the message row.
  con.locate(kLastTop, 1);
  words.resize(words_within_rows(words, kWorkAreaBottom - kLastTop + 1, st.line_width));
  line_layout(ui, words, st.line_width);
  blank_row(ui, kMessageRow);
  if (text == model) {
    exact_flash_row23(ui);
    return Outcome::right;
  }
  con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.light_red, "Compare les textes");
  key_or_click_wait(ui);
  return Outcome::wrong;
}

}  // namespace

void separer(ExerciseState& st) {
  Ui& ui = st.ui;
  int lines = 3;
  std::string l1 = "Dans le texte, les espaces entre les";
  std::string l2 = "mots vont être supprimés."_cp;
  std::string l3 = "Tu devras les remettre.";
  summary_box(ui, lines, l1, l2, l3);

  const int p = choose_paragraph(st);
  const std::string model = st.paragraphs.at(static_cast<std::size_t>(p - 1));
  const std::vector<std::string> model_words = split_word_list(model, kWordCapacity);
  // A paragraph whose restored text would not fit the editing rows could never
  // be rebuilt.
  if (!fits_the_screen(model, model_words)) too_short_notice(st, 2);
  // The pupil may need as many characters as the paragraph holds.
  const std::size_t max_length = std::max(kEditorLimit, model.size());

  show_model(ui, model_words, "Mémorise le texte puis tape"_cp);
  std::string text = joined(model_words);

  int failures = 0;
  for (;;) {
    edit_until_confirmed(st, text, max_length);
    if (text == model) {
      exact_flash_row23(ui);
      st.mark = failures == 0 ? 10 : 8;
      break;
    }
    error_flash_row23(ui);
    ++failures;
    if (failures == 1) {
      show_model(ui, model_words, "Relis le texte puis tape");
      continue;
    }
    st.mark = last_attempt(st, model, model_words, text, max_length) == Outcome::right ? 5 : 3;
    break;
  }
  results_screen(st, st.mark);
}

}  // namespace lv

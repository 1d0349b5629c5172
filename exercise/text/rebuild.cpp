// The editing passes and the last attempt of the activities in which the
// pupil rebuilds a paragraph, with the limits a paragraph must keep to.
#include "exercise/text/rebuild.h"

#include <algorithm>

#include "common/toolkit.h"
#include "exercise/paragraph_choice.h"
#include "text/editors.h"
#include "text/punctuation_spacing.h"
#include "text/word_list.h"

namespace lv::exercise {
namespace {

constexpr int kLineCols = 80;
constexpr int kFirstTop = 9, kFirstBottom = 14;
constexpr int kLastTop = 13;
constexpr int kModelRow = 5, kModelLines = 6, kRuleRow = 11;
// The pupil's words of the last attempt stay above the lower bar.
constexpr int kPupilWordsLastRow = 20;
constexpr int kPanelRow = 9, kPanelMargin = 10;
constexpr int kMessageRow = 23;
constexpr char kLine = static_cast<char>(196);

bool has_too_long_word(const RebuildRules& rules, const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return w.size() >= rules.too_long_word; });
}

// Cells of the editing area from `top` to `bottom` that the cursor can reach:
// on the bottom row it keeps to the editor's last column.
std::size_t reachable_cells(const RebuildRules& rules, int top, int bottom) {
  const int last_col =
      rules.editor == RebuildRules::Editor::cursor ? kCursorEditorLastCol : kLineCols - 2;
  return static_cast<std::size_t>((bottom - top) * kLineCols + last_col);
}

void blank_row22(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  ui.con.locate(22, 1);
  ui.con.print(std::string(kLineCols, ' '));
}

// The activity's editor until the pupil ends it with Enter; Escape asks to quit.
void edit(ExerciseState& st, const RebuildRules& rules, std::string& text, int top, int bottom,
          std::size_t max_length) {
  for (;;) {
    const int key = rules.editor == RebuildRules::Editor::cursor
                        ? cursor_editor(st.ui, text, top, bottom, max_length)
                        : space_editor(st.ui, text, st.line_width, top, bottom, max_length);
    if (key != keys::kEscape) return;
    quit_prompt(st.ui, st.ui.pal.black);
  }
}

// The pupil's text read back from the editing rows.
void take_back_text(Ui& ui, std::string& text, int top, int bottom) {
  blank_row22(ui);
  blank_row23(ui, -1, ui.pal.black);
  text = capture_text(ui, top, bottom);
}

bool erased(const RebuildRules& rules, const std::string& text) {
  return rules.can_erase && text == std::string(1, kErasedText);
}

void sent_back(Ui& ui, const RebuildRules& rules) {
  ui.con.beep();
  ui.con.show_cursor(false);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.light_red, rules.too_long_message);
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
  const int answer =
      choice_list(ui, 17, 39, {"oui", "non"}, ui.pal.red, ListFrame::boxed, kMessageRow, 35);
  clear_row23(ui);
  return answer == 1;
}

void show_model_above(ExerciseState& st, const std::vector<std::string>& model_words, int colour) {
  Ui& ui = st.ui;
  Console& con = ui.con;
  title_frame(ui);
  con.show_cursor(false);
  con.color(colour, ui.pal.blue);
  con.locate(kModelRow, 1);
  line_layout(ui, model_words, st.line_width);
  con.color(ui.pal.red, ui.pal.blue);
  con.locate(kRuleRow, 1);
  con.print(std::string(kLineCols, kLine));
  con.color(ui.pal.white, ui.pal.blue);
}

// The pupil's words in light red under the line, as the line layout places
// them, on rows 13 to 20 only.
void show_pupil_words_below(ExerciseState& st, const std::vector<std::string>& words) {
  Ui& ui = st.ui;
  Console& con = ui.con;
  con.color(ui.pal.light_red, ui.pal.blue);
  blank_rows(ui, 12, kPupilWordsLastRow);
  // An unusual split may need more lines than that; below lie the lower bar
  // and the message row.
  std::vector<std::string> shown = words;
  shown.resize(words_within_rows(words, kPupilWordsLastRow - kLastTop + 1, st.line_width));
  con.locate(kLastTop, 1);
  line_layout(ui, shown, st.line_width);
  blank_row23(ui, -1, ui.pal.black);
}

// Whether the pupil can rebuild a paragraph: it needs a word, and once
// restored it must fit the cells the cursor can reach in both editing areas,
// the model must fit the rows above the last attempt's editor, and none of its
// words may be so long that the pupil's right text would be sent back.
enum class Fit { fits, too_short, too_long };

Fit rebuild_fit(const RebuildRules& rules, const std::string& model,
                const std::vector<std::string>& model_words) {
  if (model_words.empty()) return Fit::too_short;
  if (has_too_long_word(rules, model_words)) return Fit::too_long;
  const std::size_t cells = std::min(reachable_cells(rules, kFirstTop, kFirstBottom),
                                     reachable_cells(rules, kLastTop, rules.last_bottom));
  if (model.size() - 1 > cells) return Fit::too_long;
  return layout_words(model_words).back().line < kModelLines ? Fit::fits : Fit::too_long;
}

std::size_t rebuild_limit(const std::string& model) {
  return std::max(kEditorLimit, model.size());
}

std::string spaced_model(const std::string& model) {
  std::string s = model;
  space_punctuation(s);
  return s;
}

}  // namespace

RebuildModel choose_model(ExerciseState& st, const RebuildRules& rules) {
  const int p = choose_paragraph(st);
  RebuildModel m;
  m.text = st.paragraphs.at(static_cast<std::size_t>(p - 1));
  m.words = split_word_list(m.text, kRebuildWords);
  const Fit fit = rebuild_fit(rules, m.text, m.words);
  if (fit == Fit::too_short) too_short_notice(st, TooShort::paragraph);
  if (fit == Fit::too_long) too_long_notice(st, TooLong::paragraph);
  m.target = spaced_model(m.text);
  m.max_length = rebuild_limit(m.text);
  return m;
}

void show_paragraph(Ui& ui, const std::vector<std::string>& words, std::string_view prompt) {
  title_frame(ui);
  text_panel(ui, words, kPanelRow, kPanelMargin);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, std::string(prompt) + "  " + enter_symbol());
}

Pass edit_until_confirmed(ExerciseState& st, const RebuildRules& rules, const RebuildModel& model,
                          std::string& text) {
  Ui& ui = st.ui;
  for (;;) {
    title_frame(ui);
    edit(st, rules, text, kFirstTop, kFirstBottom, model.max_length);
    take_back_text(ui, text, kFirstTop, kFirstBottom);
    if (erased(rules, text)) return Pass::erased;
    title_frame(ui);
    ui.con.color(-1, ui.pal.blue);
    space_punctuation(text);
    const std::vector<std::string> words = split_word_list(text, kRebuildWords);
    if (has_too_long_word(rules, words)) {
      sent_back(ui, rules);
      continue;
    }
    if (pupil_confirms(ui, words)) return Pass::edited;
  }
}

Pass last_attempt(ExerciseState& st, const RebuildRules& rules, const RebuildModel& model,
                  int model_colour, std::string& text) {
  Ui& ui = st.ui;
  show_model_above(st, model.words, model_colour);
  std::vector<std::string> words;
  for (;;) {
    edit(st, rules, text, kLastTop, rules.last_bottom, model.max_length);
    take_back_text(ui, text, kLastTop, rules.last_bottom);
    if (erased(rules, text)) return Pass::erased;
    ui.con.color(-1, ui.pal.blue);
    space_punctuation(text);
    words = split_word_list(text, kRebuildWords);
    if (!has_too_long_word(rules, words)) break;
    sent_back(ui, rules);
  }
  show_pupil_words_below(st, words);
  return Pass::edited;
}

}  // namespace lv::exercise

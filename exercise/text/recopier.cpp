// "Recopier": the pupil copies a paragraph key by key into a dotted grid that
// sits nine rows under it; every key is checked at once against the character
// above it, and a wrong one is refused.
#include "exercise/text/recopier.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/cp850.h"
#include "text/word_list.h"

namespace lv::exercise {

int copy_mark(int characters, int errors) {
  const int mark = characters < 200 ? 10 - errors : 10 - errors / 2;
  return std::max(mark, 0);
}

namespace {

enum class CopyMode { capitals = 1, free_case = 2, exact_case = 3 };

constexpr std::size_t kWordCapacity = 400;
constexpr int kModelRow = 5;
constexpr int kGridRow = 14;  // nine rows under the model
constexpr int kMaxLines = 6;

// The paragraph as laid out in the model rows, kept in memory so that the
// expected character of a grid cell is read here rather than from the screen.
struct CopyModel {
  std::vector<std::string> words;
  std::vector<std::string> lines;  // kCols cells each

  int line_count() const { return static_cast<int>(lines.size()); }
  // The model character for a grid cell; blank outside the model.
  uint8_t expected_at(int grid_row, int col) const {
    const int line = grid_row - kGridRow;
    if (line < 0 || line >= line_count() || col < 1 || col > kCols) return ' ';
    return static_cast<uint8_t>(
        lines[static_cast<std::size_t>(line)][static_cast<std::size_t>(col - 1)]);
  }
};

// The words of the paragraph that the six model lines hold. A paragraph that
// needs more lines is cut after the last word that fits; a word longer than a
// line ends it too, as the grid cannot show it.
std::vector<std::string> words_that_fit(const std::string& paragraph) {
  std::vector<std::string> words = split_word_list(paragraph, kWordCapacity);
  const std::vector<PlacedWord> placed = layout_words(words, kCols);
  std::size_t kept = 0;
  while (kept < words.size() && words[kept].size() <= static_cast<std::size_t>(kCols) &&
         placed[kept].line < kMaxLines)
    ++kept;
  words.resize(kept);
  return words;
}

CopyModel model_of(std::vector<std::string> words) {
  CopyModel model;
  for (const PlacedWord& p : layout_words(words, kCols)) {
    while (model.line_count() <= p.line) model.lines.emplace_back(kCols, ' ');
    model.lines[static_cast<std::size_t>(p.line)].replace(static_cast<std::size_t>(p.col - 1),
                                                          p.text.size(), p.text);
  }
  model.words = std::move(words);
  return model;
}

// The text to copy: its words with one blank after each, so that a run of
// blanks counts as one character.
std::string joined_with_blanks(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += w + ' ';
  return text;
}

CopyMode choose_copy_mode(Ui& ui) {
  title_frame(ui);
  const std::vector<std::string> modes = {"TEXTE EN MAJUSCULES", "Majuscules non obligatoires",
                                          "Majuscules obligatoires"};
  return static_cast<CopyMode>(
      choice_list(ui, 12, 28, modes, ui.pal.red, ListFrame::boxed, 23, 35));
}

void warn_capitals_required(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey, "Tu dois utiliser les majuscules.");
  pause_for(ui, 1);
}

// The model from row 5, the rule under it and the dotted grid nine rows lower.
void show_model_and_grid(Ui& ui, const CopyModel& model) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  con.locate(kModelRow, 1);
  con.show_cursor(false);
  con.color(p.yellow, p.blue);
  line_layout(ui, model.words, kCols);

  con.locate(11, 1);
  con.color(p.white, p.blue);
  con.print(std::string(kCols, '_'));

  con.color(p.black, p.grey);
  for (int r = kGridRow - 1; r <= kGridRow + model.line_count(); ++r) {
    con.locate(r, 1);
    con.print(std::string(kCols, ' '));
  }
  con.locate(kGridRow, 1);
  for (const std::string& line : model.lines)
    for (char c : line) con.print(c == ' ' ? " " : ".");

  clear_row23(ui);
  con.color(p.black, p.grey);
  con.flush_input();
  con.locate(kGridRow, 1);
  con.show_cursor(true);
}

// The keys of the French keyboard whose Caps Lock character is punctuation: with
// Caps Lock forced on, the pupil meaning the punctuation mark types the other one.
bool is_caps_lock_pair(uint8_t key, uint8_t expected) {
  struct Pair {
    uint8_t key, meant;
  };
  static const std::vector<Pair> pairs = {
      {'?', ','},
      {'.', ';'},
      {'/', ':'},
      {'4', '\''},
      {'5', '('},
      {'6', '-'},
      {static_cast<uint8_t>("°"_cp[0]), ')'},
      {'+', '='},
      {'3', '"'},
      {21, '!'},  // the section sign as the old keyboard gave it
      {static_cast<uint8_t>("§"_cp[0]), '!'},
  };
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const Pair& p) { return p.key == key && p.meant == expected; });
}

bool is_right_key(CopyMode mode, uint8_t key, uint8_t expected) {
  if (mode == CopyMode::exact_case) return key == expected;
  const char k = static_cast<char>(key), e = static_cast<char>(expected);
  return k == e || lower_char(k) == e || upper_char(k) == e;
}

// Where the pupil stands in the copy.
struct CopyProgress {
  int to_type = 0;     // characters still counted as to be typed
  int errors = 0;      // first-try errors
  int wrong_here = 0;  // wrong keys at the current place
  bool last_was_blank = false;
  bool started = false;  // a key has been accepted
};

// The blank between the last word of a line and the first of the next is never
// typed: the cursor goes on to the next row and the count loses that blank.
void skip_line_end(Console& con, const CopyModel& model, CopyProgress& progress) {
  const int r = con.row(), c = con.col();
  // Past the last model row nothing is left to type, and no line end is counted.
  if (r >= kGridRow + model.line_count()) return;
  if (c < kCols && model.expected_at(r, c) == ' ' && model.expected_at(r, c + 1) == ' ') {
    con.locate(r + 1, 1);
    --progress.to_type;
  } else if (c == kCols) {
    if (model.expected_at(r, kCols) == ' ') con.locate(r + 1, 1);
    --progress.to_type;
  }
}

void refuse_key(Ui& ui, CopyMode mode, uint8_t key, uint8_t expected, int r, int c,
                CopyProgress& progress) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  ++progress.wrong_here;
  con.locate(r, c);
  con.color(p.red);
  con.print(std::string(1, static_cast<char>(key)));
  con.show_cursor(false);
  con.color(-1, p.black);
  con.beep();
  error_flash_row23(ui);
  // Only letters and the signs above them count: a slip on a digit, a
  // punctuation mark or a blank is refused but not held against the pupil.
  if (expected > 64 && progress.wrong_here == 1) ++progress.errors;
  if (mode == CopyMode::exact_case && key - 32 == expected) {
    con.color(-1, p.black);
    centred_message(ui, 23, p.light_red, "Utilise les majuscules !");
    timed_wait(ui, 2);
    blank_row23(ui, -1, -1);
  }
  con.color(p.black, p.grey);
}

// Waits at the cursor until the pupil types the expected character.
void copy_one_character(Ui& ui, CopyMode mode, const CopyModel& model, CopyProgress& progress) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  const int r = con.row(), c = con.col();
  const uint8_t expected = model.expected_at(r, c);
  for (;;) {
    con.set_locks(mode == CopyMode::capitals, true);
    con.color(p.black, p.grey);
    con.locate(r, c);
    con.show_cursor(true);
    const Key k = next_key(con);
    if (k.code == keys::kEscape && !k.extended) {
      quit_prompt(ui, p.grey);
      mouse_hide(con);
      continue;
    }
    if (k.extended || k.code == keys::kBackspace || k.code > 255) {
      con.beep();
      continue;
    }
    uint8_t key = static_cast<uint8_t>(k.code);
    if (mode == CopyMode::capitals && is_caps_lock_pair(key, expected)) key = expected;
    con.print(std::string(1, static_cast<char>(key)));

    const bool blank = key == ' ';
    if (blank && ((progress.started && progress.last_was_blank) || c == 1)) {
      con.locate(r, c);
      con.print(expected == ' ' ? " " : ".");
      continue;
    }
    if (is_right_key(mode, key, expected)) {
      progress.wrong_here = 0;
      progress.last_was_blank = blank;
      progress.started = true;
      return;
    }
    refuse_key(ui, mode, key, expected, r, c, progress);
  }
}

void copy_text(Ui& ui, CopyMode mode, const CopyModel& model, const std::string& text,
               CopyProgress& progress) {
  const int length = static_cast<int>(text.size());
  for (int n = 1; n <= length; ++n) {
    skip_line_end(ui.con, model, progress);
    if (progress.to_type < n) break;
    copy_one_character(ui, mode, model, progress);
  }
}

void wait_for_enter(Ui& ui) {
  Console& con = ui.con;
  con.newline();
  con.show_cursor(false);
  blank_row23(ui, ui.pal.white, ui.pal.black);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
}

}  // namespace

void recopier(ExerciseState& st) {
  Ui& ui = st.ui;
  const int number = choose_paragraph(st);
  const std::string& paragraph = st.paragraphs.at(static_cast<std::size_t>(number - 1));
  // A paragraph whose first word is longer than a line leaves nothing to copy.
  if (split_word_list(paragraph, kWordCapacity).empty()) too_short_notice(st, TooShort::paragraph);
  if (words_that_fit(paragraph).empty()) too_long_notice(st, TooLong::paragraph);

  const CopyMode mode = choose_copy_mode(ui);
  std::string text = joined_with_blanks(words_that_fit(paragraph));
  CopyProgress progress;
  progress.to_type = static_cast<int>(text.size());
  mouse_hide(ui.con);
  title_frame(ui);
  if (mode == CopyMode::capitals) to_capitals(text);
  if (mode == CopyMode::exact_case) warn_capitals_required(ui);

  const CopyModel model = model_of(split_word_list(text, kWordCapacity));
  show_model_and_grid(ui, model);
  copy_text(ui, mode, model, text, progress);
  wait_for_enter(ui);

  st.mark = copy_mark(progress.to_type, progress.errors);
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

// "Ecrire": the pupil memorises a paragraph; then, one at a time, words of it
// are replaced by a line of the same length and the pupil types each from
// memory until it is right. Up to ten words; the mark counts the words that
// needed a second attempt and the uses of the help.
#include "exercise/words/ecrire.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/cp850.h"
#include "text/memory_panel.h"

namespace lv::exercise {
namespace {

constexpr int kPanelMargin = 10;
// Codes the typed entry accepts.
constexpr int kLowestCode = 31, kHighestCode = 155;
constexpr char kHelpKey = '*';
// "*" asks for help, typed or clicked on its "[*] = Aide" legend.
constexpr EntryOptions kAnswerEntry{.star_is_help = true, .star_legend = {51, 60}};

}  // namespace

namespace erased_words {
namespace {

constexpr char kDash = static_cast<char>(196);
constexpr std::string_view kEllipsis = "...";
// Marks set apart at the end of a word after a final comma or full stop.
constexpr std::string_view kOtherFinalMarks = "!\"')-:;?";
// Marks set apart before a closing quote or bracket.
constexpr std::string_view kSentenceMarks = ",.!?:;";
constexpr std::string_view kLeadingMarks = "\"'(,-.:;";
constexpr char kApostrophe = '\'', kHyphen = '-';

bool one_of(std::string_view marks, char c) {
  return marks.find(c) != std::string_view::npos;
}

bool is_closing(char c) {
  return c == '"' || c == ')';
}

// The typed part is w[begin, end): the marks around it are set apart one by one.
struct Span {
  const std::string& w;
  std::size_t begin = 0, end = 0;
  std::string_view x() const { return std::string_view(w).substr(begin, end - begin); }
  bool ends_with_one_of(std::string_view marks) const {
    return !x().empty() && one_of(marks, x().back());
  }
  bool starts_with_one_of(std::string_view marks) const {
    return !x().empty() && one_of(marks, x().front());
  }
};

void set_apart_final_marks(Span& s) {
  if (s.x().ends_with(kEllipsis)) {
    s.end -= kEllipsis.size();
    return;
  }
  if (s.ends_with_one_of(",.")) --s.end;
  const bool closing_set_apart = s.ends_with_one_of(kOtherFinalMarks) && is_closing(s.x().back());
  if (s.ends_with_one_of(kOtherFinalMarks)) --s.end;
  if (s.ends_with_one_of("\")")) {
    --s.end;
  } else if (closing_set_apart) {
    // A question mark, a full stop... before a closing quote or bracket stays
    // visible too ("vrai?\"", "fin.)"), in its place.
    if (s.x().ends_with(kEllipsis)) {
      s.end -= kEllipsis.size();
    } else if (s.ends_with_one_of(kSentenceMarks)) {
      --s.end;
    }
  }
}

void set_apart_leading_marks(Span& s) {
  if (!s.starts_with_one_of(kLeadingMarks)) return;
  ++s.begin;
  if (s.starts_with_one_of("\"(")) ++s.begin;
}

bool is_letter(char c) {
  if (static_cast<unsigned char>(c) >= 128) return upper_char(c) != lower_char(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What stands before the apostrophe of an elision: one letter (l', d', j'...)
// or one of the words ending in "qu" that French elides. Any other apostrophe
// is part of the word ("aujourd'hui", "presqu'île").
bool is_elided(std::string_view before) {
  if (before.size() == 1) return is_letter(before.front());
  const std::string lower = to_lower(before);
  for (std::string_view w : {"qu", "jusqu", "lorsqu", "puisqu", "quoiqu"})
    if (lower == w) return true;
  return false;
}

// An elided article stays visible with its apostrophe; then the end of a
// compound, from its hyphen on.
void set_apart_elision_and_compound(Span& s) {
  const auto apostrophe = s.x().find(kApostrophe);
  if (apostrophe != std::string_view::npos && is_elided(s.x().substr(0, apostrophe)))
    s.begin += apostrophe + 1;
  const std::string_view x = s.x();
  const auto hyphen = x.find(kHyphen);
  if (x != "-" && hyphen != std::string_view::npos) s.end = s.begin + hyphen;
}

}  // namespace

WordMask mask_word(const std::string& word) {
  Span s{word, 0, word.size()};
  set_apart_final_marks(s);
  set_apart_leading_marks(s);
  set_apart_elision_and_compound(s);
  WordMask m{word, std::string(s.x())};
  std::fill(m.display.begin() + static_cast<long>(s.begin),
            m.display.begin() + static_cast<long>(s.end), kDash);
  return m;
}

bool can_be_typed(const std::string& expected) {
  return lv::can_be_typed(expected, kLowestCode, kHighestCode);
}

int start_row(std::size_t paragraph_length) {
  return memory_panel::ecrire_start_row(paragraph_length);
}

std::size_t words_shown(const std::vector<std::string>& words, int row) {
  return memory_panel::words_above_entry_box(words, row);
}

int mark_of(int wrong_words, int helps, int turns) {
  // floor(10 - 10E / T) in whole numbers: 10 less the ceiling of 10E / T.
  const int base = 10 - (10 * wrong_words + turns - 1) / turns;
  const double mark = std::nearbyint(base - helps / 2.0);
  return std::max(0, static_cast<int>(mark));
}

}  // namespace erased_words

namespace {

using erased_words::WordMask;

constexpr std::size_t kMaxTurns = 10;
constexpr std::size_t kFewestLongWords = 4;
constexpr std::size_t kLongerThan = 2;
constexpr int kMessageRow = 23;
constexpr int kBoxRow = 17, kBoxCol = 30, kBoxWidth = 20, kFieldRow = 18;
const std::string kHelpAnswer(1, kHelpKey);

// The paragraph's words the pupil works on, and what can be asked of each.
struct Paragraph {
  memory_panel::PanelWords whole;  // the paragraph, shown whole to memorise
  int row = 8;
  std::vector<std::string> words;  // the words used: the lines above the entry box
  std::vector<WordMask> masks;
  std::vector<bool> askable;
  std::size_t long_words = 0;  // G: the askable words longer than 2 characters
};

Paragraph paragraph_of(const std::string& text) {
  Paragraph p;
  p.whole = memory_panel::ecrire_words(text);
  p.row = p.whole.row;
  // A paragraph too long for the room above the entry box is asked up to its
  // last line that fits.
  p.words.assign(p.whole.words.begin(), p.whole.words.begin() + static_cast<long>(p.whole.used));
  for (const std::string& w : p.words) {
    p.masks.push_back(erased_words::mask_word(w));
    p.askable.push_back(p.masks.back().expected.size() <= erased_words::kPanelLine &&
                        erased_words::can_be_typed(p.masks.back().expected));
    if (p.askable.back() && w.size() > kLongerThan) ++p.long_words;
  }
  return p;
}

void tell_what_comes(Ui& ui) {
  int lines = 3;
  std::string l1 = "L'ordinateur va effacer des mots";
  std::string l2 = "dans le texte.";
  std::string l3 = "Tu devras les retaper.";
  summary_box(ui, lines, l1, l2, l3);
}

// The whole paragraph, where the screen has room for it, and a word on the
// lines used when its end is left out.
void memorise_the_text(Ui& ui, const Paragraph& p) {
  text_panel(ui, p.whole.words, p.row, kPanelMargin);
  memory_panel::say_what_is_used(ui, p.whole);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey,
                  "Mémorise le texte puis tape  "_cp + enter_symbol());
  while (key_or_click_wait(ui) == keys::kEscape) quit_prompt(ui, ui.pal.black);
  memory_panel::clear_whole_panel(ui, p.whole);
}

// A word not asked yet, askable, and not shorter than the minimum length.
std::size_t pick_word(Ui& ui, const Paragraph& p, std::size_t min_length,
                      const std::vector<std::size_t>& picked) {
  for (;;) {
    const auto i = static_cast<std::size_t>(ui.rnd.pick(static_cast<int>(p.words.size())) - 1);
    if (std::find(picked.begin(), picked.end(), i) != picked.end()) continue;
    if (p.words[i].size() < min_length || !p.askable[i]) continue;
    return i;
  }
}

// The text with the word's line, the prompt and the dots of the entry box.
void show_the_question(Ui& ui, const Paragraph& p, const std::vector<std::string>& shown,
                       const WordMask& m) {
  Console& con = ui.con;
  text_panel(ui, shown, p.row, kPanelMargin);
  con.color(-1, ui.pal.black);
  clear_row23(ui);
  centred_message(ui, kMessageRow, ui.pal.grey,
                  "Tape le mot" + std::string(20, ' ') + "[*] = Aide");
  shadow_box(ui, kBoxRow, kBoxCol, kBoxWidth, 2, ui.pal.red);
  con.color(-1, ui.pal.red);
  const std::string dots(m.expected.size(), '.');
  centred_message(ui, kFieldRow, ui.pal.grey, dots);
  con.locate(kFieldRow, centred_column(dots.size()));
}

// The word shown briefly in a green box; the longer the more words have
// already needed a second attempt.
void show_the_help(Ui& ui, const WordMask& m, int wrong_words) {
  Console& con = ui.con;
  shadow_box(ui, kBoxRow, kBoxCol, kBoxWidth, 2, ui.pal.green);
  con.color(-1, ui.pal.green);
  con.beep();
  centred_message(ui, kFieldRow, ui.pal.black, std::string(m.expected.size(), '.'));
  pause_for(ui, 0.7);
  centred_message(ui, kFieldRow, ui.pal.yellow, m.expected);
  pause_for(ui, wrong_words / 2.0 + 0.7);
  con.color(ui.pal.white, ui.pal.blue);
}

void show_the_solution(Ui& ui, const WordMask& m) {
  ui.con.beep();
  centred_message(ui, kMessageRow, ui.pal.light_red, "Solution : " + m.expected);
  pause_for(ui, 1.5);
}

struct Score {
  int wrong_words = 0;  // E
  int helps = 0;        // H
};

// The word asked until the pupil types it right.
void ask_the_word(Ui& ui, const Paragraph& p, std::vector<std::string>& shown, std::size_t i,
                  Score& score) {
  const WordMask& m = p.masks[i];
  const std::string expected = to_upper(m.expected);
  shown[i] = m.display;
  int attempts = 0;
  for (;;) {
    show_the_question(ui, p, shown, m);
    const std::string answer =
        typed_entry(ui, ui.pal.white, ui.pal.red, static_cast<int>(m.expected.size()), kLowestCode,
                    kHighestCode, kAnswerEntry);
    if (answer == kHelpAnswer) {
      ++score.helps;
      show_the_help(ui, m, score.wrong_words);
      continue;
    }
    ui.con.color(-1, ui.pal.black);
    clear_row23(ui);
    if (answer == expected) {
      exact_flash_row23(ui);
      shown[i] = p.words[i];
      return;
    }
    if (++attempts == 1) {
      ++score.wrong_words;
      error_flash_row23(ui);
    } else {
      show_the_solution(ui, m);
    }
    ui.con.color(ui.pal.white);
  }
}

}  // namespace

void ecrire(ExerciseState& st) {
  Ui& ui = st.ui;
  tell_what_comes(ui);
  const int number = choose_paragraph(st);
  const auto index = static_cast<std::size_t>(number - 1);
  const Paragraph p = paragraph_of(index < st.paragraphs.size() ? st.paragraphs[index] : "");
  title_frame(ui);
  if (p.long_words < kFewestLongWords) too_short_notice(st, TooShort::paragraph);
  memorise_the_text(ui, p);

  const std::size_t turns = std::min(p.long_words, kMaxTurns);
  const std::size_t min_length = p.long_words < kMaxTurns ? 2 : 3;
  Score score;
  std::vector<std::string> shown = p.words;
  std::vector<std::size_t> picked;
  for (std::size_t t = 1; t <= turns; ++t) {
    corner_counter(ui, static_cast<int>(turns), static_cast<int>(t));
    picked.push_back(pick_word(ui, p, min_length, picked));
    ask_the_word(ui, p, shown, picked.back(), score);
  }
  st.mark = erased_words::mark_of(score.wrong_words, score.helps, static_cast<int>(turns));
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

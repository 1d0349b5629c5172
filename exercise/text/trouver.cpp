// "Trouver": a word of the text is flashed on its own, then the whole text is
// shown and the pupil points at that word, with the arrows and Enter or with a
// click, while a seconds counter runs. Five turns; a word found at the first
// try within 20 seconds earns 2 points.
#include "exercise/text/trouver.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace word_finding {
namespace {

constexpr std::size_t kWholeTextLength = 720;
// A long word has more characters than this.
constexpr std::size_t kShortWord = 4;
// From this many long words on, only long words are drawn, each once.
constexpr std::size_t kDistinctFrom = 10;
// The text panel's line with no margin.
constexpr std::size_t kPanelWidth = 80;

bool ends_with(const std::string& w, std::string_view end) {
  return w.size() >= end.size() && w.compare(w.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string whole_text(const std::vector<std::string>& paragraphs) {
  std::string text;
  for (const std::string& p : paragraphs) {
    if (text.size() + 1 + p.size() > kWholeTextLength) break;
    text += p;
  }
  return text;
}

int draw_word(const std::vector<std::string>& words, const std::vector<int>& drawn, Random& rnd) {
  std::vector<int> long_words;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i].size() > kShortWord) long_words.push_back(static_cast<int>(i) + 1);
  if (long_words.size() < kDistinctFrom) return rnd.pick(static_cast<int>(words.size()));
  auto word_at = [&](int i) -> const std::string& {
    return words[static_cast<std::size_t>(i - 1)];
  };
  std::vector<std::string> shown;
  for (int i : drawn) shown.push_back(trimmed(word_at(i)));
  // The word the pupil sees is the trimmed one: first among the long words
  // shown differently from every earlier turn, then among those at an index
  // not drawn yet. Drawing among them is the same as drawing again until one
  // of them comes, and always ends.
  std::vector<int> new_words, new_places;
  for (int i : long_words) {
    if (std::find(drawn.begin(), drawn.end(), i) != drawn.end()) continue;
    new_places.push_back(i);
    if (std::find(shown.begin(), shown.end(), trimmed(word_at(i))) == shown.end())
      new_words.push_back(i);
  }
  const std::vector<int>& left = new_words.empty() ? new_places : new_words;
  if (left.empty()) return rnd.pick(static_cast<int>(words.size()));
  return left[static_cast<std::size_t>(rnd.pick(static_cast<int>(left.size())) - 1)];
}

std::string trimmed(std::string_view word) {
  std::string w(word);
  if (ends_with(w, "...")) {
    w.resize(w.size() - 3);
  } else if (ends_with(w, "),") || ends_with(w, ").")) {
    w.resize(w.size() - 2);
  } else if (!w.empty() && std::string_view(",.)'\"").find(w.back()) != std::string_view::npos) {
    w.pop_back();
  }
  if (!w.empty() && (w.front() == '(' || w.front() == '\'' || w.front() == '"')) w.erase(0, 1);
  return w;
}

std::vector<int> line_starts(const std::vector<PlacedWord>& placed) {
  std::vector<int> starts;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // A word that fills its line, or ends one column short, gets no blank.
    if (placed[i].col == 1 && placed[i].text.size() < kPanelWidth - 1)
      starts.push_back(static_cast<int>(i) + 1);
  }
  return starts;
}

bool move_highlight(Highlight& h, int scan_code, const std::vector<int>& starts, int count) {
  const int lines = static_cast<int>(starts.size());
  auto first_of = [&](int line) { return starts[static_cast<std::size_t>(line - 1)]; };
  auto last_of = [&](int line) { return line < lines ? first_of(line + 1) - 1 : count; };
  // The same place in another line, or that line's last word when it is shorter.
  auto go_to_line = [&](int line) {
    const int position = std::max(1, h.word - first_of(h.line) + 1);
    h.line = line;
    h.word = std::min(first_of(line) + position - 1, last_of(line));
  };
  switch (scan_code) {
    case keys::kRight:
      if (h.word >= count) return false;
      ++h.word;
      if (h.line < lines && h.word == first_of(h.line + 1)) ++h.line;
      return true;
    case keys::kLeft:
      if (h.word <= 1) return false;
      --h.word;
      if (h.line > 1 && h.word < first_of(h.line)) --h.line;
      return true;
    case keys::kUp:
      if (h.line <= 1) return false;
      go_to_line(h.line - 1);
      return true;
    case keys::kDown:
      if (h.line >= lines) return false;
      go_to_line(h.line + 1);
      return true;
    default:
      return false;
  }
}

}  // namespace word_finding

namespace {

using word_finding::Highlight;

constexpr int kTurns = 5;
constexpr std::size_t kMaxWords = 400;
// The text panel with no margin: rows 10 to 19.
constexpr int kPanelRow = 10, kPanelLines = 10;
constexpr int kPanelWidth = 80;
constexpr int kTooSlow_s = 30;
constexpr int kLate_s = 20;
constexpr int kMessageRow = 23;

struct Game {
  ExerciseState& st;
  std::vector<std::string> words;  // the words of the whole text that the panel shows
  std::vector<PlacedWord> placed;  // where it shows them
  int shown = 0;                   // their count
  std::vector<int> starts;         // the line-start table
  std::vector<int> drawn;          // the index drawn in each turn so far
  int mark = 0;
};

// The pupil's answer and the whole seconds the search had run when it came.
struct Answer {
  std::string word;
  int elapsed_s = 0;
};

const std::string& word_at(const Game& g, int index) {
  return g.words[static_cast<std::size_t>(index - 1)];
}

void tell_what_comes(Ui& ui) {
  int lines = 3;
  std::string l1 = "Un mot va être affiché."_cp;
  std::string l2 = "Tu devras le retrouver dans le texte";
  std::string l3 = "le plus rapidement possible.";
  summary_box(ui, lines, l1, l2, l3);
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
}

// The words of the whole text and where the text panel puts them. A word
// longer than the panel's line is shown cut; words past its last row are not
// shown, so they are never drawn nor reached by the highlight.
Game read_the_text(ExerciseState& st) {
  const std::size_t count =
      std::min(st.paragraphs.size(), static_cast<std::size_t>(std::max(st.paragraph_count, 0)));
  const std::vector<std::string> paragraphs(st.paragraphs.begin(),
                                            st.paragraphs.begin() + static_cast<long>(count));
  Game g{st, split_word_list(word_finding::whole_text(paragraphs), kMaxWords), {}, 0, {}, {}, 0};
  std::vector<std::string> cut = g.words;
  for (std::string& w : cut) w.resize(std::min(w.size(), static_cast<std::size_t>(kPanelWidth)));
  g.placed = layout_words(cut, kPanelWidth);
  while (g.shown < static_cast<int>(g.placed.size()) &&
         g.placed[static_cast<std::size_t>(g.shown)].line < kPanelLines)
    ++g.shown;
  g.placed.resize(static_cast<std::size_t>(g.shown));
  g.words.resize(static_cast<std::size_t>(g.shown));
  g.starts = word_finding::line_starts(g.placed);
  return g;
}

// The word in a red box in the middle of the screen for up to 4 seconds.
void show_the_word(Ui& ui, const std::string& word, int turn, int failed) {
  Console& con = ui.con;
  title_frame(ui);
  const int n = static_cast<int>(word.size());
  shadow_box(ui, 10, centred_column(word.size()) - 3, n + 4, 4, ui.pal.red);
  corner_counter(ui, kTurns, turn);
  pause_for(ui, 0.3);
  con.color(-1, ui.pal.red);
  centred_message(ui, 12, ui.pal.white, word);
  con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey,
                  failed == 0 ? "Mémorise le mot"_cp : "Relis le mot");
  timed_wait(ui, 2);
}

// One word of the panel at its place; a highlight leaves out a final comma or
// full stop.
void print_word(Game& g, int index, int fg, int bg, bool without_final_mark) {
  Console& con = g.st.ui.con;
  const PlacedWord& w = g.placed[static_cast<std::size_t>(index - 1)];
  std::string s = w.text;
  if (without_final_mark && !s.empty() && (s.back() == ',' || s.back() == '.')) s.pop_back();
  con.color(fg, bg);
  con.locate(kPanelRow + w.line, w.col);
  con.print(s);
}

void highlight(Game& g, int index) {
  const Palette& p = g.st.ui.pal;
  print_word(g, index, p.black, g.st.ui.colour_flag == 1 ? p.light_green : p.grey, true);
}

void unhighlight(Game& g, int index) {
  print_word(g, index, g.st.ui.pal.black, g.st.ui.pal.grey, false);
}

void show_the_text(Game& g, int turn, const std::string& word, int failed) {
  Ui& ui = g.st.ui;
  title_frame(ui);
  corner_counter(ui, kTurns, turn);
  text_panel(ui, g.words, kPanelRow, 0);
  if (failed > 0) word_in_view(ui, 5, word);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, four_arrow_legend());
  shadow_box(ui, 3, 75, 2, 2, ui.pal.red);
}

void show_seconds(Ui& ui, int elapsed_s) {
  ui.con.color(ui.pal.white, ui.pal.red);
  ui.con.locate(4, elapsed_s < 10 ? 77 : 76);
  ui.con.print(basic_number_bare(elapsed_s));
}

// The characters of the row around a clicked cell, up to the blanks on each
// side; empty for a blank cell.
std::string clicked_word(Game& g, int row, int col, int& first_col) {
  const Console& con = g.st.ui.con;
  if (con.char_at(row, col) == ' ') return {};
  first_col = col;
  while (first_col > 1 && con.char_at(row, first_col - 1) != ' ') --first_col;
  std::string w;
  for (int c = first_col; c <= kPanelWidth && con.char_at(row, c) != ' '; ++c)
    w += static_cast<char>(con.char_at(row, c));
  return w;
}

// What a click on the legend of row 23 stands for: a scan code, Enter, or 0.
int legend_key(int col) {
  if (col >= 46 && col <= 48) return keys::kEnter;
  switch (col) {
    case 33:
      return keys::kUp;
    case 35:
      return keys::kDown;
    case 37:
      return keys::kLeft;
    case 39:
      return keys::kRight;
    default:
      return 0;
  }
}

// The pupil looks for the word in the text. After 30 seconds the highlighted
// word is taken. Elapsed time counts from the text's appearance on the
// monotonic clock, so it never wraps at the minute and a quit prompt left open
// does not stop it.
Answer search_the_text(Game& g, int turn, const std::string& word, int failed) {
  Ui& ui = g.st.ui;
  Console& con = ui.con;
  show_the_text(g, turn, word, failed);
  con.flush_input();
  SecondCounter seconds = start_counting(con);
  auto elapsed_s = [&] { return elapsed_whole_seconds(con, seconds); };
  Highlight h;
  highlight(g, h.word);
  auto move = [&](int scan_code) {
    Highlight next = h;
    if (!word_finding::move_highlight(next, scan_code, g.starts, g.shown)) {
      con.beep();
      return;
    }
    unhighlight(g, h.word);
    h = next;
    highlight(g, h.word);
  };
  for (;;) {
    const int e_s = std::min(elapsed_s(), kTooSlow_s);
    show_seconds(ui, e_s);
    if (e_s >= kTooSlow_s) return Answer{word_at(g, h.word), elapsed_s()};
    const auto ev = con.wait_event(next_second_s(seconds));
    if (!ev) continue;
    if (ev->is_click()) {
      if (right_button_only(*ev)) continue;
      const int r = ev->click.row, c = ev->click.col;
      if (r >= kPanelRow && r < kPanelRow + kPanelLines) {
        int first_col = c;
        const std::string w = clicked_word(g, r, c, first_col);
        if (w.empty()) {
          con.beep();
          continue;
        }
        const Answer a{word_finding::trimmed(w), elapsed_s()};
        text_panel(ui, g.words, kPanelRow, 0);
        con.color(ui.pal.black, ui.pal.green);
        con.locate(r, first_col);
        con.print(w);
        pause_for(ui, 0.3);
        return a;
      }
      const int k = r == kMessageRow ? legend_key(c) : 0;
      if (k == keys::kEnter) {
        const Answer a{word_at(g, h.word), elapsed_s()};
        pause_for(ui, 0.3);
        return a;
      }
      if (k == 0) {
        con.beep();
        continue;
      }
      pause_for(ui, 0.2);
      move(k);
      continue;
    }
    const Key k = ev->key;
    if (k.extended) {
      move(k.code);
    } else if (k.code == keys::kEnter) {
      return Answer{word_at(g, h.word), elapsed_s()};
    } else if (k.code == keys::kEscape) {
      quit_prompt(ui, ui.pal.black);
    }
  }
}

// Two failed tries: the first place of the word in the text.
void show_solution(Game& g, const std::string& chosen) {
  Ui& ui = g.st.ui;
  clear_row23(ui);
  ui.con.beep();
  centred_message(ui, kMessageRow, ui.pal.light_red, "Solution");
  text_panel(ui, g.words, kPanelRow, 0);
  const auto it = std::find(g.words.begin(), g.words.end(), chosen);
  const int index = static_cast<int>(it - g.words.begin()) + 1;
  if (g.st.ui.colour_flag == 1) {
    print_word(g, index, ui.pal.white, ui.pal.red, true);
  } else {
    print_word(g, index, ui.pal.black, ui.pal.grey, true);
  }
  key_or_click_wait(ui);
}

// One turn: the word is shown, searched for and judged; a second try after a
// slow or wrong answer, then the solution.
void play_turn(Game& g, int turn) {
  Ui& ui = g.st.ui;
  const int index = word_finding::draw_word(g.words, g.drawn, ui.rnd);
  g.drawn.push_back(index);
  const std::string chosen = word_at(g, index);
  const std::string word = word_finding::trimmed(chosen);
  int failed = 0;
  for (;;) {
    show_the_word(ui, word, turn, failed);
    const Answer a = search_the_text(g, turn, word, failed);
    clear_row23(ui);
    if (a.elapsed_s >= kTooSlow_s) {
      ++failed;
      ui.con.beep();
      centred_message(ui, kMessageRow, ui.pal.light_red, "   Trop lent !   ");
      timed_wait(ui, 1.5);
    } else if (a.word == chosen || a.word == word) {
      if (a.elapsed_s >= kLate_s) {
        centred_message(ui, kMessageRow, ui.pal.yellow, "Exact mais trop lent !");
        timed_wait(ui, 1.8);
        if (failed == 0) g.mark += 1;
      } else {
        exact_flash_row23(ui);
        g.mark += failed == 0 ? 2 : 1;
      }
      return;
    } else {
      ++failed;
      error_flash_row23(ui);
    }
    if (failed == 2) {
      show_solution(g, chosen);
      return;
    }
  }
}

}  // namespace

void trouver(ExerciseState& st) {
  tell_what_comes(st.ui);
  st.mark = 0;
  Game g = read_the_text(st);
  // A first paragraph of 720 characters or more leaves no text to search.
  if (g.shown == 0) {
    if (!st.paragraphs.empty() && st.paragraph_count > 0 &&
        word_finding::whole_text({st.paragraphs.front()}).empty())
      too_long_notice(st, TooLong::first_paragraph);
    too_short_notice(st, TooShort::text);
  }
  for (int turn = 1; turn <= kTurns; ++turn) play_turn(g, turn);
  st.mark = g.mark;
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

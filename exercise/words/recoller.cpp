// "Recoller": the letters of a word of the text are scattered in a box and the
// pupil types the word. A wrong answer is explained; from the third one on the
// solution is shown. 5 or 10 turns; a word found at the first attempt earns 2
// points, each look at the list of words costs one.
#include "exercise/words/recoller.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace mixed_letters {
namespace {

constexpr std::size_t kMaxCandidates = 25;
constexpr std::size_t kShortest = 5, kLongest = 9;
constexpr int kCleaningPasses = 3;
constexpr std::size_t kManyCandidates = 20;  // from this many, ten turns
constexpr int kFewTurns = 5, kManyTurns = 10;
constexpr int kPointsFirstAttempt = 2;
constexpr int kMostHelpsCounted = 5;
constexpr std::size_t kFewestCandidates = 3;

}  // namespace

// Codes the typed entry accepts, the blank included.
constexpr int kLowestCode = 32, kHighestCode = 155;

std::vector<Candidate> candidate_list(const std::vector<std::string>& paragraphs) {
  std::vector<Candidate> out;
  for (const std::string& p : paragraphs) {
    for (std::string w : split_words(p)) {
      for (int pass = 0; pass < kCleaningPasses; ++pass) clean_word(w);
      if (w.size() < kShortest || w.size() > kLongest) continue;
      std::string caps = to_upper(w);
      // The pupil could never type it, and the attempts have no limit.
      if (!typeable_in_capitals(caps, kLowestCode, kHighestCode)) continue;
      out.push_back({std::move(w), std::move(caps)});
      if (out.size() == kMaxCandidates) return out;
    }
  }
  return out;
}

int turns_for(std::size_t candidate_count) {
  return candidate_count < kManyCandidates ? kFewTurns : kManyTurns;
}

std::string explanation(const std::string& answer, const std::string& caps) {
  if (answer.size() < caps.size()) return "Tu n'as pas tapé toutes les lettres."_cp;
  std::string offered = caps, typed = answer;
  std::sort(offered.begin(), offered.end());
  std::sort(typed.begin(), typed.end());
  if (offered != typed) return "Tu as tapé des lettres non proposées."_cp;
  return "Ce mot ne fait pas partie du texte.";
}

int mark_of(int points, int helps, int turns) {
  const int mark = std::max(0, points - std::min(helps, kMostHelpsCounted));
  return turns == kManyTurns ? mark / 2 : mark;
}

}  // namespace mixed_letters

namespace {

using mixed_letters::Candidate;
using mixed_letters::kHighestCode;
// Row 23 is cleared in the colours set here; "*" (typed, or clicked on its
// legend "[*] = liste entière") asks for the list of words.
constexpr Row23Blank kRow23 = Row23Blank::in_colours_set;
constexpr EntryOptions kAnswerEntry{
    .star_is_help = true, .star_legend = {39, 57}, .warnings = kRow23};
using mixed_letters::kLowestCode;

constexpr int kFewForDistinct = 5;  // below this many, a pick only avoids the previous one
constexpr int kMessageRow = 23;
constexpr int kLetterBoxRow = 6, kBoxCol = 22, kBoxWidth = 36;
constexpr int kLetterAreaTop = 7, kLetterAreaBottom = 14, kLetterAreaCol = 23;
constexpr int kAnswerBoxRow = 17, kAnswerRow = 18;
constexpr int kListTop = 16, kListBottom = 20, kListRows = 5, kListColumnStep = 15;
const std::string kHelpAnswer = "*";

// Cells of the box that a letter's neighbours keep free: rows 0 to 15 by
// columns 0 to 56 of the screen, only the box's inside used.
using Occupancy = std::array<std::array<bool, 57>, 16>;

struct Game {
  std::vector<Candidate> candidates;
  int turns = 5;
  std::vector<int> picks;  // candidate index (from 0) of each turn
  int previous = -1;
  int points = 0;
  int helps = 0;
};

int pick_candidate(Random& rnd, Game& g) {
  const int n = static_cast<int>(g.candidates.size());
  int i = rnd.pick(n) - 1;
  if (n < kFewForDistinct) {
    while (i == g.previous) i = rnd.pick(n) - 1;
    g.previous = i;
  } else {
    while (std::find(g.picks.begin(), g.picks.end(), i) != g.picks.end()) i = rnd.pick(n) - 1;
  }
  g.picks.push_back(i);
  return i;
}

void clear_letter_area(Ui& ui) {
  Console& con = ui.con;
  con.color(-1, ui.pal.black);
  blank_rows(ui, kLetterAreaTop, kLetterAreaBottom, kLetterAreaCol, kBoxWidth);
}

// A letter and the cells around it: two on each side in the row and the
// column, and the four diagonal ones.
void occupy(Occupancy& grid, int row, int col) {
  static constexpr std::array<int, 13> rows = {0, 0, 0, 0, 0, -2, -1, 1, 2, -1, -1, 1, 1};
  static constexpr std::array<int, 13> cols = {0, -2, -1, 1, 2, 0, 0, 0, 0, -1, 1, -1, 1};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    grid[static_cast<std::size_t>(row + rows[i])][static_cast<std::size_t>(col + cols[i])] = true;
  }
}

// The letters of the word, as written in the text, in free cells of rows 8-13
// and columns 25-54.
void scatter(Ui& ui, const std::string& word) {
  Occupancy grid{};
  Console& con = ui.con;
  con.color(ui.pal.white, ui.pal.black);
  for (std::size_t k = 0; k < word.size(); ++k) {
    int row = 0, col = 0;
    do {
      row = ui.rnd.pick(6) + 7;
      col = ui.rnd.pick(30) + 24;
    } while (k > 0 && grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
    occupy(grid, row, col);
    con.locate(row, col);
    con.print(std::string(1, word[k]));
  }
}

// The prompt, the grey box with a dot for each letter; returns the answer in capitals.
std::string ask_word(Ui& ui, int turns_left, const std::string& word) {
  Console& con = ui.con;
  corner_counter(ui, turns_left, 1);
  con.color(-1, ui.pal.black);
  clear_row23(ui, kRow23);
  centred_message(ui, kMessageRow, ui.pal.grey, "Tape le mot     [*] = liste entière"_cp);
  con.color(-1, ui.pal.blue);
  shadow_box(ui, kAnswerBoxRow, kBoxCol, kBoxWidth, 2, ui.pal.grey);
  con.color(-1, ui.pal.grey);
  centred_message(ui, kAnswerRow, ui.pal.black, std::string(word.size(), '.'));
  con.locate(kAnswerRow, centred_column(word.size()));
  con.color(ui.pal.black);
  const int len = static_cast<int>(word.size());
  const std::string y =
      typed_entry(ui, ui.pal.black, ui.pal.grey, len, kLowestCode, kHighestCode, kAnswerEntry);
  con.color(-1, ui.pal.blue);
  return y;
}

void clear_list_rows(Ui& ui) {
  blank_rows(ui, kListTop, kListBottom);
}

int list_column(std::size_t n) {
  if (n < 6) return 35;
  if (n < 11) return 30;
  if (n < 16) return 20;
  if (n < 21) return 15;
  return 5;
}

// Every word that can be asked, in columns of five under the box.
void show_word_list(Ui& ui, Game& g) {
  Console& con = ui.con;
  ++g.helps;
  con.color(-1, ui.pal.black);
  clear_row23(ui, kRow23);
  con.color(ui.pal.white, ui.pal.blue);
  clear_list_rows(ui);
  con.show_cursor(false);
  const int x = list_column(g.candidates.size());
  for (std::size_t j = 0; j < g.candidates.size(); ++j) {
    const int i = static_cast<int>(j);
    con.locate(kListTop + i % kListRows, x + kListColumnStep * (i / kListRows));
    con.print(g.candidates[j].word);
  }
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
  con.color(-1, ui.pal.blue);
  clear_list_rows(ui);
  con.show_cursor(true);
}

void show_message(Ui& ui, const std::string& text) {
  centred_message(ui, kMessageRow, ui.pal.light_red, text);
  timed_wait(ui, 2);
}

// One word, asked until it is typed right.
void play_turn(Ui& ui, Game& g, int t) {
  const Candidate& c = g.candidates[static_cast<std::size_t>(pick_candidate(ui.rnd, g))];
  int wrong = 0;
  clear_letter_area(ui);
  scatter(ui, c.word);
  for (;;) {
    const std::string y = ask_word(ui, g.turns - t + 1, c.word);
    if (y == kHelpAnswer) {
      show_word_list(ui, g);
      continue;
    }
    ui.con.color(-1, ui.pal.black);
    clear_row23(ui, kRow23);
    if (y == c.caps) {
      exact_flash_row23(ui);
      if (wrong == 0) g.points += mixed_letters::kPointsFirstAttempt;
      return;
    }
    if (wrong >= 2) {
      ui.con.beep();
      show_message(ui, "Solution : " + c.word);
      continue;
    }
    ++wrong;
    show_message(ui, mixed_letters::explanation(y, c.caps));
  }
}

}  // namespace

void recoller(ExerciseState& st) {
  Ui& ui = st.ui;
  st.mark = 0;
  int lines = 2;
  std::string l1 = "L'ordinateur va mélanger les lettres"_cp;
  std::string l2 = "d'un mot du texte.";
  std::string l3;
  summary_box(ui, lines, l1, l2, l3);

  Game g;
  g.candidates = mixed_letters::candidate_list(st.paragraphs);
  if (g.candidates.size() < mixed_letters::kFewestCandidates) too_short_notice(st, TooShort::text);
  g.turns = mixed_letters::turns_for(g.candidates.size());
  title_frame(ui);
  shadow_box(ui, kLetterBoxRow, kBoxCol, kBoxWidth, 9, ui.pal.red);

  for (int t = 1; t <= g.turns; ++t) play_turn(ui, g, t);
  st.mark = mixed_letters::mark_of(g.points, g.helps, g.turns);
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

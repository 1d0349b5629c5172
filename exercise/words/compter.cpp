// "Compter": a word of the text is shown, then a list of the text's words in
// which it has been planted several times; the pupil counts its occurrences
// against a timer and types the number. Five turns; the mark starts at 10 and
// loses 2 for a wrong count, 1 for a right count given too slowly.
#include "exercise/words/compter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace word_count {
namespace {

constexpr std::size_t kShortest = 3, kLongest = 11;
constexpr int kDistinctFrom = 10;  // from this many candidates the five picks differ
constexpr int kBlockRows = 13, kBlockStep = 15, kFirstEntryRow = 6;
constexpr int kFewWords = 39;  // W below this gives the shorter time
constexpr int kShortTime_s = 15, kLongTime_s = 20;

}  // namespace

Candidates candidate_list(const std::vector<std::string>& paragraphs) {
  Candidates c;
  for (const std::string& p : paragraphs) {
    std::vector<std::string> words = split_words(p);
    c.last_paragraph_words = static_cast<int>(words.size());
    for (std::string& w : words) {
      strip_punctuation(w);
      if (w.size() < kShortest || w.size() > kLongest) continue;
      c.words.push_back(std::move(w));
      if (c.words.size() == static_cast<std::size_t>(kMaxCandidates)) return c;
    }
  }
  return c;
}

int pick_entry(int count, const std::vector<int>& earlier, Random& rnd) {
  // With eight candidates or more (fewer are refused) an allowed one always
  // exists, so the draws end.
  for (;;) {
    const int i = rnd.pick(count);
    if (count < kDistinctFrom) {
      if (earlier.empty() || i != earlier.back()) return i;
    } else if (std::find(earlier.begin(), earlier.end(), i) == earlier.end()) {
      return i;
    }
  }
}

int planted_length(Random& rnd) {
  return rnd.pick(static_cast<int>(kLongest - kShortest + 1)) + static_cast<int>(kShortest) - 1;
}

int plant_target(std::vector<std::string>& list, const std::string& target, int length) {
  for (std::string& entry : list) {
    if (static_cast<int>(entry.size()) == length) entry = target;
  }
  return static_cast<int>(std::count(list.begin(), list.end(), target));
}

TurnDraw draw_turn(const std::vector<std::string>& candidates, const std::vector<int>& earlier,
                   Random& rnd) {
  TurnDraw d;
  d.list = candidates;
  d.pick = pick_entry(static_cast<int>(candidates.size()), earlier, rnd);
  const std::string target = d.list[static_cast<std::size_t>(d.pick - 1)];
  d.length = planted_length(rnd);
  d.count = plant_target(d.list, target, d.length);
  return d;
}

ListColumns list_columns(int count) {
  if (count <= 13) return {35, 15};
  if (count <= 26) return {30, 28};
  if (count <= 39) return {20, 43};
  return {15, 58};
}

int entry_row(int j) {
  return kFirstEntryRow + (j - 1) % kBlockRows;
}

int entry_col(const ListColumns& c, int j) {
  return c.x + kBlockStep * ((j - 1) / kBlockRows);
}

int time_allowed_s(int last_paragraph_words) {
  return last_paragraph_words < kFewWords ? kShortTime_s : kLongTime_s;
}

}  // namespace word_count

namespace {

using word_count::TurnDraw;

constexpr int kFewestCandidates = 8;
constexpr int kCountingLimit_s = 30;
constexpr int kAnswerDigits = 2;
constexpr int kMessageRow = 23;
constexpr int kListBoxRow = 5, kListBoxHeight = 14;

// Blanks `cols` columns of rows first..last on blue.
void clear_rows(Ui& ui, int first, int last, int cols = 80) {
  ui.con.color(ui.pal.white, ui.pal.blue);
  blank_rows(ui, first, last, 1, cols);
}

void tell_what_comes(Ui& ui) {
  int lines = 3;
  std::string l1 = "Un mot va être affiché."_cp;
  std::string l2 = "Dans une liste, tu devras compter";
  std::string l3 = "le nombre de fois qu'il sera apparu.";
  summary_box(ui, lines, l1, l2, l3);
}

// The target in a red box while the pupil memorises it, then kept on row 4.
void show_the_word(Ui& ui, const std::string& target, int turn) {
  Console& con = ui.con;
  mouse_hide(con);
  clear_rows(ui, 3, 20);
  clear_row23(ui);
  corner_counter(ui, word_count::kTurns, turn);
  const int length = static_cast<int>(target.size());
  shadow_box(ui, 10, centred_column(target.size()) - 2, length + 2, 4, ui.pal.red);
  con.color(-1, ui.pal.red);
  centred_message(ui, 12, ui.pal.white, target);
  con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, "Mémorise le mot"_cp);
  timed_wait(ui, 1.5);
  clear_rows(ui, 3, 20);
  con.color(-1, ui.pal.green);
  centred_message(ui, 4, ui.pal.white, " " + target + " ");
}

// The list in its grey box; with `target`, the entries equal to it stand out.
void show_the_list(Ui& ui, const std::vector<std::string>& list, const std::string* target) {
  Console& con = ui.con;
  const auto columns = word_count::list_columns(static_cast<int>(list.size()));
  shadow_box(ui, kListBoxRow, columns.x - 3, columns.width, kListBoxHeight, ui.pal.grey);
  con.show_cursor(false);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const int j = static_cast<int>(i) + 1;
    if (target && list[i] == *target) {
      con.color(ui.pal.yellow, ui.pal.red);
    } else {
      con.color(ui.pal.black, ui.pal.grey);
    }
    con.locate(word_count::entry_row(j), word_count::entry_col(columns, j));
    con.print(list[i]);
  }
}

// The seconds the pupil takes to count, up to 30.
double count_against_the_timer(Ui& ui) {
  clear_row23(ui);
  centred_message(ui, kMessageRow, ui.pal.grey, "Compte puis tape  " + enter_symbol());
  ui.con.color(-1, ui.pal.blue);
  return reading_timer(ui, 4, 78, kCountingLimit_s);
}

// The count typed in a small red box, with the lock keys on for the digits.
int type_the_count(Ui& ui) {
  Console& con = ui.con;
  clear_rows(ui, 5, 5, 72);
  clear_rows(ui, 6, 20);
  clear_row23(ui);
  centred_message(ui, kMessageRow, ui.pal.grey, "Tape ta réponse"_cp);
  shadow_box(ui, 10, 38, 4, 4, ui.pal.red);
  con.color(ui.pal.white, ui.pal.red);
  con.locate(12, 40);
  con.print(" ");
  con.locate(12, 40);
  con.set_locks(true, true);
  return std::stoi(typed_entry(ui, ui.pal.white, ui.pal.red, kAnswerDigits, '0', '9'));
}

void show_the_corrected_list(Ui& ui, const TurnDraw& d, const std::string& target) {
  clear_rows(ui, 6, 20);
  clear_row23(ui);
  show_the_list(ui, d.list, &target);
  ui.con.color(-1, ui.pal.black);
}

// The verdict on row 23; returns the points lost.
int judge_the_count(Ui& ui, int answer, double elapsed_s, int allowed_s, const TurnDraw& d,
                    const std::string& target) {
  if (answer == d.count && elapsed_s > allowed_s) {
    centred_message(ui, kMessageRow, ui.pal.yellow, "Exact mais trop lent !");
    key_or_click_wait(ui);
    return 1;
  }
  if (answer == d.count) {
    exact_flash_row23(ui);
    ui.con.color(ui.pal.black, ui.pal.black);
    centred_message(ui, kMessageRow, ui.pal.grey, enter_symbol());
    key_or_click_wait(ui);
    return 0;
  }
  centred_message(ui, kMessageRow, ui.pal.light_red,
                  "Il y avait" + basic_number(d.count) + " fois « "_cp + target + " »."_cp);
  key_or_click_wait(ui);
  return 2;
}

}  // namespace

void compter(ExerciseState& st) {
  Ui& ui = st.ui;
  tell_what_comes(ui);
  const std::size_t count =
      std::min(st.paragraphs.size(), static_cast<std::size_t>(std::max(st.paragraph_count, 0)));
  const word_count::Candidates candidates = word_count::candidate_list(std::vector<std::string>(
      st.paragraphs.begin(), st.paragraphs.begin() + static_cast<long>(count)));
  if (candidates.words.size() < static_cast<std::size_t>(kFewestCandidates))
    too_short_notice(st, TooShort::text);
  title_frame(ui);
  const int allowed_s = word_count::time_allowed_s(candidates.last_paragraph_words);

  int mark = 10;
  std::vector<int> picks;
  for (int turn = 1; turn <= word_count::kTurns; ++turn) {
    const TurnDraw d = word_count::draw_turn(candidates.words, picks, ui.rnd);
    picks.push_back(d.pick);
    const std::string target = candidates.words[static_cast<std::size_t>(d.pick - 1)];
    show_the_word(ui, target, turn);
    show_the_list(ui, d.list, nullptr);
    const double elapsed_s = count_against_the_timer(ui);
    const int answer = type_the_count(ui);
    show_the_corrected_list(ui, d, target);
    mark -= judge_the_count(ui, answer, elapsed_s, allowed_s, d, target);
  }
  st.mark = std::max(mark, 0);
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

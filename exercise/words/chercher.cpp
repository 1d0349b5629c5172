// "Chercher": a word of the text is flashed in the middle of the screen, then
// the pupil finds it in a list of the text's words within 20 seconds. Five
// turns; 2 points for a word found at the first attempt, 1 point off for each
// late answer.
#include "exercise/words/chercher.h"

#include <algorithm>
#include <cmath>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace word_search {
namespace {

constexpr std::size_t kTooLong = 21;
constexpr std::size_t kShort = 3;
constexpr int kDistinctFrom = 10;  // from this many candidates the five picks differ
constexpr int kLongEnough = 10;    // short words avoided beyond this many longer ones
constexpr int kMaxDraws = 1000;    // a pick never loops: see pick_one
constexpr int kListTop = 7;

}  // namespace

std::vector<std::string> candidate_list(const std::vector<std::string>& paragraphs) {
  return stripped_candidates(paragraphs, kTooLong, static_cast<std::size_t>(kMaxCandidates));
}

namespace {

// Draws until the rule allows the candidate. Under the turn rules an allowed
// candidate always exists (ten or more entries for five different picks; short
// words are refused only when more than ten longer ones exist), so the draws
// end; they are bounded all the same, and then the first allowed entry after
// the last draw is taken.
template <typename Allowed>
int pick_one(int n, Random& rnd, Allowed allowed) {
  int i = 1;
  for (int draw = 0; draw < kMaxDraws; ++draw) {
    i = rnd.pick(n);
    if (allowed(i)) return i;
  }
  for (int step = 1; step <= n; ++step) {
    const int j = (i - 1 + step) % n + 1;
    if (allowed(j)) return j;
  }
  return i;
}

}  // namespace

std::array<int, kTurns> pick_turns(const std::vector<std::string>& candidates, Random& rnd) {
  const int n = static_cast<int>(candidates.size());
  const int short_count =
      static_cast<int>(std::count_if(candidates.begin(), candidates.end(),
                                     [](const std::string& w) { return w.size() < kShort; }));
  const bool avoid_short = n - short_count > kLongEnough;
  std::array<int, kTurns> picks{};
  int previous = 0;
  for (int r = 0; r < kTurns; ++r) {
    auto allowed = [&](int i) {
      if (avoid_short && candidates[static_cast<std::size_t>(i - 1)].size() < kShort) return false;
      if (n >= kDistinctFrom)
        return std::find(picks.begin(), picks.begin() + r, i) == picks.begin() + r;
      return i != previous;
    };
    picks[static_cast<std::size_t>(r)] = pick_one(n, rnd, allowed);
    previous = picks[static_cast<std::size_t>(r)];
  }
  return picks;
}

ListLayout list_layout(const std::vector<std::string>& candidates) {
  ListLayout l;
  l.count = static_cast<int>(candidates.size());
  for (const auto& w : candidates) l.widest = std::max(l.widest, static_cast<int>(w.size()));
  if (l.count <= 12) {
    l.columns = 1;
    l.edges = {33, 0, 0};
  } else if (l.count <= 24) {
    l.columns = 2;
    l.edges = {20, 50, 0};
  } else {
    l.columns = 3;
    l.edges = {5, 33, 61};
  }
  l.rows = (l.count + l.columns - 1) / l.columns;
  return l;
}

int entry_row(const ListLayout& l, int entry) {
  return kListTop + (entry - 1) % l.rows;
}

int entry_col(const ListLayout& l, int entry) {
  return l.edges[static_cast<std::size_t>((entry - 1) / l.rows)];
}

int entry_at(const ListLayout& l, int row, int col) {
  if (row < kListTop || row > kListTop - 1 + l.rows) return 0;
  for (int c = 0; c < l.columns; ++c) {
    const int edge = l.edges[static_cast<std::size_t>(c)];
    if (col < edge || col > edge + l.widest) continue;
    const int entry = c * l.rows + (row - kListTop) + 1;
    return entry <= l.count ? entry : -1;
  }
  return 0;
}

int move_selection(const ListLayout& l, int selected, int scan_code) {
  int s = selected;
  switch (scan_code) {
    case keys::kUp:
      s -= 1;
      break;
    case keys::kDown:
      s += 1;
      break;
    case keys::kLeft:
      if (l.columns > 1) s -= l.rows;
      break;
    case keys::kRight:
      if (l.columns > 1) s += l.rows;
      break;
    default:
      break;
  }
  if (s > l.count) s = 1;
  if (s < 1) s = l.count;
  return s;
}

}  // namespace word_search

namespace {

using word_search::ListLayout;

constexpr int kLateAfter_s = 20;  // an answer after this is late
constexpr int kForcedAt_s = 30;   // the highlighted entry is taken then
constexpr int kMinCandidates = 5;
constexpr int kMaxRetry = 2;

struct Game {
  ExerciseState& st;
  std::vector<std::string> candidates;
  ListLayout layout;
  int mark = 0;
};

struct Answer {
  int entry = 1;
  bool late = false;
};

void clear_work_area(Ui& ui) {
  ui.con.color(ui.pal.white, ui.pal.blue);
  ui.con.view_print(3, 20);
  ui.con.cls();
  ui.con.view_print_reset();
}

// A timed wait that Escape does not cut short silently: it opens the quit prompt.
void wait_or_quit(Ui& ui, double v) {
  ui.con.flush_input();
  const double deadline = ui.con.now_s() + 2 * v;
  auto e = ui.con.wait_event(deadline);
  while (e && right_button_only(*e)) e = ui.con.wait_event(deadline);
  if (!e) return;
  if (e->is_click()) {
    pause_for(ui, 0.2);
  } else if (e->key.code == keys::kEscape && !e->key.extended) {
    quit_prompt(ui, ui.pal.black);
  }
}

void tell_what_comes(ExerciseState& st) {
  int n = 3;
  std::string l1 = "Un mot va être affiché"_cp;
  std::string l2 = "très rapidement."_cp;
  std::string l3 = "Tu devras le retrouver dans une liste."_cp;
  summary_box(st.ui, n, l1, l2, l3);
  title_frame(st.ui);
}

// The word in a red box in the middle of the screen for 2, 4 or 6 seconds.
void flash_the_word(Ui& ui, const std::string& target, int turn, int retry) {
  Console& con = ui.con;
  blank_row23(ui, -1, ui.pal.black);
  clear_work_area(ui);
  corner_counter(ui, word_search::kTurns, turn);
  const int c = centred_column(target.size());
  const int len = static_cast<int>(target.size());
  shadow_box(ui, 10, c - 3, len + 4, 4, ui.pal.red);
  con.color(ui.pal.white, ui.pal.red);
  con.locate(12, c);
  con.print(target);
  con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey, retry == 0 ? "Lis le mot" : "Relis le mot");
  wait_or_quit(ui, retry + 1);
  con.color(-1, ui.pal.black);
  con.locate(23, 78);
  con.print("  ");
  clear_work_area(ui);
}

void draw_entry(Game& g, int entry, bool highlighted) {
  Ui& ui = g.st.ui;
  ui.con.color(ui.pal.black, highlighted ? ui.pal.green : ui.pal.grey);
  ui.con.locate(word_search::entry_row(g.layout, entry), word_search::entry_col(g.layout, entry));
  ui.con.print(g.candidates[static_cast<std::size_t>(entry - 1)]);
}

void draw_the_list(Game& g) {
  Ui& ui = g.st.ui;
  shadow_box(ui, 6, 3, 74, g.layout.rows + 1, ui.pal.grey);
  for (int e = 1; e <= g.layout.count; ++e) draw_entry(g, e, false);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey,
                  g.layout.columns == 1 ? vertical_arrow_legend() : four_arrow_legend());
  draw_entry(g, 1, true);
  shadow_box(ui, 3, 75, 2, 2, ui.pal.red);
  ui.con.color(ui.pal.white, ui.pal.red);
}

void show_seconds(Ui& ui, int elapsed_s) {
  ui.con.color(ui.pal.white, ui.pal.red);
  ui.con.locate(4, elapsed_s < 10 ? 77 : 76);
  ui.con.print(basic_number_bare(elapsed_s));
}

// What a click on the legend of row 23 stands for: a scan code, Enter, or 0.
int legend_key(const ListLayout& l, int col) {
  if (l.columns == 1) {
    if (col >= 44 && col <= 46) return keys::kEnter;
    if (col == 35) return keys::kUp;
    if (col == 37) return keys::kDown;
    return 0;
  }
  if (col >= 46 && col <= 48) return keys::kEnter;
  if (col == 33) return keys::kUp;
  if (col == 35) return keys::kDown;
  if (col == 37) return keys::kLeft;
  if (col == 39) return keys::kRight;
  return 0;
}

// The pupil moves in the list and picks an entry; after 30 seconds the
// highlighted entry is taken. Elapsed time counts from the list's appearance
// on the monotonic clock, so a quit prompt left open does not stop it.
Answer choose_in_the_list(Game& g) {
  Ui& ui = g.st.ui;
  Console& con = ui.con;
  draw_the_list(g);
  con.flush_input();
  SecondCounter seconds = start_counting(con);
  auto elapsed_s = [&] { return elapsed_whole_seconds(con, seconds); };
  auto answer = [&](int entry) { return Answer{entry, elapsed_s() > kLateAfter_s}; };
  int selected = 1;
  auto move_to = [&](int s) {
    draw_entry(g, selected, false);
    selected = s;
    draw_entry(g, selected, true);
  };
  for (;;) {
    const int e_s = std::min(elapsed_s(), kForcedAt_s);
    show_seconds(ui, e_s);
    if (e_s >= kForcedAt_s) return Answer{selected, true};
    con.color(ui.pal.black, ui.pal.grey);
    const auto ev = con.wait_event(next_second_s(seconds));
    if (!ev) continue;
    if (ev->is_click()) {
      if (right_button_only(*ev)) continue;
      const int r = ev->click.row, c = ev->click.col;
      const int hit = word_search::entry_at(g.layout, r, c);
      if (hit < 0) {
        con.beep();
      } else if (hit > 0) {
        const Answer a = answer(hit);
        for (int e = 1; e <= g.layout.count; ++e) draw_entry(g, e, false);
        draw_entry(g, hit, true);
        pause_for(ui, 0.5);
        return a;
      } else if (r == 23) {
        const int k = legend_key(g.layout, c);
        if (k == keys::kEnter) {
          const Answer a = answer(selected);
          pause_for(ui, 0.3);
          return a;
        }
        if (k != 0) {
          pause_for(ui, 0.2);
          move_to(word_search::move_selection(g.layout, selected, k));
        }
      }
      continue;
    }
    const Key k = ev->key;
    if (k.extended) {
      const int s = word_search::move_selection(g.layout, selected, k.code);
      if (s != selected) move_to(s);
    } else if (k.code == keys::kEnter) {
      return answer(selected);
    } else if (k.code == keys::kEscape) {
      quit_prompt(ui, ui.pal.black);
    }
  }
}

void too_slow(Game& g) {
  Ui& ui = g.st.ui;
  g.mark -= 1;
  ui.con.beep();
  centred_message(ui, 23, ui.pal.light_red, "Trop lent !");
  wait_or_quit(ui, 2);
}

// One word: shown, searched for, judged, again until it is found.
void play_turn(Game& g, int turn, int pick) {
  Ui& ui = g.st.ui;
  const std::string& target = g.candidates[static_cast<std::size_t>(pick - 1)];
  int retry = 0;
  for (;;) {
    flash_the_word(ui, target, turn, retry);
    // After an error the word stays in view on row 4 during the search.
    if (retry > 0) word_in_view(ui, 4, target);
    const Answer a = choose_in_the_list(g);
    ui.con.color(ui.pal.red, ui.pal.black);
    clear_row23(ui);
    ui.con.locate(23, 37);
    if (a.late) {
      too_slow(g);
    } else if (to_upper(g.candidates[static_cast<std::size_t>(a.entry - 1)]) == to_upper(target)) {
      exact_flash_at_cursor(ui);
      if (retry == 0) g.mark += 2;
      return;
    } else {
      retry = std::min(retry + 1, kMaxRetry);
      error_flash_at_cursor(ui);
    }
  }
}

}  // namespace

void chercher(ExerciseState& st) {
  tell_what_comes(st);
  st.mark = 0;
  const std::size_t count =
      std::min(st.paragraphs.size(), static_cast<std::size_t>(std::max(st.paragraph_count, 0)));
  const std::vector<std::string> paragraphs(st.paragraphs.begin(),
                                            st.paragraphs.begin() + static_cast<long>(count));
  Game g{st, word_search::candidate_list(paragraphs), {}, 0};
  if (g.candidates.size() < static_cast<std::size_t>(kMinCandidates))
    too_short_notice(st, TooShort::text);
  g.layout = word_search::list_layout(g.candidates);
  const auto picks = word_search::pick_turns(g.candidates, st.ui.rnd);
  for (int turn = 1; turn <= word_search::kTurns; ++turn)
    play_turn(g, turn, picks[static_cast<std::size_t>(turn - 1)]);
  st.mark = std::max(g.mark, 0);
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

// "Repérer": a word of the text is announced, then the words of the text pass
// one by one down a column with the word planted among them, and the pupil
// presses the space bar each time it passes. Two turns at a speed chosen at the
// start; the mark starts at 10 and each turn costs 0 to 3 points.
#include "exercise/words/reperer.h"

#include <algorithm>

#include "common/toolkit.h"
#include "common/words.h"
#include "exercise/activities.h"
#include "exercise/paragraph_choice.h"
#include "exercise/score_recording.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv::exercise {
namespace word_spotting {

namespace {
constexpr std::size_t kTooLong = 13;
constexpr int kDistinctFrom = 5;  // from this many candidates the two picks differ
}  // namespace

std::vector<std::string> candidate_list(const std::vector<std::string>& paragraphs) {
  return stripped_candidates(paragraphs, kTooLong, kMaxCandidates);
}

int pick_target(int candidates, const std::vector<int>& earlier, Random& rnd) {
  int i = rnd.pick(candidates);
  if (candidates < kDistinctFrom) {
    // With one candidate there is no other to draw.
    while (!earlier.empty() && i == earlier.back() && candidates > 1) i = rnd.pick(candidates);
  } else {
    while (std::find(earlier.begin(), earlier.end(), i) != earlier.end()) i = rnd.pick(candidates);
  }
  return i;
}

std::vector<std::string> planted(std::vector<std::string> list, const std::string& target,
                                 std::size_t length) {
  for (std::string& w : list)
    if (w.size() == length) w = target;
  return list;
}

int turn_cost(int errors) {
  if (errors <= 0) return 0;
  if (errors == 1) return 1;
  return errors == 2 ? 2 : 3;
}

}  // namespace word_spotting

namespace {

using word_spotting::kTurns;

constexpr std::size_t kFewestCandidates = 8;
constexpr std::size_t kBlock = 13;  // words passing down the column before a pause
constexpr std::size_t kMaxDots = 26;
constexpr int kFirstWordRow = 6, kCountdownRow = 6;
constexpr int kPresentedBoxCol = 5, kFoundBoxCol = 55, kCounterBoxRow = 11;
constexpr uint16_t kSpace = ' ';

struct Speed {
  const char* name;
  double factor;  // f: every wait of a presentation is a multiple of it
};
constexpr std::array<Speed, 3> kSpeeds = {{{"Lente", 3.5}, {"Moyenne", 2.2}, {"Rapide", 1.4}}};

// One turn's counters.
struct Counts {
  int targets = 0;    // K: entries equal to the target once planted
  int found = 0;      // F
  int wrong = 0;      // B: presses on another word
  int presented = 0;  // P: targets shown so far
};

struct Game {
  ExerciseState& st;
  double f = 0;
  std::vector<std::string> candidates;
  std::string target;
  Counts counts;
};

double choose_speed(Ui& ui) {
  title_frame(ui);
  shadow_box(ui, 7, 25, 30, 2, ui.pal.green);
  ui.con.color(-1, ui.pal.green);
  centred_message(ui, 8, ui.pal.white, "Choix de la vitesse");
  std::vector<std::string> names;
  for (const Speed& s : kSpeeds) names.emplace_back(s.name);
  const int chosen = choice_list(ui, 13, 37, names, ui.pal.red, ListFrame::boxed, 23, 35);
  return kSpeeds[static_cast<std::size_t>(chosen - 1)].factor;
}

void show_instructions(Ui& ui) {
  title_frame(ui);
  shadow_box(ui, 7, 17, 46, 10, ui.pal.brown);
  ui.con.color(-1, ui.pal.brown);
  std::string first_line = "L'ordinateur va t'indiquer un mot.";
  if (!ui.first_name.empty()) {
    centred_message(ui, 9, ui.pal.white, ui.first_name + ",");
    first_line = to_lower(first_line);
  }
  centred_message(ui, 11, ui.pal.white, first_line);
  centred_message(ui, 13, ui.pal.white, "Lorsque tu verras ce mot s'afficher,");
  centred_message(ui, 15, ui.pal.white, "tu appuieras sur la barre 'espace'.");
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey, "Appuie sur la barre [espace]");
  ui.con.color(ui.pal.white);
}

// Waits for the space bar (a click counts as one); other keys beep. Escape
// leaves the activity by a restart, so that nothing is recorded for an activity
// never played.
void wait_for_space_bar(Ui& ui) {
  Console& con = ui.con;
  con.flush_input();
  for (;;) {
    const Event e = next_event(con);
    if (e.is_click()) {
      pause_for(ui, 0.3);
      return;
    }
    if (e.key.code == kSpace && !e.key.extended) return;
    if (e.key.code == keys::kEscape && !e.key.extended) {
      con.color(-1, ui.pal.black);
      con.cls();
      start_program(ui.pf, ui.self_program);
    }
    con.beep();
  }
}

void memorise_the_target(Ui& ui, const std::string& target) {
  title_frame(ui);
  const int len = static_cast<int>(target.size());
  shadow_box(ui, 10, centred_column(target.size()) - 3, len + 4, 4, ui.pal.red);
  ui.con.color(-1, ui.pal.red);
  centred_message(ui, 12, ui.pal.white, target);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey, "Mémorise le mot"_cp);
  timed_wait(ui, 2);
}

// A green counter box with its label and, once there is one, its count.
void counter_box(Ui& ui, int col, const std::string& label) {
  shadow_box(ui, kCounterBoxRow, col, 20, 2, ui.pal.green);
  ui.con.color(ui.pal.white, ui.pal.green);
  ui.con.locate(kCounterBoxRow + 1, col + 2);
  ui.con.print(label);
  ui.con.color(-1, ui.pal.grey);
}

void draw_the_passing_screen(Ui& ui, const std::string& target, int turn) {
  title_frame(ui);
  corner_counter(ui, kTurns, turn);
  shadow_box(ui, 5, 30, 20, 14, ui.pal.grey);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey, "Tape [espace] quand tu vois « "_cp + target + " »"_cp);
  counter_box(ui, kPresentedBoxCol, "Mot présenté :"_cp);
  counter_box(ui, kFoundBoxCol, "Mot Trouvé :"_cp);
}

void count_down(Ui& ui) {
  ui.con.color(-1, ui.pal.grey);
  for (int n = 3; n >= 0; --n) {
    centred_message(ui, kCountdownRow, ui.pal.black, basic_number_bare(n));
    pause_for(ui, 0.5);
  }
  centred_message(ui, kCountdownRow, ui.pal.black, " ");
}

// The pupil's answer to one presentation: a press of the space bar or not.
// Keys pressed while the dots or the word were shown wait in the buffer and
// are read here; only the first counts.
bool pressed_in_window(Game& g) {
  Ui& ui = g.st.ui;
  Console& con = ui.con;
  const double deadline = con.now_s() + 0.2 * g.f;
  for (;;) {
    auto e = con.wait_event(deadline);
    if (!e) return false;
    if (right_button_only(*e)) continue;
    if (e->is_click()) {
      pause_for(ui, 0.1);
      return true;
    }
    if (e->key.code == keys::kEscape && !e->key.extended) {
      quit_prompt(ui, ui.pal.grey);
      return false;
    }
    return e->key.code == kSpace && !e->key.extended;
  }
}

void found_it(Game& g) {
  Ui& ui = g.st.ui;
  ++g.counts.found;
  const int f = g.counts.found;
  counter_box(ui, kFoundBoxCol,
              (f == 1 ? "Mot Trouvé :"_cp : "Mots Trouvés :"_cp) + basic_number(f));
}

void target_passed(Game& g, bool pressed) {
  Ui& ui = g.st.ui;
  ++g.counts.presented;
  const int p = g.counts.presented;
  counter_box(ui, kPresentedBoxCol,
              (p == 1 ? "Mot présenté :"_cp : "Mots présentés :"_cp) + basic_number(p));
  if (!pressed) ui.con.beep();
}

// One word of the list on its row: dots, then the word, then the reaction
// window, then the word erased.
void present(Game& g, const std::string& w, int row) {
  Ui& ui = g.st.ui;
  Console& con = ui.con;
  con.flush_input();
  con.color(-1, ui.pal.grey);
  centred_message(ui, row, ui.pal.black, std::string(std::min(w.size(), kMaxDots), '.'));
  pause_for(ui, 0.1 * g.f);
  centred_message(ui, row, ui.pal.black, w);
  pause_for(ui, 0.1 * g.f);
  const bool is_target = w == g.target;
  const bool pressed = pressed_in_window(g);
  if (pressed && is_target) {
    found_it(g);
  } else if (pressed) {
    con.beep();
    ++g.counts.wrong;
  }
  con.color(-1, ui.pal.grey);
  centred_message(ui, row, ui.pal.grey, std::string(w.size(), ' '));
  con.flush_input();
  if (is_target) target_passed(g, pressed);
}

// The words pass down the column by blocks of 13, a pause between blocks.
void pass_the_words(Game& g, const std::vector<std::string>& list) {
  for (std::size_t start = 0; start < list.size(); start += kBlock) {
    const std::size_t end = std::min(start + kBlock, list.size());
    for (std::size_t i = start; i < end; ++i)
      present(g, list[i], kFirstWordRow + static_cast<int>(i - start));
    if (end < list.size()) pause_for(g.st.ui, 0.6 * g.f);
  }
}

// The turn's results box; returns the points the turn costs.
int show_turn_results(Ui& ui, const Counts& c) {
  title_frame(ui);
  shadow_box(ui, 5, 30, 20, 14, ui.pal.red);
  Console& con = ui.con;
  con.color(ui.pal.light_green, ui.pal.red);
  con.locate(8, 35);
  con.print("RESULTATS");
  con.color(ui.pal.white);
  con.locate(11, 35);
  con.print("Mots    :" + basic_number(c.targets));
  con.locate(13, 35);
  con.print("Trouvés :"_cp + basic_number(c.found));
  const int e = (c.targets - c.found) + c.wrong;
  con.locate(15, 35);
  if (e == 0) {
    con.color(ui.pal.yellow);
    con.print("Exact");
  } else {
    con.color(ui.pal.black);
    con.print(e == 1 ? std::string("Erreur  : 1") : "Erreurs :" + basic_number(e));
  }
  enter_prompt(ui, ui.pal.black, PromptEscape::quit_prompt);
  return word_spotting::turn_cost(e);
}

void play_turn(Game& g, int turn, std::vector<int>& picks) {
  Ui& ui = g.st.ui;
  g.counts = {};
  picks.push_back(word_spotting::pick_target(static_cast<int>(g.candidates.size()), picks, ui.rnd));
  g.target = g.candidates[static_cast<std::size_t>(picks.back() - 1)];
  const auto length = static_cast<std::size_t>(ui.rnd.pick(9) + 1);
  memorise_the_target(ui, g.target);
  draw_the_passing_screen(ui, g.target, turn);
  const std::vector<std::string> list = word_spotting::planted(g.candidates, g.target, length);
  g.counts.targets = static_cast<int>(std::count(list.begin(), list.end(), g.target));
  count_down(ui);
  pass_the_words(g, list);
  g.st.mark -= show_turn_results(ui, g.counts);
}

}  // namespace

void reperer(ExerciseState& st) {
  Ui& ui = st.ui;
  Game g{st, choose_speed(ui), {}, {}, {}};
  show_instructions(ui);
  wait_for_space_bar(ui);
  ui.con.cls();
  const std::size_t count =
      std::min(st.paragraphs.size(), static_cast<std::size_t>(std::max(st.paragraph_count, 0)));
  g.candidates = word_spotting::candidate_list(
      {st.paragraphs.begin(), st.paragraphs.begin() + static_cast<long>(count)});
  if (g.candidates.size() < kFewestCandidates) too_short_notice(st, TooShort::text);
  st.mark = 10;
  std::vector<int> picks;  // each turn draws its target, then its planted length
  for (int turn = 1; turn <= kTurns; ++turn) play_turn(g, turn, picks);
  st.mark = std::max(st.mark, 0);
  results_screen(st, st.mark);
}

}  // namespace lv::exercise

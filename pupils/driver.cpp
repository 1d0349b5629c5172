// The pupil program: start-up, the name-choice screen and the launch sequence
// that leads to the exercise program.
#include <string>
#include <vector>

#include "common/handoff.h"
#include "common/program_run.h"
#include "common/results_table.h"
#include "common/text_library.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "pupils/program.h"
#include "pupils/pupil_list.h"
#include "pupils/pupils.h"
#include "pupils/text_list.h"
#include "pupils/upgrade.h"
#include "pupils/utilities.h"

namespace lv::pupils {
namespace {

constexpr int kBracketedUpTo = 26;  // larger classes get the short entries
constexpr std::size_t kBracketedWidth = 23;
constexpr std::size_t kShortWidth = 16;

// The exercise counter right-aligned in three characters.
std::string counter_text(int counter) {
  std::string s = std::to_string(counter);
  if (s.size() < 3) s.insert(0, 3 - s.size(), ' ');
  return s;
}

// Reads the hand-off file and the roster; sends an empty class to the
// add-a-pupil screen.
void start_up(PupilProgram& prog) {
  Ui& ui = prog.ui;
  // Surnames are typed in capitals on this program's screens.
  ui.con.set_locks(true, false);
  prog.handoff = read_handoff(ui.pf);
  prog.handoff.pupil = 0;  // until a name is chosen
  ui.colour_flag = 1;
  prog.class_name = class_name_of(prog.handoff.roster_name);
  finish_text_move(ui.pf, prog.class_name);  // a deletion of a text cut short by a crash

  ui.con.color(-1, ui.pal.blue);
  ui.con.border(ui.pal.black);
  ui.con.cls();
  ui.con.show_cursor(false);

  const Roster roster = open_roster_checked(prog);
  if (roster.count == 0) {
    ui.con.color(-1, ui.pal.blue);
    add_pupil_screen(prog);
    start_program(ui.pf, programs::kPupils);  // the screen ends by restarting; never comes back
  }
  load_pupil_table(prog, roster);
}

// The name list; returns when a name is chosen (its record number is then the
// current pupil number).
void choose_name(PupilProgram& prog) {
  Ui& ui = prog.ui;
  const Palette& p = ui.pal;
  title_frame(ui, "choix du nom" + std::string(10, ' ') + "LIVRALO - " + prog.class_name);
  ui.con.color(-1, p.green);
  centred_message(ui, 21, p.black, "Tape [*] si ton nom n'apparait pas.");
  std::vector<std::string> entries;
  const int n = static_cast<int>(prog.order.size());
  for (int r : prog.order) entries.push_back(name_choice_entry(prog.pupils[r - 1], n));
  ui.con.color(-1, p.red);
  const int result = pick_pupil(ui, entries, StarKey::picks, ColumnSet::name_choice);
  ui.con.color(-1, p.black);
  if (result == 0) {
    ui.con.cls();
    start_program(ui.pf, programs::kLauncher);
  }
  if (result == kPickStar) {
    pupil_utilities(prog);
    start_program(ui.pf, programs::kPupils);  // the utilities end by restarting; never come back
  }
  prog.handoff.pupil = prog.order[static_cast<std::size_t>(result - 1)];
}

void run_pupil_program(Ui& ui) {
  PupilProgram prog{ui, {}, {}, {}, {}};
  start_up(prog);
  choose_name(prog);
  launch_sequence(prog);
}

}  // namespace

std::vector<int> sort_by_surname(const std::vector<Pupil>& pupils) {
  const int n = static_cast<int>(pupils.size());
  // order[1..n] as in the program's arrays; order[0] unused.
  std::vector<int> order(static_cast<std::size_t>(n) + 1);
  for (int r = 1; r <= n; ++r) order[r] = r;
  const auto surname = [&](int at) -> const std::string& { return pupils[order[at] - 1].surname; };
  for (int g = n / 2; g > 0; g /= 2) {
    for (int i = 1; i <= n - g; ++i) {
      for (int j = i; j >= 1 && surname(j) > surname(j + g); j -= g)
        std::swap(order[j], order[j + g]);
    }
  }
  order.erase(order.begin());
  return order;
}

void load_pupil_table(PupilProgram& prog, const Roster& roster) {
  prog.pupils = load_pupils(roster);
  prog.order = sort_by_surname(prog.pupils);
}

std::string name_choice_entry(const Pupil& pupil, int class_size) {
  const bool bracketed = class_size <= kBracketedUpTo;
  const std::size_t limit = bracketed ? kBracketedWidth : kShortWidth;
  const std::string n = counter_text(pupil.counter);
  const std::string prefix = bracketed ? "[" + n + "] " : n + " ";
  const std::string& surname = pupil.surname;
  const std::string& first = pupil.first_name;
  std::string entry = prefix + surname + " " + first;
  // First the first name down to its initial, then the surname.
  for (std::size_t k = first.size(); entry.size() > limit && k >= 1; --k)
    entry = prefix + surname + " " + first.substr(0, k) + ".";
  for (std::size_t k = surname.size(); entry.size() > limit && k >= 1; --k)
    entry = prefix + surname.substr(0, k) + ". " + first.substr(0, 1) + ".";
  if (entry.size() < limit) entry.resize(limit, ' ');
  return entry;
}

void launch_sequence(PupilProgram& prog) {
  Ui& ui = prog.ui;
  const int r = prog.handoff.pupil;
  if (r >= 1 && r <= static_cast<int>(prog.pupils.size()) && prog.pupils[r - 1].counter != 0)
    results_table(ui, prog.handoff.roster_name, r, ResultsVariant::pupils);
  text_choice(prog);
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  start_program(ui.pf, programs::kExercise);
}

void eleve_lv_main(Platform& pf) {
  run_program(pf, pupil_screen_style(), programs::kPupils, run_pupil_program);
}

}  // namespace lv::pupils

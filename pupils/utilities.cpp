// The teacher's side of the pupil program: the utilities menu behind the teacher
// password, and the flows that add, rename and delete pupils and reset the class.
// Every flow ends by restarting the pupil program, which rebuilds the name list
// from the file.
#include "pupils/utilities.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/history.h"
#include "common/roster.h"
#include "common/teacher_password.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "pupils/export_import.h"
#include "pupils/name_entry.h"
#include "pupils/pupil_list.h"
#include "pupils/upgrade.h"

namespace lv::pupils {
namespace {

constexpr int kListLegendRow = 23;
constexpr int kListLegendCol = 35;

// The result is the item's position from 1, or 0 for Escape. Callers with a two-item list test
// only for 1, so Escape counts there as the second item.
int red_choice(Ui& ui, int row, int col, const std::vector<std::string>& items) {
  return choice_list(ui, row, col, items, ui.pal.red, ListFrame::boxed, kListLegendRow,
                     kListLegendCol);
}

// Sets black first so that the screen is cleared to black. Because this and the flows ending here
// are [[noreturn]], their callers need no return or break after them.
[[noreturn]] void restart(PupilProgram& pp) {
  pp.ui.con.color(-1, pp.ui.pal.black);
  pp.ui.con.cls();
  start_program(pp.ui.pf, programs::kPupils);
}

std::string plural(int n, const std::string& word) {
  return n > 1 ? word + "s" : word;
}

// --- Add ---

[[noreturn]] void class_full_notice(PupilProgram& pp) {
  // Reached from add_pupils in two cases: the count just read is already at the limit, or
  // add_pupil finds the class full at the moment of writing. The 39 in the message is plain text
  // and does not follow kMaxPupils.
  Ui& ui = pp.ui;
  ui.con.beep();
  ui.con.show_cursor(false);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.white, "La classe est limitée à 39 élèves"_cp);
  key_wait(ui);
  restart(pp);
}

// Draws both boxes and leaves the background red, the colour of the lower one, for name_entry,
// which runs next.
void draw_add_heading(PupilProgram& pp, int n) {
  Ui& ui = pp.ui;
  title_frame(ui, "ajouter");
  shadow_box(ui, 4, 20, 40, 2, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  // The word given to plural brings its own leading blank: 1 gives "1 élève" and 3 gives "3
  // élèves".
  const std::string line =
      n == 0 ? "La classe " + pp.class_name + " est vide"
             : std::to_string(n) + plural(n, " élève"_cp) + " dans la classe " + pp.class_name;
  centred_message(ui, 5, ui.pal.black, line);
  shadow_box(ui, 7, 20, 40, 11, ui.pal.red);
  ui.con.color(-1, ui.pal.red);
}

// One round per name. heading_only_first is true when the caller has just cleared the screen, and
// spares only the first round's clearing; a round repeated after a duplicate clears again.
[[noreturn]] void add_pupils(PupilProgram& pp, bool heading_only_first) {
  Ui& ui = pp.ui;
  bool skip_clear = heading_only_first;
  for (;;) {
    if (!skip_clear) {
      ui.con.color(-1, ui.pal.blue);
      ui.con.cls();
    }
    skip_clear = false;
    // Read afresh each round, so that the heading and the duplicate check include the pupil added
    // in the round before.
    const Roster roster = read_roster(ui.pf, pp.handoff.roster_name);
    const std::vector<Pupil> pupils = load_pupils(roster);
    const int n = roster.count;
    draw_add_heading(pp, n);
    if (n >= kMaxPupils) class_full_notice(pp);
    const auto name = name_entry(ui, NameEntryMode::add, {}, n == 0);
    // Giving up leads to the launcher, not to restart: with an empty class the pupil program opens
    // this same screen at once.
    if (!name) {
      ui.con.cls();
      start_program(ui.pf, programs::kLauncher);
    }
    if (is_duplicate(ui, *name, pupils)) continue;
    // Checked again under the lock: another computer may have added the pupil meanwhile.
    const AddPupil added =
        add_pupil(ui.pf, pp.handoff.roster_name, name->surname, name->first_name);
    if (added == AddPupil::class_full) class_full_notice(pp);
    if (added == AddPupil::names_taken) {
      duplicate_notice(ui);
      continue;
    }
    title_frame(ui, "AJOUTER");
    if (red_choice(ui, 11, 28, {"Introduire un autre élève"_cp, "Fin"}) != 1) restart(pp);
  }
}

// --- Pupil choice, rename, delete ---

// The pupil to rename or delete, by record number.
int choose_pupil(PupilProgram& pp, const std::string& action) {
  Ui& ui = pp.ui;
  title_frame(ui, action + " un nom dans la classe " + pp.class_name);
  load_pupil_table(pp, open_roster_checked(pp));
  // add_pupils does not return, so the list below has at least one entry.
  if (pp.pupils.empty()) {
    ui.con.color(-1, ui.pal.blue);
    add_pupils(pp, false);
  }
  std::vector<std::string> entries;
  // pp.order holds record numbers, counted from 1, in the order of display. The entries follow it,
  // so a position in the list can be turned back into a record number.
  for (int r : pp.order) {
    const Pupil& p = pp.pupils[static_cast<std::size_t>(r - 1)];
    entries.push_back(p.surname + " " + p.first_name.substr(0, 1));
  }
  // The star key has to be ignored here: its result, 42, would be taken below for a position in
  // pp.order.
  const int pos = pick_pupil(ui, entries, StarKey::ignored, ColumnSet::utilities);
  ui.con.color(-1, ui.pal.black);
  if (pos == 0) restart(pp);
  // With pp.order = {3, 1, 2}, picking the first entry gives record 3.
  return pp.order[static_cast<std::size_t>(pos - 1)];
}

// record must lie in 1..pp.pupils.size(), as the numbers from choose_pupil do. The reference
// points into pp.pupils, so code that needs the pupil for longer takes a copy.
const Pupil& pupil_at(const PupilProgram& pp, int record) {
  return pp.pupils[static_cast<std::size_t>(record - 1)];
}

// Applies a change to record r only while it still holds the pupil chosen: another
// computer may have deleted or imported pupils since the list was read. The
// error screen then names the missing pupil, and Enter shows the class afresh.
// The change writes nothing when it returns false; so does change_chosen_pupil.
// The class's history is told of the rename (when the names changed) or the removal.
bool change_chosen_pupil(PupilProgram& pp, int record, HistoryEvent event,
                         const std::function<bool(Roster&)>& change) {
  const Pupil chosen = pupil_at(pp, record);
  // Filled by the first callback and read by the second. It stays empty when a rename leaves both
  // names as they were, and then no history line is added.
  std::optional<HistoryLine> note;
  return update_roster_if(
      pp.ui.pf, pp.handoff.roster_name,
      [&](Roster& r) {
        const PupilRecord& now = r.records[static_cast<std::size_t>(record - 1)];
        // The count catches a class that has shrunk, the names a record that now holds someone
        // else. Throwing, instead of returning false, keeps this case apart from a change that was
        // refused.
        if (record > r.count || now.surname != chosen.surname ||
            now.first_name != chosen.first_name)
          throw RunError(err::kBadRecordNumber,
                         "the chosen pupil is no longer at record " + std::to_string(record));
        // A copy, because change works on the same record: after a deletion, `now` would show the
        // next pupil, moved into the freed place.
        const PupilRecord before = now;
        if (!change(r)) return false;
        const PupilRecord& after = r.records[static_cast<std::size_t>(record - 1)];
        if (event == HistoryEvent::removal)
          note = history_removal(before);
        else if (after.surname != before.surname || after.first_name != before.first_name)
          note = history_rename(before, after);
        return true;
      },
      [&](const std::filesystem::path& roster_file) {
        if (note) append_history(roster_file, *note, pp.ui.pf.sys);
      });
}

[[noreturn]] void rename_pupils(PupilProgram& pp) {
  Ui& ui = pp.ui;
  for (;;) {
    const int r = choose_pupil(pp, "MODIFIER");
    title_frame(ui, "MODIFIER");
    shadow_box(ui, 7, 20, 40, 11, ui.pal.red);
    // Kept as a copy for the comparison below, which decides whether the names were changed.
    const Pupil stored = pupil_at(pp, r);
    auto name = name_entry(ui, NameEntryMode::edit, {stored.surname, stored.first_name}, false);
    // Trailing blanks are not kept in the record: "DUPONT " is DUPONT.
    name->surname = trim_right(name->surname);
    name->first_name = trim_right(name->first_name);
    // Unchanged names would match the pupil's own entry, so both duplicate checks run only after a
    // real change. The names must be trimmed before this: an added blank alone would otherwise
    // count as a change.
    const bool changed = name->surname != stored.surname || name->first_name != stored.first_name;
    if (changed && is_duplicate(ui, *name, pp.pupils)) continue;
    // Checked again under the lock: another computer may have added that name meanwhile.
    const bool renamed = change_chosen_pupil(pp, r, HistoryEvent::rename, [&](Roster& roster) {
      if (changed && names_taken(roster, name->surname, name->first_name, r)) return false;
      PupilRecord& rec = roster.records[static_cast<std::size_t>(r - 1)];
      // The record takes at most 15 characters of each name.
      rec.surname = name->surname.substr(0, 15);
      rec.first_name = name->first_name.substr(0, 15);
      return true;
    });
    // The change returns false only for names already taken; a pupil who is no longer there raises
    // an error instead.
    if (!renamed) {
      duplicate_notice(ui);
      continue;
    }
    title_frame(ui, "modifier");
    if (red_choice(ui, 11, 28, {"Modifier un autre élève"_cp, "Fin"}) != 1) restart(pp);
  }
}

// "Effacer NAME - n exo. [O]ui ou [N]on ?" on row 23 until O or N.
bool confirm_deletion(PupilProgram& pp, const Pupil& p) {
  Ui& ui = pp.ui;
  Console& con = ui.con;
  blank_row23(ui, ui.pal.grey, ui.pal.black);
  const std::string name = p.surname + " " + p.first_name;
  const auto length = static_cast<double>((name + " -" + basic_number(p.counter) + "exo. ").size());
  // Centres the line by its length. In the default rounding mode nearbyint takes halves to the
  // even number: a length of 23 gives 25.5, rounded to 26, and column 15; a length of 24 gives 26
  // and column 15 too.
  const int col = 41 - static_cast<int>(std::nearbyint((length + 28) / 2));
  for (;;) {
    con.beep();
    con.locate(23, col);
    con.color(ui.pal.grey, ui.pal.black);
    con.print("Effacer ");
    con.color(ui.pal.yellow);
    con.print(name);
    con.color(ui.pal.grey);
    con.print(" -" + basic_number(p.counter) + " exo. ");
    // Escape leaves for a fresh start of the program, while N only goes back to the list of
    // pupils. Any other answer beeps and asks again.
    const int answer = yes_no_prompt(ui);
    if (answer == keys::kEscape) restart(pp);
    if (answer == 'O') return true;
    if (answer == 'N') return false;
  }
}

[[noreturn]] void delete_pupils(PupilProgram& pp) {
  Ui& ui = pp.ui;
  for (;;) {
    const int r = choose_pupil(pp, "EFFACER");
    if (!confirm_deletion(pp, pupil_at(pp, r))) continue;
    ui.con.locate(22, 1);
    ui.con.print(std::string(78, ' '));
    change_chosen_pupil(pp, r, HistoryEvent::removal, [&](Roster& roster) {
      // Moves each later record down one place, in rising order so that none is overwritten before
      // it is copied. With r = 2 and four pupils, record 3 goes to 2 and 4 to 3, then the count
      // becomes 3.
      for (int i = r; i < roster.count; ++i)
        roster.records[static_cast<std::size_t>(i - 1)] =
            roster.records[static_cast<std::size_t>(i)];
      roster.count -= 1;
      return true;
    });
    title_frame(ui, "effacer");
    if (red_choice(ui, 11, 28, {"Effacer un autre élève"_cp, "Fin"}) != 1) restart(pp);
  }
}

// --- Reset ---

void reset_class(PupilProgram& pp) {
  Ui& ui = pp.ui;
  const std::vector<std::string> items = {"Effacer les noms et les notes",
                                          "Effacer seulement les notes", "Fin"};
  title_frame(ui, "remise a zero du fichier");
  const int choice =
      choice_list(ui, 11, 25, items, ui.pal.red, ListFrame::boxed, kListLegendRow, kListLegendCol);
  if (choice == 0 || choice == 3) return;
  title_frame(ui, "remise a zero du fichier");
  ui.con.beep();
  shadow_box(ui, 5, 20, 40, 4, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  // choice is 1 or 2 here, so the confirmation repeats the wording of the item picked.
  centred_message(ui, 7, ui.pal.black, items[static_cast<std::size_t>(choice - 1)]);
  shadow_box(ui, 11, 20, 40, 2, ui.pal.brown);
  ui.con.color(-1, ui.pal.brown);
  centred_message(ui, 12, ui.pal.white, "Vous confirmez ?");
  if (red_choice(ui, 16, 38, {"oui", "non"}) != 1) return;
  if (choice == 1) {
    // Clears the screen before the reset, which is why add_pupils is then told to skip its first
    // clearing. The class has no names left, so adding pupils is the next step.
    ui.con.color(-1, ui.pal.blue);
    ui.con.cls();
    reset_names_and_marks(ui.pf, pp.handoff.roster_name,
                          [&](const std::filesystem::path& roster_file) {
                            append_history(roster_file, history_reset(true), ui.pf.sys);
                          });
    add_pupils(pp, true);
  }
  reset_marks_only(ui.pf, pp.handoff.roster_name, [&](const std::filesystem::path& roster_file) {
    append_history(roster_file, history_reset(false), ui.pf.sys);
  });
  restart(pp);
}

}  // namespace

void add_pupil_screen(PupilProgram& pp) {
  add_pupils(pp, false);
}

void pupil_utilities(PupilProgram& pp) {
  Ui& ui = pp.ui;
  // The order is tied to the numbers tested below: moving an item means changing the tests and the
  // switch.
  static const std::vector<std::string> items = {" Continuer sans préciser le nom"_cp,
                                                 "Ajouter un nom",
                                                 "Modifier un nom",
                                                 "Effacer un nom",
                                                 "Remettre la classe à zéro"_cp,
                                                 "Exporter/Importer un élève"_cp,
                                                 "Fin"};
  for (;;) {
    title_frame(ui, "Utilitaires élèves"_cp);
    const int choice = red_choice(ui, 8, 26, items);
    if (choice == 0) restart(pp);
    if (choice == 1) {
      // 0 stands for no pupil: text_choice, for one, writes a pupil's names only for numbers from
      // 1.
      pp.handoff.pupil = 0;
      launch_sequence(pp);
    }
    if (choice == 7) restart(pp);
    // Asked for choices 2 to 6 only, and again for each one, since no earlier success is
    // remembered. A refusal shows the menu again.
    if (!teacher_password_check(ui)) {
      ui.con.color(-1, ui.pal.black);
      ui.con.cls();
      continue;
    }
    // Cases 2 to 4 need no break because their flows do not return. reset_class can return, and
    // its break leads back to the menu. The default is choice 6.
    switch (choice) {
      case 2:
        add_pupils(pp, false);
      case 3:
        rename_pupils(pp);
      case 4:
        delete_pupils(pp);
      case 5:
        reset_class(pp);
        break;
      default:
        export_and_import(pp);
        restart(pp);
    }
  }
}

}  // namespace lv::pupils

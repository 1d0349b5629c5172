// Pupil export: the teacher picks pupils of the class and the program writes
// them, with their counters and marks, to the export file on drive A:.
//
// The export file is written whole and durably before anything leaves the
// roster; the pupils chosen for removal then go by name, under the roster's
// lock, so that an error while writing loses nobody and a pupil moved by
// another computer meanwhile is never mistaken for another.
#include <algorithm>
#include <string>
#include <vector>

#include "common/export_file.h"
#include "common/roster.h"
#include "common/toolkit.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/drive.h"
#include "platform/errors.h"
#include "pupils/export_import_steps.h"
#include "pupils/pupil_list.h"

namespace lv::pupils::exchange {

namespace {

// One export: the append choice, the selection and the pupils to remove once
// the file is written.
struct ExportRun {
  PupilProgram& pp;
  bool append = false;
  int existing = 0;  // E, the pupils already in the file
  std::vector<PupilRecord> selection;
  std::vector<Name> removals;
};

void capacity_notice(Ui& ui) {
  ui.con.beep();
  ui.con.color(ui.pal.white, ui.pal.black);
  ui.con.locate(23, 2);
  ui.con.print("Maximum : 39 élèves dans le fichier d'exportation."_cp);
  corner_enter_prompt(ui);
}

void class_empty_notice(Ui& ui) {
  ui.con.color(ui.pal.white, ui.pal.black);
  blank_row23(ui, -1, -1);
  ui.con.beep();
  centred_message(ui, 23, ui.pal.light_red, "La classe est vide.");
  key_or_click_wait(ui);
}

// The append question when the stick holds an export file already. False to leave.
bool append_choice(ExportRun& x, const ExportFile& f) {
  Ui& ui = x.pp.ui;
  title_frame(ui, "Exporter un élève"_cp);
  ui.con.beep();
  centred_message(ui, 6, ui.pal.light_green, "Il existe déjà un fichier contenant"_cp);
  centred_message(ui, 7, ui.pal.light_green, " des noms au " + f.class_name + " sur la disquette.");
  const int choice = choice_list(
      ui, 11, 24, {"Ajouter les élèves aux anciens"_cp, "Créer un nouveau fichier"_cp, "Fin"},
      ui.pal.red, ListFrame::boxed, kLegendRow, kLegendCol);
  if (choice != 1 && choice != 2) return false;
  x.append = choice == 1;
  x.existing = x.append ? static_cast<int>(f.pupils.size()) : 0;
  return true;
}

bool already_selected(const ExportRun& x, const PupilRecord& p) {
  return std::any_of(x.selection.begin(), x.selection.end(),
                     [&](const PupilRecord& s) { return name_of(s) == name_of(p); });
}

bool waiting_for_removal(const ExportRun& x, const Pupil& p) {
  return std::find(x.removals.begin(), x.removals.end(), Name{p.surname, p.first_name}) !=
         x.removals.end();
}

// "Effacer NAME de cet ordinateur [O]ui ou [N]on ?" on row 23, centred with the prompt.
bool removal_wanted(Ui& ui, const PupilRecord& p) {
  const std::string text = "Effacer " + shown(name_of(p)) + " de cet ordinateur ";
  const int col =
      41 - static_cast<int>(std::nearbyint((static_cast<double>(text.size()) + 16) / 2));
  return yes_at(ui, col, text);
}

enum class Next { pick_again, ask_another, write, leave };

// One pick in the list: the checks in their order, then the removal question.
Next pick_one(ExportRun& x, const Roster& roster, const std::vector<Pupil>& offered,
              const std::vector<int>& order) {
  Ui& ui = x.pp.ui;
  std::vector<std::string> entries;
  for (int i : order) entries.push_back(offered[static_cast<std::size_t>(i - 1)].surname);
  const int pos = pick_pupil(ui, entries, StarKey::ignored, ColumnSet::utilities);
  ui.con.color(-1, ui.pal.black);
  if (pos == 0) return x.selection.empty() ? Next::leave : Next::ask_another;
  if (static_cast<int>(x.selection.size()) + x.existing >= kMaxPupils) {
    capacity_notice(ui);
    return Next::write;
  }
  const Pupil& chosen =
      offered[static_cast<std::size_t>(order[static_cast<std::size_t>(pos - 1)] - 1)];
  const PupilRecord& p = roster.records[static_cast<std::size_t>(chosen.record - 1)];
  if (p.counter == 0) {
    two_line_notice(ui, shown(name_of(p)) + " n'a pas fait d'exercices.", "Inutile de l'exporter.");
    ui.con.color(ui.pal.white, ui.pal.black);
    blank_row(ui, 22);
    blank_row23(ui, -1, -1);
    return Next::pick_again;
  }
  if (already_selected(x, p)) {
    ui.con.beep();
    ui.con.color(ui.pal.white, ui.pal.black);
    blank_row23(ui, -1, -1);
    centred_message(ui, 23, ui.pal.white, shown(name_of(p)) + " a déjà été choisi(e)."_cp);
    key_or_click_wait(ui);
    return Next::pick_again;
  }
  x.selection.push_back(p);
  if (removal_wanted(ui, p)) {
    x.removals.push_back(name_of(p));
    if (offered.size() == 1) {
      class_empty_notice(ui);
      return Next::write;
    }
  }
  return Next::ask_another;
}

// The count of the selection, then "Exporter un autre élève". True for another.
bool another_pupil(ExportRun& x) {
  Ui& ui = x.pp.ui;
  const int s = static_cast<int>(x.selection.size());
  ui.con.color(-1, ui.pal.blue);
  centred_message(ui, 5, ui.pal.yellow,
                  s == 1 ? "1 élève sélectionné"_cp : basic_number(s) + " élèves sélectionnés"_cp);
  ui.con.color(-1, ui.pal.black);
  blank_row23(ui, -1, -1);
  const bool again = yes_at(ui, 20, "Exporter un autre élève "_cp);
  if (again) blank_row23(ui, -1, -1);
  return again;
}

// The pupils of the class still offered: those not waiting for removal.
std::vector<Pupil> offered_pupils(const ExportRun& x, const Roster& roster) {
  std::vector<Pupil> out;
  for (const Pupil& p : load_pupils(roster))
    if (!waiting_for_removal(x, p)) out.push_back(p);
  return out;
}

// Steps of the choice, until the selection is to be written. False to leave.
bool choose_pupils(ExportRun& x) {
  Ui& ui = x.pp.ui;
  for (;;) {
    title_frame(ui, "Choix de l'élève a exporter - Classe "_cp + x.pp.class_name + " (" +
                        kExportMark + ")");
    const Roster roster = read_roster(ui.pf, x.pp.handoff.roster_name);
    const std::vector<Pupil> offered = offered_pupils(x, roster);
    if (offered.empty()) {
      if (x.selection.empty()) return false;
      class_empty_notice(ui);
      return true;
    }
    const std::vector<int> order = sort_by_surname(offered);
    Next next = Next::pick_again;
    while (next == Next::pick_again) next = pick_one(x, roster, offered, order);
    if (next == Next::leave) return false;
    if (next == Next::write || !another_pupil(x)) return true;
  }
}

// The whole file written beside the old one and renamed over it, built from
// the old file so that its records past the new ones stay.
void write_selection(ExportRun& x) {
  Ui& ui = x.pp.ui;
  const int s = static_cast<int>(x.selection.size());
  ui.con.color(ui.pal.white, ui.pal.black);
  blank_row23(ui, -1, -1);
  centred_message(
      ui, 23, ui.pal.white,
      s == 1 ? "Ecriture de l'élève sélectionné sur la disquette."_cp
             : "Ecriture des" + basic_number(s) + " élèves sélectionnés sur la disquette."_cp);
  pause_for(ui, 1.0);
  {
    const drive::Drive d(ui.pf.drive_a, ui.pf.sys);
    const drive::Drive::Lock lock(d);
    const std::string name = d.find(kExportFileName).value_or(kExportFileName);
    std::string base;
    if (d.find(name)) {
      std::string old = export_bytes(d, name).value_or(std::string());
      const ExportFile now = read_export_file(old);
      if (now.state == ExportFile::State::valid) base = std::move(old);
      // Appending after the pupils counted at the start: the file must still hold them.
      if (x.append && static_cast<int>(now.pupils.size()) != x.existing)
        throw RunError(err::kDiskMedia, "the export file changed on " + ui.pf.drive_a.string());
    } else if (x.append) {
      throw RunError(err::kDiskMedia, "the export file is gone from " + ui.pf.drive_a.string());
    }
    d.write_atomic(
        name, write_export_file(base, x.pp.class_name, x.existing + s, x.existing, x.selection));
  }
  for (const PupilRecord& p : x.selection) writing_pupil(ui, name_of(p));
}

// Removes the exported pupils chosen for removal, found by name under the
// roster's lock; tells which ones are no longer in the class.
void remove_exported(ExportRun& x) {
  if (x.removals.empty()) return;
  Ui& ui = x.pp.ui;
  std::vector<Name> gone;
  update_roster(ui.pf, x.pp.handoff.roster_name, [&](Roster& r) {
    gone.clear();
    for (const Name& n : x.removals) {
      const auto begin = r.records.begin(), end = begin + r.count;
      const auto at =
          std::find_if(begin, end, [&](const PupilRecord& p) { return name_of(p) == n; });
      if (at == end) {
        gone.push_back(n);
        continue;
      }
      std::copy(at + 1, end, at);  // the records after it move down one place
      r.count -= 1;
    }
  });
  for (const Name& n : gone)
    two_line_notice(ui, shown(n) + " n'est plus dans la classe sur cet ordinateur :",
                    "il (elle) n'a pas été effacé(e)."_cp);
}

void export_done(Ui& ui) {
  ui.con.color(ui.pal.grey);
  title_frame(ui, "exporter");
  shadow_box(ui, 8, 20, 40, 8, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  centred_message(ui, 10, ui.pal.black, "Exportation terminée."_cp);
  centred_message(ui, 12, ui.pal.black, "Vous pouvez retirer la disquette");
  centred_message(ui, 13, ui.pal.black, "et importer sur un autre ordinateur");
  centred_message(ui, 14, ui.pal.black,
                  "en utilisant le logiciel " + std::string(kExportMark) + ".");
  corner_enter_prompt(ui);
}

}  // namespace

void export_pupils(PupilProgram& pp, const ExportFile& f) {
  ExportRun x{pp};
  if (f.state == ExportFile::State::valid) {
    if (!append_choice(x, f)) return;
    if (x.append && x.existing >= kMaxPupils) {
      capacity_notice(pp.ui);
      return;
    }
  }
  if (!choose_pupils(x)) return;
  write_selection(x);
  remove_exported(x);
  export_done(pp.ui);
}

}  // namespace lv::pupils::exchange

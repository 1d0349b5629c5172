// Pupil export and import through the export file on drive A:: the teacher
// picks pupils of the class and the program writes them, with their counters
// and marks, to the file; on another computer it adds them to a class or
// replaces a pupil of the same name.
//
// The export file is written whole and durably before anything leaves the
// roster; the pupils chosen for removal then go by name, under the roster's
// lock, so that an error while writing loses nobody and a pupil moved by
// another computer meanwhile is never mistaken for another.
#include "pupils/export_import.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "common/export_file.h"
#include "common/roster.h"
#include "common/toolkit.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/drive.h"
#include "platform/errors.h"
#include "pupils/pupil_list.h"

namespace lv {
namespace {

constexpr int kLegendRow = 23;
constexpr int kLegendCol = 35;

struct Name {
  std::string surname;
  std::string first_name;
  bool operator==(const Name&) const = default;
};

Name name_of(const PupilRecord& p) {
  return {p.surname, p.first_name};
}

std::string shown(const Name& n) {
  return n.surname + " " + n.first_name;
}

// One export: the append choice, the selection and the pupils to remove once
// the file is written.
struct ExportRun {
  PupilProgram& pp;
  bool append = false;
  int existing = 0;  // E, the pupils already in the file
  std::vector<PupilRecord> selection;
  std::vector<Name> removals;
};

// --- Small screen pieces ---

// Rows 22 and 24 blanked in the current colours; row 24 one cell short, so
// that its last cell never makes the screen scroll.
void blank_row(Ui& ui, int row) {
  ui.con.locate(row, 1);
  ui.con.print(std::string(row == 24 ? 79 : 80, ' '));
}

// The Enter symbol in the corner of row 23, then a key or a click.
int corner_enter_prompt(Ui& ui) {
  ui.con.color(ui.pal.grey, ui.pal.black);
  ui.con.locate(23, 77);
  ui.con.print(enter_symbol());
  return key_or_click_wait(ui);
}

// A message over rows 22 and 23, centred in white, until a key or a click.
void two_line_notice(Ui& ui, const std::string& row22, const std::string& row23) {
  ui.con.color(ui.pal.white, ui.pal.black);
  blank_row(ui, 22);
  blank_row23(ui, -1, -1);
  ui.con.beep();
  centred_message(ui, 22, ui.pal.white, row22);
  centred_message(ui, 23, ui.pal.white, row23);
  key_or_click_wait(ui);
}

void writing_pupil(Ui& ui, const Name& n) {
  ui.con.color(ui.pal.white, ui.pal.black);
  blank_row23(ui, -1, -1);
  centred_message(ui, 23, ui.pal.white, "Ecriture de " + shown(n));
  pause_for(ui, 0.7);
}

// A yes/no question on row 23 from `col`: 'O', 'N' or Escape.
int ask_at(Ui& ui, int col, const std::string& question) {
  ui.con.color(ui.pal.white, ui.pal.black);
  ui.con.locate(23, col);
  ui.con.print(question);
  return yes_no_prompt(ui);
}

// The same, asked until the answer is O or N.
bool yes_at(Ui& ui, int col, const std::string& question) {
  for (;;) {
    const int answer = ask_at(ui, col, question);
    if (answer == 'O' || answer == 'N') return answer == 'O';
  }
}

// --- Introduction, direction, disk ---

bool introduction(Ui& ui) {
  const Palette& p = ui.pal;
  title_frame(ui, "Importer/Exporter un élève"_cp);
  shadow_box(ui, 3, 3, 74, 16, p.brown);
  ui.con.show_cursor(false);
  ui.con.color(-1, p.grey);
  centred_message(ui, 5, p.black,
                  " Utilisation dans une salle informatique avec plusieurs ordinateurs. ");
  ui.con.color(-1, p.brown);
  centred_message(ui, 7, p.white,
                  "Ce module permet d'exporter ou d'importer des élèves et leurs notes."_cp);
  centred_message(ui, 9, p.white,
                  "Il suffit d'introduire une disquette formatée dans le lecteur A:"_cp);
  centred_message(ui, 11, p.white, "On exporte en sélectionnant le ou les élèves."_cp);
  centred_message(ui, 13, p.white, "On les efface de ce fichier si on le désire."_cp);
  centred_message(ui, 15, p.white,
                  "Puis on introduit la disquette sur un autre ordinateur et on importe.");
  centred_message(ui, 17, p.white,
                  "(On peut également changer de classe un élève sur un même ordinateur)."_cp);
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey,
                  enter_symbol() + " = suite" + std::string(30, ' ') + "[Echap]=Fin");
  return key_or_click_wait(ui) != keys::kEscape;
}

enum class Direction { none, export_pupils, import_pupils };

Direction direction_choice(Ui& ui) {
  title_frame(ui, "Importer/Exporter un élève"_cp);
  const int choice =
      choice_list(ui, 11, 30, {"Exportation d'un élève"_cp, "Importation d'un élève"_cp, "Fin"},
                  ui.pal.red, ListFrame::boxed, kLegendRow, kLegendCol);
  if (choice == 1) return Direction::export_pupils;
  if (choice == 2) return Direction::import_pupils;
  return Direction::none;
}

bool disk_prompt(Ui& ui, Direction d) {
  title_frame(ui, "Lecteur de disquette");
  shadow_box(ui, 8, 10, 60, 6, ui.pal.brown);
  ui.con.color(-1, ui.pal.brown);
  ui.con.beep();
  centred_message(ui, 10, ui.pal.white,
                  d == Direction::import_pupils
                      ? "Introduisez une disquette avec les élèves à importer"_cp
                      : "Introduisez une disquette formatée"_cp);
  centred_message(ui, 12, ui.pal.white, "dans le lecteur A:");
  return corner_enter_prompt(ui) != keys::kEscape;
}

// The export file's bytes, or nothing when it is larger than any export file
// (then no export file at all: damaged).
std::optional<std::string> export_bytes(const drive::Drive& d, const std::string& name) {
  try {
    return d.read(name, kExportReadLimit);
  } catch (const RunError& e) {
    if (e.code != err::kInputPastEnd) throw;
    return std::nullopt;
  }
}

// The export file as it stands on the drive, read without writing anything:
// a write-protected stick still imports.
ExportFile probe_export_file(Platform& pf) {
  const drive::Drive d(pf.drive_a, pf.sys);
  const auto on_drive = d.find(kExportFileName);
  if (!on_drive) return {};
  const auto bytes = export_bytes(d, *on_drive);
  if (!bytes) return ExportFile{ExportFile::State::damaged, {}, {}};
  return read_export_file(*bytes);
}

// --- Export ---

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

// --- Import ---

void no_valid_file_notice(Ui& ui) {
  ui.con.color(ui.pal.grey, ui.pal.black);
  two_line_notice(ui,
                  "Il n'y a pas de fichier contenant des noms en " + std::string(kExportMark) +
                      " sur la disquette.",
                  "Vous devez exporter à partir d'un autre ordinateur avant d'importer."_cp);
}

void damaged_file_notice(Ui& ui) {
  two_line_notice(ui,
                  "Le fichier " + std::string(kExportFileName) + " de la disquette est abîmé."_cp,
                  "Aucun élève n'a été importé."_cp);
}

void class_full_notice(Ui& ui) {
  ui.con.color(ui.pal.light_red, ui.pal.black);
  ui.con.beep();
  ui.con.locate(23, 1);
  ui.con.print("Importation impossible - Classe limitée à 39 élèves."_cp);
  corner_enter_prompt(ui);
}

// Writes the imported pupil over the class pupil of the same name, or adds it
// when the class has none (found under the lock: another computer may have
// changed the class). False, with nothing written, when it would be a 40th.
bool store_imported(Platform& pf, const std::string& roster_name, const PupilRecord& p) {
  bool stored = true;
  update_roster(pf, roster_name, [&](Roster& r) {
    const auto begin = r.records.begin(), end = begin + r.count;
    const auto at =
        std::find_if(begin, end, [&](const PupilRecord& q) { return name_of(q) == name_of(p); });
    if (at != end) {
      *at = p;
    } else if (r.count < kMaxPupils) {
      r.records[static_cast<std::size_t>(r.count++)] = p;
    } else {
      stored = false;
    }
  });
  return stored;
}

void import_pupils(PupilProgram& pp, const ExportFile& f) {
  Ui& ui = pp.ui;
  std::vector<Pupil> in_file;
  for (const PupilRecord& p : f.pupils)
    in_file.push_back({static_cast<int>(in_file.size()) + 1, p.surname, p.first_name, p.counter});
  const std::vector<int> order = sort_by_surname(in_file);
  std::vector<std::string> entries;
  for (int i : order) entries.push_back(in_file[static_cast<std::size_t>(i - 1)].surname);
  title_frame(ui,
              "Choix de l'élève a importer - Classe "_cp + f.class_name + " (" + kExportMark + ")");
  for (;;) {
    ui.con.color(ui.pal.white, ui.pal.black);
    blank_row23(ui, -1, -1);
    const Roster roster = read_roster(ui.pf, pp.handoff.roster_name);
    if (roster.count >= kMaxPupils) {
      class_full_notice(ui);
      return;
    }
    ui.con.color(ui.pal.grey, ui.pal.black);
    blank_row(ui, 22);
    blank_row23(ui, -1, -1);
    const int pos = pick_pupil(ui, entries, StarKey::ignored, ColumnSet::utilities);
    ui.con.color(-1, ui.pal.black);
    if (pos == 0) return;
    const PupilRecord& p =
        f.pupils[static_cast<std::size_t>(order[static_cast<std::size_t>(pos - 1)] - 1)];
    const std::vector<Pupil> pupils = load_pupils(roster);
    const bool known = std::any_of(pupils.begin(), pupils.end(), [&](const Pupil& q) {
      return q.surname == p.surname && q.first_name == p.first_name;
    });
    if (known) {
      ui.con.color(ui.pal.grey, ui.pal.black);
      blank_row(ui, 22);
      blank_row23(ui, -1, -1);
      ui.con.beep();
      centred_message(ui, 22, ui.pal.grey,
                      shown(name_of(p)) + " est déjà inscrit dans la classe "_cp + f.class_name);
      if (ask_at(ui, 17, "On le remplace par le nouveau  ") == 'O') {
        if (!store_imported(ui.pf, pp.handoff.roster_name, p)) class_full_notice(ui);
        ui.con.color(ui.pal.white, ui.pal.black);
        blank_row(ui, 24);
        writing_pupil(ui, name_of(p));
      }
      continue;
    }
    if (!store_imported(ui.pf, pp.handoff.roster_name, p)) {
      class_full_notice(ui);
      return;
    }
    ui.con.color(ui.pal.white, ui.pal.black);
    blank_row(ui, 22);
    writing_pupil(ui, name_of(p));
    blank_row23(ui, -1, -1);
    if (ask_at(ui, 19, "Importer un autre élève  "_cp) != 'O') return;
    blank_row23(ui, -1, -1);
  }
}

}  // namespace

void export_and_import(PupilProgram& pp) {
  Ui& ui = pp.ui;
  if (!introduction(ui)) return;
  const Direction d = direction_choice(ui);
  if (d == Direction::none) return;
  if (!disk_prompt(ui, d)) return;
  const ExportFile f = probe_export_file(ui.pf);
  if (d == Direction::export_pupils) {
    export_pupils(pp, f);
    return;
  }
  if (f.state == ExportFile::State::damaged) {
    damaged_file_notice(ui);
    return;
  }
  if (f.state == ExportFile::State::none || f.pupils.empty()) {
    no_valid_file_notice(ui);
    return;
  }
  import_pupils(pp, f);
}

}  // namespace lv

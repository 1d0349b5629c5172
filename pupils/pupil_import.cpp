// Pupil import: the pupils of an export file made on another computer, added to
// the class or put over the pupil of the same name.
#include <algorithm>
#include <string>
#include <vector>

#include "common/export_file.h"
#include "common/roster.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "pupils/export_import_steps.h"
#include "pupils/pupil_list.h"

namespace lv::pupils::exchange {

namespace {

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

}  // namespace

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

}  // namespace lv::pupils::exchange

// Pupil export and import through the export file on drive A:: the teacher
// picks pupils of the class and the program writes them, with their counters
// and marks, to the file; on another computer it adds them to a class or
// replaces a pupil of the same name. This file holds the introduction, the
// choice of direction and the disk; pupil_export.cpp and pupil_import.cpp the
// two directions.
#include "pupils/export_import.h"

#include <optional>
#include <string>

#include "common/export_file.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/drive.h"
#include "platform/errors.h"
#include "pupils/export_import_steps.h"

namespace lv::pupils {

namespace exchange {

Name name_of(const PupilRecord& p) {
  return {p.surname, p.first_name};
}

std::string shown(const Name& n) {
  return n.surname + " " + n.first_name;
}

// Blanks a row in the current colours. Row 24 gets 79 spaces and the others 80, so column 80 of
// row 24 is left as it was.
void blank_row(Ui& ui, int row) {
  ui.con.locate(row, 1);
  ui.con.print(std::string(row == 24 ? 79 : 80, ' '));
}

// Gives back the key code, so that a caller can tell Escape from going on, as disk_prompt does.
int corner_enter_prompt(Ui& ui) {
  ui.con.color(ui.pal.grey, ui.pal.black);
  ui.con.locate(23, 77);
  ui.con.print(enter_symbol());
  return key_or_click_wait(ui);
}

// Sets its own colours and clears rows 22 and 23 first, so a longer earlier text leaves nothing
// behind. It returns after one key or click, whichever it is.
void two_line_notice(Ui& ui, const std::string& row22, const std::string& row23) {
  ui.con.color(ui.pal.white, ui.pal.black);
  blank_row(ui, 22);
  blank_row23(ui, -1, -1);
  ui.con.beep();
  centred_message(ui, 22, ui.pal.white, row22);
  centred_message(ui, 23, ui.pal.white, row23);
  key_or_click_wait(ui);
}

// Only announces the pupil: nothing is written to the disk here, and the 0.7 second pause keeps
// the name on screen long enough to be read.
void writing_pupil(Ui& ui, const Name& n) {
  ui.con.color(ui.pal.white, ui.pal.black);
  blank_row23(ui, -1, -1);
  centred_message(ui, 23, ui.pal.white, "Ecriture de " + shown(n));
  pause_for(ui, 0.7);
}

// The answer comes back unchecked and may be neither 'O' nor 'N'; yes_at is the variant that
// insists on one of them.
int ask_at(Ui& ui, int col, const std::string& question) {
  ui.con.color(ui.pal.white, ui.pal.black);
  ui.con.locate(23, col);
  ui.con.print(question);
  return yes_no_prompt(ui);
}

// Any answer other than 'O' or 'N' prints the question again in the same place, so there is no way
// to cancel from here.
bool yes_at(Ui& ui, int col, const std::string& question) {
  for (;;) {
    const int answer = ask_at(ui, col, question);
    if (answer == 'O' || answer == 'N') return answer == 'O';
  }
}
std::optional<std::string> export_bytes(const drive::Drive& d, const std::string& name) {
  try {
    return d.read(name, kExportReadLimit);
  } catch (const RunError& e) {
    // Only this error becomes an empty result, which probe_export_file turns into a damaged file.
    // Other drive errors go on to the caller, so they are not mistaken for bad contents.
    if (e.code != err::kInputPastEnd) throw;
    return std::nullopt;
  }
}

}  // namespace exchange

namespace {

using namespace exchange;

// --- Introduction, direction, disk ---

bool introduction(Ui& ui) {
  const Palette& p = ui.pal;
  // Texts with accented letters carry the _cp suffix; plain ASCII ones do without it.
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
  // Only Escape gives false; another key or a click goes on.
  return key_or_click_wait(ui) != keys::kEscape;
}

// The value none stands for leaving without touching the drive.
enum class Direction { none, export_pupils, import_pupils };

Direction direction_choice(Ui& ui) {
  title_frame(ui, "Importer/Exporter un élève"_cp);
  const int choice =
      choice_list(ui, 11, 30, {"Exportation d'un élève"_cp, "Importation d'un élève"_cp, "Fin"},
                  ui.pal.red, ListFrame::boxed, kLegendRow, kLegendCol);
  // Choices count from 1 in the order of the list above, so reordering its entries means changing
  // these tests. "Fin", the third, falls through to none with any other result.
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

// The export file as it stands on the drive, read without writing anything:
// a write-protected stick still imports.
ExportFile probe_export_file(Platform& pf) {
  const drive::Drive d(pf.drive_a, pf.sys);
  const auto on_drive = d.find(kExportFileName);
  // An absent file is no error: it gives a default ExportFile, with no pupils in it.
  if (!on_drive) return {};
  const auto bytes = export_bytes(d, *on_drive);
  // The damaged state is set by hand because there are no bytes to parse; the pupil list stays
  // empty.
  if (!bytes) return ExportFile{ExportFile::State::damaged, {}, {}};
  return read_export_file(*bytes);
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

}  // namespace

// Each screen can end the exchange, and drive A: is first read after the disk prompt has been
// accepted.
void export_and_import(PupilProgram& pp) {
  Ui& ui = pp.ui;
  if (!introduction(ui)) return;
  const Direction d = direction_choice(ui);
  if (d == Direction::none) return;
  if (!disk_prompt(ui, d)) return;
  const ExportFile f = probe_export_file(ui.pf);
  // Export branches off before the state is tested, so export_pupils is also handed absent and
  // damaged files and has to deal with them.
  if (d == Direction::export_pupils) {
    export_pupils(pp, f);
    return;
  }
  // Tested before the empty list: a file that could not be read has no pupils either, and would
  // otherwise be reported as holding no names.
  if (f.state == ExportFile::State::damaged) {
    damaged_file_notice(ui);
    return;
  }
  if (f.state == ExportFile::State::none || f.pupils.empty()) {
    no_valid_file_notice(ui);
    return;
  }
  // From here the file is not damaged and holds at least one pupil.
  import_pupils(pp, f);
}

}  // namespace lv::pupils

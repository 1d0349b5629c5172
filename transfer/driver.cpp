// The transfer program: the explanation screen, the choice of direction, the
// class lists and the class chooser, then the copy. It ends by starting the
// launcher `menu`, by starting again from the top, or from its error screen.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "common/handoff.h"
#include "common/mouse.h"
#include "common/settings.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "platform/scripted_backend.h"
#include "transfer/program.h"
#include "transfer/transfer.h"

namespace lv {
namespace transfer {
namespace {

enum Direction { kImport = 1, kExport = 2, kEnd = 3 };

[[noreturn]] void start_menu(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  start_program(ui.pf, programs::kLauncher);
}

// The hand-off file's colour flag; its other items are not used here.
int colour_flag(Platform& pf) {
  return read_handoff_unchecked(pf).colour_flag;
}

void start_up(TransferProgram& t) {
  Ui& ui = t.ui;
  std::string path = t.ui.pf.data_dir.string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  t.directory_path = cp850::from_utf8(path);
  // Settings that cannot be read stop the program here, as they stop the others;
  // drive A: is known only once they are read.
  disk_step(ui, [&] {
    const Settings settings = load_settings(ui.pf.data_dir, ui.pf.sys);
    if (ui.pf.drive_a.empty()) ui.pf.drive_a = settings.drive_a;
  });
  int flag = 1;
  disk_step(ui, [&] { flag = colour_flag(ui.pf); });
  ui.colour_flag = flag;
  ui.pal = flag == 1 ? Palette{} : monochrome_palette();
}

void explanation_screen(Ui& ui) {
  const Palette& p = ui.pal;
  title_frame(ui, "TRANSFERT");
  shadow_box(ui, 4, 5, 70, 15, p.brown);
  ui.con.color(-1, p.grey);
  centred_message(ui, 6, p.black,
                  " Utilisation dans une salle informatique avec plusieurs ordinateurs ");
  centred_message(ui, 7, p.black,
                  std::string(13, ' ') + "afin d'éviter de devoir retaper les textes."_cp +
                      std::string(12, ' '));
  ui.con.color(-1, p.brown);
  centred_message(ui, 9, p.white,
                  "Ce module permet d'exporter ou d'importer le fichier des élèves"_cp);
  centred_message(ui, 10, p.white, "et les textes liés à la classe choisie."_cp);
  centred_message(ui, 12, p.white,
                  "Il suffit d'introduire une disquette formatée dans le lecteur A:"_cp);
  centred_message(ui, 14, p.white, "On exporte la classe.");
  centred_message(ui, 16, p.white, "Puis on introduit la disquette sur un autre ordinateur");
  centred_message(ui, 17, p.white, "et on importe.");
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey,
                  enter_symbol() + " = Suite" + std::string(20, ' ') + "[Echap] = Fin");
  const Key k = key_wait(ui);
  if (!k.extended && k.code == keys::kEscape) start_menu(ui);
}

int direction_menu(Ui& ui) {
  title_frame(ui, "TRANSFERT");
  centred_message(ui, 8, ui.pal.light_green, "Votre choix :");
  ui.con.color(ui.pal.grey, ui.pal.black);
  ui.con.locate(23, 35);
  ui.con.print(vertical_arrow_legend());
  const int choice =
      choice_list(ui, 11, 30, {"Importation des textes", "Exportation des textes", "Fin"},
                  ui.pal.red, ListFrame::boxed, 23, 35);
  if (choice == 0 || choice == kEnd) start_menu(ui);
  return choice;
}

// A centred message in light red, then the Enter-key prompt.
void notice(Ui& ui, int row, const std::string& text) {
  centred_message(ui, row, ui.pal.light_red, text);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
}

int chosen_class(Ui& ui, const std::vector<std::string>& names) {
  centred_message(ui, 4, ui.pal.green, "Choisissez votre classe :");
  const int chosen = choose_class(ui, names);
  if (chosen == 0) cancelled_transfer(ui);
  return chosen;
}

void import_a_class(TransferProgram& t, const std::vector<std::string>& disk) {
  Ui& ui = t.ui;
  std::vector<std::string> floppy;
  disk_step(ui, [&] { floppy = floppy_classes(drive::Drive(ui.pf.drive_a, ui.pf.sys)); });
  if (floppy.empty()) {
    notice(ui, 12, "Pas de texte sur la disquette");
    restart(ui);
  }
  const int chosen = chosen_class(ui, floppy);
  title_frame(ui, "TRANSFERT");
  import_class(t, floppy[static_cast<std::size_t>(chosen - 1)], disk);
}

void export_a_class(TransferProgram& t, const std::vector<std::string>& disk) {
  Ui& ui = t.ui;
  const int chosen = chosen_class(ui, disk);
  title_frame(ui, "TRANSFERT");
  ui.con.locate(4, 1);
  export_class(t, disk[static_cast<std::size_t>(chosen - 1)]);
}

void main_loop(TransferProgram& t) {
  Ui& ui = t.ui;
  for (;;) {
    ui.con.set_locks(false, false);
    explanation_screen(ui);
    const int direction = direction_menu(ui);
    title_frame(ui, "TRANSFERT");
    std::vector<std::string> disk;
    disk_step(ui, [&] { disk = disk_classes(ui.pf); });
    if (disk.empty() && direction == kExport) {
      title_frame(ui, "TRANSFERT");
      notice(ui, 11, "Pas de texte à transférer"_cp);
      start_menu(ui);
    }
    title_frame(ui, "TRANSFERT");
    if (direction == kImport)
      import_a_class(t, disk);
    else
      export_a_class(t, disk);
    completion_box(ui);
  }
}

}  // namespace

Palette monochrome_palette() {
  return Palette{0, 0, 15, 7, 7, 7, 15, 15, 15, 15, 15};
}

const std::string& transfer_four_arrow_legend() {
  static const std::string legend =
      std::string{'\x18', ' ', '\x19', ' ', '\x1a', ' ', '\x1b'} + " puis " + enter_symbol();
  return legend;
}

}  // namespace transfer

void copie_lv_main(Platform& pf) {
  Random rnd(run_seed(pf));
  Ui ui{pf, pf.con, rnd};
  ui.style = transfer::screen_style();
  ui.self_program = programs::kTransfer;
  mouse_reset(pf.con);
  mouse_show(pf.con);
  transfer::TransferProgram t{ui, {}};
  try {
    int code = 0;
    std::string file;
    try {
      transfer::start_up(t);
      transfer::main_loop(t);
      return;
    } catch (const RunError& e) {
      code = e.code;
      file = e.path;
    } catch (const ScriptExhausted&) {
      throw;  // a test's script has ended: no fault of the program
    } catch (const std::bad_alloc&) {
      code = err::kOutOfMemory;  // shown as a system error, which ends the program
    } catch (const std::exception&) {
      code = err::kInternalError;
    }
    // An error outside a disk step: after its correction prompt the program
    // starts again from the top. The screen itself can fail (a restart that
    // finds no program): it then names that error.
    for (;;) {
      try {
        transfer::transfer_error(ui, code, file);
        transfer::restart(ui);
      } catch (const RunError& e) {
        code = e.code;
        file = e.path;
      }
    }
  } catch (const transfer::TransferEnds&) {
  }
}

}  // namespace lv

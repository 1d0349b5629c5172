// Stand-in for the text editor: says that text editing is not available yet
// and goes back to the launcher.
#include "common/program_run.h"
#include "common/toolkit.h"
#include "launcher/launcher.h"
#include "platform/cp850.h"

namespace lv {

namespace {

[[noreturn]] void not_available_yet(Ui& ui) {
  const Palette& p = ui.pal;
  title_frame(ui, "LIVRALO - gestion des textes");
  shadow_box(ui, 8, 10, 60, 6, p.red);
  ui.con.color(-1, p.red);
  centred_message(ui, 10, p.white, "La gestion des textes n'est pas encore disponible."_cp);
  centred_message(ui, 12, p.white, "Les textes d'une classe sont dans classes/<classe>.TXT");
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey, enter_symbol() + " = Menu");
  key_or_click_wait(ui);
  ui.con.color(-1, p.black);
  ui.con.cls();
  start_program(ui.pf, programs::kLauncher);
}

}  // namespace

void gestion_main(Platform& pf) {
  run_program(pf, Flavour::pupils, programs::kEditor, not_available_yet);
}

}  // namespace lv

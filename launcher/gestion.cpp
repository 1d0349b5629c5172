// Stand-in for the text editor: says that text editing is not available yet
// and goes back to the launcher.
#include "common/mouse.h"
#include "common/toolkit.h"
#include "launcher/launcher.h"
#include "platform/cp850.h"

namespace lv {

void gestion_main(Platform& pf) {
  Random rnd(run_seed(pf));
  Ui ui{pf, pf.con, rnd};
  ui.flavour = Flavour::pupils;
  ui.self_program = "gestion";
  mouse_reset(pf.con);
  mouse_show(pf.con);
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
  start_program(pf, "menu");
}

}  // namespace lv

#include "common/program_run.h"

#include "common/error_screen.h"
#include "common/mouse.h"

namespace lv {

void run_program(Platform& pf, Flavour flavour, const std::string& self,
                 const std::function<void(Ui&)>& body) {
  Random rnd(run_seed(pf));
  Ui ui{pf, pf.con, rnd};
  ui.flavour = flavour;
  ui.self_program = self;
  mouse_reset(pf.con);
  mouse_show(pf.con);
  with_error_screen(ui, [&] { body(ui); });
}

}  // namespace lv

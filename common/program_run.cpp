#include "common/program_run.h"

#include "common/error_screen.h"
#include "common/mouse.h"
#include "common/settings.h"

namespace lv {

void run_program(Platform& pf, const ScreenStyle& style, const std::string& self,
                 const std::function<void(Ui&)>& body) {
  Random rnd(run_seed(pf));
  Ui ui{pf, pf.con, rnd};
  ui.style = style;
  ui.self_program = self;
  mouse_reset(pf.con);
  mouse_show(pf.con);
  with_error_screen(ui, [&] {
    // Settings that cannot be read stop every program here, on its own error
    // screen. Drive A: is known only once they are read.
    const Settings settings = load_settings(pf.data_dir, pf.sys);
    if (pf.drive_a.empty()) pf.drive_a = settings.drive_a;
    body(ui);
  });
}

}  // namespace lv

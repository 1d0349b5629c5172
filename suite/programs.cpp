#include "suite/programs.h"

#include "editor/gestion.h"
#include "exercise/driver.h"
#include "launcher/launcher.h"
#include "pupils/pupils.h"
#include "transfer/transfer.h"

namespace lv {

ProgramTable suite_programs() {
  return {
      {"activ_lv", activ_lv_main}, {"eleve_lv", eleve_lv_main}, {"copie_lv", copie_lv_main},
      {"menu", menu_main},         {"gestion", gestion_main},
  };
}

}  // namespace lv

#include "suite/programs.h"

#include "editor/gestion.h"
#include "exercise/driver.h"
#include "launcher/launcher.h"
#include "pupils/pupils.h"
#include "transfer/transfer.h"

namespace lv {

ProgramTable suite_programs() {
  // Each name of programs::kAll with its entry. A new program gets its name in
  // platform/program.h and its row here; the build then makes its executable.
  return {
      {programs::kExercise, exercise::activ_lv_main}, {programs::kPupils, pupils::eleve_lv_main},
      {programs::kTransfer, copie_lv_main},           {programs::kLauncher, launcher::menu_main},
      {programs::kEditor, editor::gestion_main},
  };
}

}  // namespace lv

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
      {programs::kExercise, activ_lv_main}, {programs::kPupils, eleve_lv_main},
      {programs::kTransfer, copie_lv_main}, {programs::kLauncher, menu_main},
      {programs::kEditor, gestion_main},
  };
}

}  // namespace lv

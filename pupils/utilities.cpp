// Placeholders until the utilities are built: each shows its title, waits for
// a key and restarts the pupil program.
#include "pupils/utilities.h"

#include "common/toolkit.h"
#include "platform/cp850.h"

namespace lv {
namespace {

[[noreturn]] void placeholder(PupilProgram& prog, const std::string& title) {
  title_frame(prog.ui, title);
  key_or_click_wait(prog.ui);
  start_program(prog.ui.pf, "eleve_lv");
}

}  // namespace

void pupil_utilities(PupilProgram& prog) {
  placeholder(prog, "Utilitaires élèves"_cp);
}

void add_pupil_screen(PupilProgram& prog) {
  placeholder(prog, "ajouter");
}

}  // namespace lv

// The version check and conversion. The old program deleted the roster before
// writing the converted one, so a failure in between lost the class, and it
// converted any file whose version record was wrong, so a damaged current
// roster was wiped. Here the converted roster replaces the old one atomically,
// and only a file that fits the previous layout (or a missing or empty one) is
// converted.
#include "pupils/upgrade.h"

#include "common/toolkit.h"
#include "platform/cp850.h"

namespace lv::pupils {

void show_roster_upgraded(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  ui.con.show_cursor(false);
  clear_row23(ui);
  centred_message(ui, 23, ui.pal.light_red, "Fichier mis à jour (version 3.0)."_cp);
  timed_wait(ui, 1.0);
}

Roster open_roster_checked(PupilProgram& prog) {
  Platform& pf = prog.ui.pf;
  switch (check_roster(pf, prog.handoff.roster_name)) {
    case RosterState::current:
      break;
    case RosterState::damaged:
      throw RunError(err::kInputPastEnd, "damaged roster " + prog.handoff.roster_name);
    case RosterState::previous_layout:
      if (upgrade_roster(pf, prog.handoff.roster_name)) show_roster_upgraded(prog.ui);
      break;
  }
  return read_roster(pf, prog.handoff.roster_name);
}

}  // namespace lv::pupils

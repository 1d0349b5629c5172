// The roster's version check and the conversion of a roster of the previous
// layout (232-byte records), done the first time the pupil program opens it.
#pragma once
#include "common/roster.h"
#include "pupils/program.h"

namespace lv::pupils {

// Opens the class roster with its version check: a roster of the previous
// layout, or a missing or empty one, is converted (and the conversion
// announced) before it is read. Anything else that is not a current roster is
// refused with RunError 62 and left as it was.
Roster open_roster_checked(PupilProgram& prog);

// "Fichier mis à jour (version 3.0)." on row 23, for two seconds or until a key.
void show_roster_upgraded(Ui& ui);

}  // namespace lv::pupils

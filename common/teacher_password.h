// The teacher password check, shared by the pupil program's utilities and the
// launcher's teacher items: a title frame "Mot de passe", six keys read one at
// a time (each shown as "*"), the bypass key as the first key granting at once,
// Escape giving up, the typed text compared in capitals with the setting.
#pragma once
#include "common/ui.h"

namespace lv {

// True when access is granted. A wrong password beeps and says so on row 23;
// after it, as after a right one, one key is waited for. The settings are read
// from the data directory (an unreadable file is RunError, for the error screen).
bool teacher_password_check(Ui& ui);

}  // namespace lv

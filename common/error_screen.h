// The error screen of the exercise and pupil programs: names the problem in
// French and lets the user fix it and restart, or leave.
#pragma once
#include <functional>
#include <string>

#include "common/ui.h"

namespace lv {

// Message for a BASIC error number ("Disque non prêt" ...), CP850; empty for a
// code that has none (the screen then shows "Erreur système n°" and the code).
std::string error_message(int code);

// Shows the error screen for `code`. Enter (any key but Escape) restarts
// ui.self_program; Escape, or any key for an unknown code, returns, and the
// program then ends.
void error_screen(Ui& ui, int code);

// The error screen for a failure that may pass, such as a class in use by
// another computer: true when the user asks to try again (Enter), false for
// Escape. Restarts nothing.
bool retry_screen(Ui& ui, int code);

// Runs a program body under its error handler: a RunError shows the error screen.
void with_error_screen(Ui& ui, const std::function<void()>& body);

}  // namespace lv

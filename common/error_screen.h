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
// program then ends. An access refused also names `file` and says what to do.
void error_screen(Ui& ui, int code, const std::string& file = {});

// The file of an access refused as the error screens name it: relative to the
// data directory when it lies there, CP850, its start giving way to "..." so
// that `prefix` and the name hold in `width` characters.
std::string refused_file_line(const Platform& pf, const std::string& prefix,
                              const std::string& file, std::size_t width);
// What to do about an access refused (CP850).
std::string access_refused_advice();

// The error screen for a failure that may pass, such as a class in use by
// another computer: true when the user asks to try again (Enter), false for
// Escape. Restarts nothing.
bool retry_screen(Ui& ui, int code);

// Runs a program body under its error handler: a RunError shows the error screen.
void with_error_screen(Ui& ui, const std::function<void()>& body);

}  // namespace lv

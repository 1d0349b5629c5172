// One run of a program: what every program does first, in the same order.
#pragma once
#include <functional>
#include <string>

#include "common/ui.h"

namespace lv {

// Seeds the run's random source from the clock, gives the Ui the program's
// screen style, resets the mouse and shows its pointer, then, under the
// program's error screen, reads the settings (an empty pf.drive_a takes the
// settings' drive A:) and runs `body`.
void run_program(Platform& pf, const ScreenStyle& style, const std::string& self,
                 const std::function<void(Ui&)>& body);

}  // namespace lv

// The mouse layer: the guarded driver call and its four services. On a terminal
// the pointer source is the console's clicks; "present" means the terminal
// reports mouse events.
#pragma once
#include <cstdint>

#include "platform/console.h"

namespace lv {

struct MouseRegs {
  int16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Driver functions 0 (reset), 1 (show), 2 (hide), 3 (position and buttons).
// Does nothing once the run has found no mouse.
void mouse_driver_call(Console& con, MouseRegs& regs);
void mouse_reset(Console& con);
void mouse_show(Console& con);
void mouse_hide(Console& con);

struct MousePosition {
  int row = 0;
  int col = 0;
  bool left = false;
  bool right = false;
};
// Text row and column of the pointer and the buttons (left down reported once
// per press).
MousePosition mouse_position(Console& con);

}  // namespace lv

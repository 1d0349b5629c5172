// The mouse layer over the console: the run probes for a pointer source once
// (the terminal reports mouse events or not); without one every call returns
// at once and leaves the registers as they were passed.
#include "common/mouse.h"

#include <cmath>

namespace lv {
namespace {

constexpr int16_t kReset = 0, kShow = 1, kHide = 2, kPosition = 3;
constexpr int16_t kDriverAnswers = -1;  // what a reset returns in AX when a driver is there
constexpr int16_t kButtonCount = 2;
constexpr int kPixelsPerCell = 8;
constexpr int16_t kLeftBit = 1, kRightBit = 2;

// What the driver does for one function; the registers come back changed.
void driver_function(Console& con, MouseRegs& regs) {
  MouseState& m = con.mouse();
  switch (regs.ax) {
    case kReset:
      con.discard_clicks();
      m.pointer_shown = false;
      regs.ax = kDriverAnswers;
      regs.bx = kButtonCount;
      break;
    case kShow:
      m.pointer_shown = true;
      break;
    case kHide:
      m.pointer_shown = false;
      break;
    case kPosition: {
      const Click& c = m.last_click;
      int16_t buttons = 0;
      if (m.press_unreported) {
        if (c.left) buttons = static_cast<int16_t>(buttons | kLeftBit);
        if (c.right) buttons = static_cast<int16_t>(buttons | kRightBit);
        m.press_unreported = false;
      }
      regs.bx = buttons;
      regs.cx = static_cast<int16_t>((c.col - 1) * kPixelsPerCell);
      regs.dx = static_cast<int16_t>((c.row - 1) * kPixelsPerCell);
      break;
    }
    default:
      break;
  }
}

void call_function(Console& con, int16_t function) {
  MouseRegs regs{function, 0, 0, 0};
  mouse_driver_call(con, regs);
}

// Pixels to a text cell: nearest integer, halves to the even neighbour.
int cell_of(int16_t pixels) {
  return static_cast<int>(std::nearbyint(static_cast<double>(pixels) / kPixelsPerCell + 1));
}

}  // namespace

void mouse_driver_call(Console& con, MouseRegs& regs) {
  MouseState& m = con.mouse();
  if (!m.probed && !con.backend().mouse_available()) {
    m.present = false;
    m.probed = true;
  }
  if (m.probed && !m.present) return;
  const bool first_call = !m.probed;
  driver_function(con, regs);
  if (first_call) {
    m.present = regs.ax != 0;
    m.probed = true;
  }
}

void mouse_reset(Console& con) {
  call_function(con, kReset);
}
void mouse_show(Console& con) {
  call_function(con, kShow);
}
void mouse_hide(Console& con) {
  call_function(con, kHide);
}

MousePosition mouse_position(Console& con) {
  MouseRegs regs{kPosition, 0, 0, 0};
  mouse_driver_call(con, regs);
  MousePosition p;
  // The screen is always in text mode here.
  p.row = cell_of(regs.dx);
  p.col = cell_of(regs.cx);
  p.left = (regs.bx & kLeftBit) != 0;
  p.right = (regs.bx & kRightBit) != 0;
  return p;
}

}  // namespace lv

// The mouse layer: probing once per run, the four services, clicks to cells.
#include "common/mouse.h"

#include <gtest/gtest.h>

#include "common/toolkit.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

TEST(Mouse, WithoutAMouseNothingIsCalledAndNoClickIsReported) {
  test::Rig rig;
  rig.sb.mouse = false;
  MouseRegs regs{0, 5, 6, 7};
  mouse_driver_call(rig.con, regs);
  EXPECT_TRUE(rig.con.mouse().probed);
  EXPECT_FALSE(rig.con.mouse().present);
  EXPECT_EQ(regs.ax, 0);  // registers keep the values passed in
  EXPECT_EQ(regs.bx, 5);
  mouse_show(rig.con);
  EXPECT_FALSE(rig.con.mouse().pointer_shown);

  // A click in the script never reaches a wait; the key after it does.
  rig.sb.click(1, 1).key('x');
  EXPECT_EQ(key_or_click_wait(rig.ui), 'x');
  const MousePosition p = mouse_position(rig.con);
  EXPECT_FALSE(p.left);
  EXPECT_FALSE(p.right);
}

TEST(Mouse, FirstResetDecidesForTheRun) {
  test::Rig rig;
  mouse_reset(rig.con);
  EXPECT_TRUE(rig.con.mouse().probed);
  EXPECT_TRUE(rig.con.mouse().present);
  // The decision holds even if the source went away afterwards.
  rig.sb.mouse = false;
  MouseRegs regs{0, 0, 0, 0};
  mouse_driver_call(rig.con, regs);
  EXPECT_EQ(regs.ax, -1);

  mouse_show(rig.con);
  EXPECT_TRUE(rig.con.mouse().pointer_shown);
  mouse_hide(rig.con);
  EXPECT_FALSE(rig.con.mouse().pointer_shown);
  mouse_show(rig.con);
  mouse_reset(rig.con);
  EXPECT_FALSE(rig.con.mouse().pointer_shown);
}

TEST(Mouse, PositionReportsTheCellAndEachPressOnce) {
  struct Case {
    int row, col;
  };
  for (const Case c : {Case{1, 1}, Case{25, 80}, Case{12, 40}}) {
    test::Rig rig;
    mouse_reset(rig.con);
    rig.sb.click(c.row, c.col);
    ASSERT_TRUE(rig.con.wait_event(-1).has_value());
    const MousePosition p = mouse_position(rig.con);
    EXPECT_EQ(p.row, c.row);
    EXPECT_EQ(p.col, c.col);
    EXPECT_TRUE(p.left) << c.row << "," << c.col;
    EXPECT_FALSE(p.right);
    const MousePosition again = mouse_position(rig.con);
    EXPECT_FALSE(again.left);
    EXPECT_EQ(again.row, c.row);
  }
}

TEST(Mouse, BothButtonsDown) {
  test::Rig rig;
  mouse_reset(rig.con);
  rig.sb.push(Event::of_click(Click{3, 4, true, true}));
  ASSERT_TRUE(rig.con.wait_event(-1).has_value());
  const MousePosition p = mouse_position(rig.con);
  EXPECT_TRUE(p.left);
  EXPECT_TRUE(p.right);
}

}  // namespace
}  // namespace lv

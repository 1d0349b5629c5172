// Golden screens: the whole 80 x 25 screen of the scripted console compared
// with a text file tests/golden/NAME.txt.
//
// The file holds three grids of 25 rows, each row between bars so that
// trailing blanks survive an editor: the characters (UTF-8), then the
// foreground and the background of every cell as one hex digit each (the
// background digit includes the blink bit, 8..f). A mismatch fails the test
// with the differing rows of each grid, expected then actual.
//
// Regenerate the files after a deliberate change of a screen with
//   LV_UPDATE_GOLDEN=1 ctest --test-dir build -R <test>
// and review them in the diff before committing.
#pragma once
#include <string>

#include "platform/screen.h"
#include "tests/support/rig.h"

namespace lv::test {

// The golden-file text of a screen.
std::string golden_text(const Screen& s);

void expect_golden_screen(const Screen& s, const std::string& name);
inline void expect_golden_screen(const Rig& rig, const std::string& name) {
  expect_golden_screen(rig.con.screen(), name);
}

}  // namespace lv::test

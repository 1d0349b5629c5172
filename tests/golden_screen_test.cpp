// The golden-screen check itself: what a mismatch reports.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;

TEST(GoldenScreen, AMismatchNamesTheGridAndTheRow) {
  if (std::getenv("LV_UPDATE_GOLDEN")) GTEST_SKIP() << "would rewrite the shadow_box file";
  Rig rig;
  rig.con.color(4, 1);
  rig.con.locate(5, 10);
  rig.con.print("x");
  // The lone x at row 5, column 10 makes the text grid differ from the stored screen, hence "text
  // row 05". A name without a stored screen must instead report how to create one.
  EXPECT_NONFATAL_FAILURE(test::expect_golden_screen(rig, "shadow_box"), "text row 05");
  EXPECT_NONFATAL_FAILURE(test::expect_golden_screen(rig, "no_such_screen"), "LV_UPDATE_GOLDEN=1");
}

}  // namespace
}  // namespace lv

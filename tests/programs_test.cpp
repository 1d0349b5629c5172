// The table of the suite's programs against the names a program may start.
#include <gtest/gtest.h>

#include "platform/program.h"
#include "suite/programs.h"

namespace lv {
namespace {

TEST(Programs, EveryNameHasAnEntryAndEveryEntryAName) {
  const ProgramTable table = suite_programs();
  EXPECT_EQ(table.size(), programs::kAll.size());
  for (const char* name : programs::kAll) {
    EXPECT_TRUE(is_program_name(name)) << name;
    const auto it = table.find(name);
    ASSERT_NE(it, table.end()) << name;
    EXPECT_TRUE(it->second) << name;
  }
}

}  // namespace
}  // namespace lv

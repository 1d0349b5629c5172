/*
 * Checks the hand-off record first as plain strings, then as a file in a test directory.
 * parse_handoff turns bytes into seven numbers and a roster name, and format_handoff turns them
 * back. The parser answers damaged text with an empty optional, while read_handoff, which works on
 * the file, throws a RunError with a code.
 */
#include "common/handoff.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

TEST(HandOff, ParsesTheLineAsBasicInputDoes) {
  struct Case {
    const char* bytes;
    HandOff want;
  };
  // Line ends separate items as commas do, so eight short lines make one record. Quotes and blanks
  // around an item are dropped, and text after the eighth item's line is ignored.
  const Case cases[] = {
      {"1,3,2,0,0,2,1,\"CM1.LVE\"\r\n", {1, 3, 2, 0, 0, 2, 1, "CM1.LVE"}},
      {"1,3,2,7,0,1,1,CM1.LVE\r\n", {1, 3, 2, 7, 0, 1, 1, "CM1.LVE"}},
      {"2147483647,1,1,0,0,1,1,\"A.LVE\"\n", {2147483647, 1, 1, 0, 0, 1, 1, "A.LVE"}},
      {"-2147483648,1,1,0,0,1,0,\"A.LVE\"", {-2147483648, 1, 1, 0, 0, 1, 0, "A.LVE"}},
      {" 70000 , 10 ,5,39,-1,2,1, \"cp.lve\" \r\nrest", {70000, 10, 5, 39, -1, 2, 1, "cp.lve"}},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nCE2.LVE\r\n", {1, 2, 3, 4, 5, 6, 7, "CE2.LVE"}},
  };
  for (const Case& c : cases) {
    const auto got = parse_handoff(c.bytes);
    ASSERT_TRUE(got.has_value()) << c.bytes;
    EXPECT_EQ(*got, c.want) << c.bytes;
  }
}

TEST(HandOff, DamagedLinesReadAsNothing) {
  // 2147483648 is one past the first item's range and 32768 one past the second's: overflow must
  // reject the line, not wrap.
  for (const char* bytes :
       {"", "\r\n", "1,2,3", "1,3,2,0,0,2,1", "x,3,2,0,0,2,1,\"A.LVE\"", "1,3,2,0,0,2,1,\"A.LVE",
        "1,3.5,2,0,0,2,1,\"A.LVE\"", "2147483648,3,2,0,0,2,1,\"A.LVE\"",
        "1,32768,2,0,0,2,1,\"A.LVE\"", "1,,2,0,0,2,1,\"A.LVE\"", "1,3,2,0,0,2,1,\"A.LVE\"x"})
    EXPECT_FALSE(parse_handoff(bytes).has_value()) << bytes;
}

TEST(HandOff, FormatsPlainNumbersAndAQuotedName) {
  EXPECT_EQ(format_handoff({1, 3, 2, 0, 0, 2, 1, "CM1.LVE"}), "1,3,2,0,0,2,1,\"CM1.LVE\"\r\n");
  EXPECT_EQ(format_handoff({-70000, 1, 1, 12, 0, 1, 1, "X.LVE"}),
            "-70000,1,1,12,0,1,1,\"X.LVE\"\r\n");
  EXPECT_EQ(class_name_of("CM1.LVE"), "CM1");
  EXPECT_EQ(class_name_of("AB"), "");
}

TEST(HandOff, RoundTripKeepsEveryItemButTheEntryFlag) {
  test::Rig rig;
  rig.write(kHandOffName, "1234567,3,2,5,0,1,1,\"CM1.LVE\"\r\n");
  // The first pass changes entry_flag from 1 to 2; the next two must reproduce the same bytes, so
  // nothing drifts with repeated rewriting.
  for (int pass = 0; pass < 3; ++pass) {
    HandOff h = read_handoff(rig.pf);
    h.entry_flag = 2;
    write_handoff(rig.pf, h);
  }
  EXPECT_EQ(rig.read(kHandOffName), "1234567,3,2,5,0,2,1,\"CM1.LVE\"\r\n");
}

TEST(HandOff, ReadIsFoundWhateverTheCaseOfItsName) {
  test::Rig rig;
  rig.write("POINT_LV.DAT", "1,3,2,5,0,1,1,\"CM1.LVE\"\r\n");
  HandOff h = read_handoff(rig.pf);
  EXPECT_EQ(h.pupil, 5);
  write_handoff(rig.pf, h);
  EXPECT_EQ(rig.read("POINT_LV.DAT"), "1,3,2,5,0,1,1,\"CM1.LVE\"\r\n");
  // The write must go back to the file that was found, without adding a second one spelled as
  // kHandOffName.
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path / kHandOffName));
}

TEST(HandOff, BadFilesAreRunErrors) {
  struct Case {
    const char* bytes;  // nullptr: no file
    int code;
  };
  const Case cases[] = {
      {nullptr, err::kFileNotFound},
      {"", err::kInputPastEnd},
      {"garbage", err::kInputPastEnd},
      {"1,3,2,0,0,2,1,\"../x.LVE\"\r\n", err::kBadFileName},
      {"1,3,2,0,0,2,1,\"CM1.TXT\"\r\n", err::kBadFileName},
      {"1,3,2,0,0,2,1,\"CON.LVE\"\r\n", err::kBadFileName},
      {"1,3,2,0,0,2,1,\"\"\r\n", err::kBadFileName},
      {"1,3,2,0,0,2,1,\"LONGCLASSNAME.LVE\"\r\n", err::kBadFileName},
  };
  // Text that gives no record ends in kInputPastEnd, while a readable record with an unacceptable
  // roster name ends in kBadFileName.
  for (const Case& c : cases) {
    test::Rig rig;
    if (c.bytes) rig.write(kHandOffName, c.bytes);
    try {
      read_handoff(rig.pf);
      ADD_FAILURE() << (c.bytes ? c.bytes : "(missing)");
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, c.code) << (c.bytes ? c.bytes : "(missing)");
    }
  }
}

}  // namespace
}  // namespace lv

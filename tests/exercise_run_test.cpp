// A whole run of the exercise program: start-up, the advice box, an activity
// from the menu, its mark in the pupil's record byte for byte, and the menu again.
#include <gtest/gtest.h>

#include <string>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;

std::string padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// The roster as the DOS program wrote it: 41 records of 433 bytes.
std::string roster_bytes(const std::string& record1, int count) {
  std::string out = record1;
  for (int r = 2; r <= 39; ++r) out += padded("", 30) + padded("0", 403);
  out += padded(std::to_string(count), 433);
  out += padded("1996", 433);
  return out;
}

void set_up(Rig& rig, int pupil) {
  rig.write("classes/CM1.TXT",
            format_class_texts({{"Le chat", {"Le chat dort. "}}, {"Deux", {"Un. ", "Deux. "}}}));
  if (pupil != 0)
    rig.write("classes/CM1.LVE",
              roster_bytes(padded("MARTIN", 15) + padded("Léa"_cp, 15) + padded("4", 3) +
                               padded("", 40) + padded("  07", 39) + "O" + padded("", 320),
                           1));
  rig.write(kHandOffName,
            "123456," + std::string("1,1,") + std::to_string(pupil) + ",0,1,0,\"CM1.LVE\"\r\n");
}

// Menu item 2, "Recopier", in its second mode, copied without a fault.
void copy_the_text(ScriptedBackend& s) {
  s.ext(keys::kDown).key(keys::kEnter);
  s.ext(keys::kDown).key(keys::kEnter);
  for (char c : std::string("Le chat dort.")) s.key(static_cast<uint8_t>(c));
  s.key(keys::kEnter);  // the Enter prompt after the copy
}

TEST(ExerciseRun, FromStartUpToAStoredMarkAndBackToTheMenu) {
  Rig rig;
  set_up(rig, 1);
  rig.sb.key(keys::kEnter);  // the advice box: text 1 is not read yet
  copy_the_text(rig.sb);
  rig.sb.after(3).key(keys::kEnter);  // the prompt after the mark is stored
  rig.sb.key(keys::kEnter);           // the advice box again
  test::run_programs(rig, "activ_lv");
  EXPECT_EQ(rig.sb.remaining(), 0u);

  // Counter 4 -> 5, cell 1 of text 1 "10"; text 2 keeps its Ecrire mark and marker.
  EXPECT_EQ(rig.read("classes/CM1.LVE"),
            roster_bytes(padded("MARTIN", 15) + padded("Léa"_cp, 15) + padded("5", 3) +
                             padded("10", 40) + padded("  07", 39) + "O" + padded("", 320),
                         1));
  EXPECT_EQ(rig.read(kHandOffName), "123456,1,1,1,0,2,0,\"CM1.LVE\"\r\n");
  // The menu again, with the new grade letter and no diamond.
  EXPECT_EQ(rig.text_at(3, 31, 20), "ACTIVITES de LIVRALO");
  EXPECT_EQ(rig.text_at(11, 24, 1), "A");
  EXPECT_EQ(rig.fg_at(11, 24), 10);
  EXPECT_EQ(rig.text_at(9, 24, 1), " ");
  EXPECT_EQ(rig.bg_at(9, 25), 7) << "the cursor back on item 1";
}

TEST(ExerciseRun, WithoutAPupilTheMenuComesBackAtOnceAndNoRosterIsMade) {
  Rig rig;
  set_up(rig, 0);
  rig.sb.key(keys::kEnter);  // the advice box
  copy_the_text(rig.sb);
  test::run_programs(rig, "activ_lv");
  EXPECT_EQ(rig.sb.remaining(), 0u);
  EXPECT_NE(rig.row(9).find("Un conseil :"), std::string::npos) << "no prompt before the menu";
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path / "classes/CM1.LVE"));
}

}  // namespace
}  // namespace lv

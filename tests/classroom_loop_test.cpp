// The whole classroom loop across the programs in one process: launcher,
// pupil program, results table, text, exercise program, an activity, the mark
// in the roster, back through the results table to the pupil program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

TEST(ClassroomLoop, FromTheLauncherToAMarkAndBack) {
  test::Rig rig;
  rig.write("classes/CM1.TXT", format_class_texts({{"Le chat", {"Le chat dort. "}}}));
  Roster roster;
  roster.count = 1;
  roster.records[0].surname = "MARTIN";
  roster.records[0].first_name = "Léa"_cp;
  roster.records[0].counter = 1;
  set_mark(roster.records[0], 1, 6, 7);
  rig.write("classes/CM1.LVE", encode_roster(roster));
  rig.write(kHandOffName, format_handoff(HandOff{99999, 1, 1, 0, 0, 2, 1, "CM1.LVE"}));

  ScriptedBackend& s = rig.sb;
  s.key(13);          // menu: "Lecture : travail des élèves"
  s.key(13);          // eleve_lv: MARTIN Léa
  s.key(13);          // her results table
  s.key(13).key(13);  // text 1, "oui"
  s.key(13);          // activ_lv: the advice box
  s.ext(80).key(13);  // "Recopier"
  s.ext(80).key(13);  // its second mode
  for (char c : std::string("Le chat dort.")) s.key(static_cast<uint8_t>(c));
  s.key(13);           // the Enter prompt after the copy
  s.after(3).key(13);  // the prompt after the mark is stored
  s.key(13);           // the advice box again: "Lire" is still to do
  s.key(27).key('o');  // leave the exercise program
  s.key(13);           // the results table on the way out
  const auto started = test::run_programs(rig, "menu");

  EXPECT_EQ(started, (std::vector<std::string>{"menu", "eleve_lv", "activ_lv", "eleve_lv"}));
  EXPECT_EQ(s.remaining(), 0u);
  const Roster after = decode_roster(rig.read("classes/CM1.LVE"));
  EXPECT_EQ(mark_cell(after.records[0], 1, 1), "10");
  EXPECT_EQ(mark_cell(after.records[0], 1, 6), "07");
  EXPECT_EQ(after.records[0].counter, 2);
  // The hand-off file as the exercise program left it: the carried value kept.
  EXPECT_EQ(parse_handoff(rig.read(kHandOffName)), (HandOff{99999, 1, 1, 1, 0, 2, 1, "CM1.LVE"}));
  // The pupil program again, its name list showing the new counter.
  EXPECT_NE(rig.row(2).find("CHOIX DU NOM"), std::string::npos) << rig.screen();
  EXPECT_EQ(rig.text_at(6, 28, 17), "[  2] MARTIN Léa ");
}

}  // namespace
}  // namespace lv

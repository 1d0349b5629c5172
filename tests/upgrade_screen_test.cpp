// The roster's version check in the pupil program: conversion of a roster of
// the previous layout with its message, an empty or missing roster, and a
// damaged one refused untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "pupils/upgrade.h"
#include "tests/support/rig.h"

namespace lv::pupils {
namespace {

// A previous-layout roster: 232-byte records, the count in record 40.
std::string old_roster(const std::vector<std::string>& surnames, int counter) {
  std::string out(std::size_t(232 * 40), ' ');
  for (std::size_t i = 0; i < surnames.size(); ++i) {
    std::string rec = surnames[i];
    rec.resize(15, ' ');
    rec += "Paul           ";
    rec += char(counter & 0xff);
    rec += char((counter >> 8) & 0xff);
    rec += std::string("0810") + std::string(196, ' ');
    out.replace(i * 232, 232, rec);
  }
  out[39 * 232] = char(surnames.size());
  out[39 * 232 + 1] = 0;
  return out;
}

struct Desk {
  test::Rig rig;
  PupilProgram prog{rig.ui, {.roster_name = "CM1.LVE"}, "CM1", {}, {}};
  Desk() { rig.ui.style = pupil_screen_style(); }
  std::vector<std::string> class_files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(rig.dir.path / "classes"))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST(RosterUpgrade, ConvertsWithItsMessageAndReplacesTheFile) {
  Desk d;
  const std::string old = old_roster({"MARTIN", "DURAND"}, 150);
  d.rig.write("classes/CM1.LVE", old);
  const Roster r = open_roster_checked(d.prog);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.records[1].surname, "DURAND");
  EXPECT_EQ(r.records[0].counter, 150);
  EXPECT_EQ(mark_cell(r.records[0], 1, 2), "10");
  EXPECT_EQ(d.rig.text_at(23, 24, 33), "Fichier mis à jour (version 3.0).");
  EXPECT_EQ(d.rig.fg_at(23, 24), 12);
  // Two seconds, as no key came.
  EXPECT_NEAR(d.rig.con.now_s(), 2.0, 0.01);
  // The converted roster took the old one's place; nothing else is left beside it.
  EXPECT_EQ(d.rig.read("classes/CM1.LVE"), encode_roster(upgrade_previous_layout(old)));
  for (const std::string& f : d.class_files())
    EXPECT_TRUE(f == "CM1.LVE" || f == "CM1.LVE.lck") << f;

  // Opened again, the roster is current at once: no message, no wait.
  Desk again;
  again.rig.write("classes/CM1.LVE", d.rig.read("classes/CM1.LVE"));
  EXPECT_EQ(open_roster_checked(again.prog).count, 2);
  EXPECT_EQ(again.rig.text_at(23, 24, 7), "       ");
  EXPECT_EQ(again.rig.con.now_s(), 0.0);
}

TEST(RosterUpgrade, AKeyEndsTheMessage) {
  Desk d;
  d.rig.write("classes/CM1.LVE", old_roster({"MARTIN"}, 1));
  d.rig.sb.after(0.5).key('x');
  open_roster_checked(d.prog);
  EXPECT_NEAR(d.rig.con.now_s(), 0.5, 0.01);
}

TEST(RosterUpgrade, DamagedRosterIsRefusedUntouched) {
  // A current roster whose version record was damaged: 41 records of 433
  // bytes do not fit the previous layout, so it is not converted (and wiped).
  Roster r;
  r.count = 1;
  r.records[0].surname = "MARTIN";
  std::string damaged = encode_roster(r);
  damaged.replace(40 * 433, 4, "1995");
  for (const std::string& bytes :
       {damaged, std::string(1000, 'x'), std::string(232 * 40, '\xff')}) {
    Desk d;
    d.rig.write("classes/CM1.LVE", bytes);
    try {
      open_roster_checked(d.prog);
      ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, err::kInputPastEnd);
    }
    EXPECT_EQ(d.rig.read("classes/CM1.LVE"), bytes);
  }

  // Through the program: its error screen, the file as it was.
  test::Rig rig;
  HandOff h;
  h.roster_name = "CM1.LVE";
  rig.write(kHandOffName, format_handoff(h));
  rig.write("classes/CM1.LVE", damaged);
  test::run_programs(rig, "eleve_lv");
  EXPECT_NE(rig.screen().find("ATTENTION"), std::string::npos) << rig.screen();
  EXPECT_EQ(rig.read("classes/CM1.LVE"), damaged);
}

TEST(RosterUpgrade, MissingOrEmptyRosterBecomesAnEmptyClass) {
  for (const bool present : {false, true}) {
    test::Rig rig;
    HandOff h;
    h.roster_name = "CM1.LVE";
    rig.write(kHandOffName, format_handoff(h));
    rig.write("classes/CM1.TXT", format_class_texts({}));
    if (present) rig.write("classes/CM1.LVE", "");
    const auto started = test::run_programs(rig, "eleve_lv");
    SCOPED_TRACE(present ? "empty file" : "missing file");
    EXPECT_EQ(started, std::vector<std::string>{"eleve_lv"});
    EXPECT_EQ(rig.read("classes/CM1.LVE"), encode_roster(Roster{}));
    // The program went on to the add-a-pupil screen.
    EXPECT_NE(rig.row(2).find("AJOUTER"), std::string::npos) << rig.row(2);
  }
}

}  // namespace
}  // namespace lv::pupils

#include <gtest/gtest.h>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/settings.h"
#include "platform/cp850.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;

constexpr const char* kRoster = "CM1.LVE";

// A class of pupils (surname, first name, counter) with one text, and the hand-off file.
void make_class(Rig& rig, const std::vector<Pupil>& pupils) {
  Roster r;
  for (const Pupil& p : pupils) {
    PupilRecord rec;
    rec.surname = p.surname;
    rec.first_name = p.first_name;
    rec.counter = p.counter;
    rec.marks[0] = '0';
    rec.marks[1] = '7';
    r.records[static_cast<std::size_t>(r.count++)] = rec;
  }
  rig.write(std::string("classes/") + kRoster, encode_roster(r));
  rig.write("classes/CM1.TXT", format_class_texts({{"Le chat", {"Le chat dort au soleil . "}}}));
  HandOff h;
  h.roster_name = kRoster;
  write_handoff(rig.pf, h);
}

Roster roster_of(Rig& rig) {
  return read_roster(rig.pf, kRoster);
}

// From the name list: the star key, then item `item` of the utilities menu.
void open_item(Rig& rig, int item) {
  rig.sb.key('*');
  for (int i = 1; i < item; ++i) rig.sb.ext(keys::kDown);
  rig.sb.key(keys::kEnter);
}

bool on_utilities_menu(const Rig& rig) {
  return rig.find_on_row(2, "UTILITAIRES ELEVES") > 0;
}

TEST(Utilities, AWrongPasswordShowsItsMessageAndChangesNothing) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  const std::string before = rig.read("classes/CM1.LVE");
  open_item(rig, 2);
  rig.sb.type("ABCDEF");
  rig.sb.key(' ');  // the one key after the message
  run_programs(rig, "eleve_lv");
  EXPECT_TRUE(on_utilities_menu(rig)) << rig.screen();
  EXPECT_EQ(rig.read("classes/CM1.LVE"), before);
}

TEST(Utilities, WrongPasswordMessage) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  open_item(rig, 2);
  rig.sb.type("ABCDEF");
  run_programs(rig, "eleve_lv");
  EXPECT_GT(rig.find_on_row(23, "Le mot de passe n'est pas correct."), 0) << rig.screen();
  EXPECT_EQ(rig.text_at(11, 38, 6), "******");
}

TEST(Utilities, AnEmptyPasswordIsRefusedWithoutAMessage) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  open_item(rig, 2);
  rig.sb.key(keys::kEscape);
  run_programs(rig, "eleve_lv");
  EXPECT_TRUE(on_utilities_menu(rig)) << rig.screen();
}

TEST(Utilities, TheRightPasswordInSmallLettersOrTheBypassKeyOpensTheFlow) {
  for (const bool bypass : {false, true}) {
    Rig rig;
    make_class(rig, {{1, "DUPONT", "Marie", 2}});
    open_item(rig, 2);
    if (bypass) {
      rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
    } else {
      rig.sb.type("vordan").key(' ');
    }
    run_programs(rig, "eleve_lv");
    EXPECT_GT(rig.find_on_row(2, "AJOUTER"), 0) << rig.screen();
    EXPECT_GT(rig.find_on_row(5, "1 élève dans la classe CM1"), 0) << rig.screen();
  }
}

TEST(Utilities, AddsAPupilAfterTheLastRecord) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  open_item(rig, 2);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.type("le-bris").key(13).type("anne").key(13);
  rig.sb.ext(keys::kDown).key(13);  // "Fin"
  const auto started = run_programs(rig, "eleve_lv");
  const Roster r = roster_of(rig);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.records[1].surname, "LE BRIS");
  EXPECT_EQ(r.records[1].first_name, "Anne");
  EXPECT_EQ(r.records[1].counter, 0);
  EXPECT_EQ(started.back(), "eleve_lv");
  EXPECT_EQ(started.size(), 2u) << "Fin restarts the pupil program";
}

TEST(Utilities, AFortiethPupilIsRefused) {
  Rig rig;
  std::vector<Pupil> pupils;
  for (int i = 0; i < kMaxPupils; ++i)
    pupils.push_back({i + 1,
                      "NOM" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i),
                      "Eleve", 0});
  make_class(rig, pupils);
  open_item(rig, 2);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.key(' ');  // the key after the notice
  const auto started = run_programs(rig, "eleve_lv");
  EXPECT_EQ(roster_of(rig).count, kMaxPupils);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1], "eleve_lv");
}

TEST(Utilities, DeletingTheLastPupilOfTheRecordsOnlyLowersTheCount) {
  Rig rig;
  make_class(rig, {{1, "ALBERT", "Marie", 2}, {2, "BRUN", "Paul", 1}, {3, "CARON", "Zoe", 4}});
  open_item(rig, 4);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.ext(keys::kDown).ext(keys::kDown).key(13);  // CARON, third in the sorted list
  rig.sb.key('o');
  rig.sb.ext(keys::kDown).key(13);  // "Fin"
  run_programs(rig, "eleve_lv");
  const Roster r = roster_of(rig);
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.records[0].surname, "ALBERT");
  EXPECT_EQ(r.records[1].surname, "BRUN");
}

TEST(Utilities, DeletionAsksOnRow23AndNoKeepsThePupil) {
  Rig rig;
  make_class(rig, {{1, "ALBERT", "Marie", 12}, {2, "BRUN", "Paul", 1}});
  open_item(rig, 4);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.key(13);  // ALBERT
  run_programs(rig, "eleve_lv");
  EXPECT_GT(rig.find_on_row(23, "Effacer ALBERT Marie - 12 exo. [O]ui ou [N]on ?"), 0)
      << rig.row(23);
  EXPECT_EQ(roster_of(rig).count, 2);
}

TEST(Utilities, ResettingOnlyTheMarksKeepsTheOrderAndZeroesTheCounters) {
  Rig rig;
  make_class(rig, {{1, "MARTIN", "Paul", 5}, {2, "ALBERT", "Marie", 3}});
  open_item(rig, 5);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.ext(keys::kDown).key(13);  // "Effacer seulement les notes"
  rig.sb.key(13);                   // "oui"
  run_programs(rig, "eleve_lv");
  const Roster r = roster_of(rig);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.records[0].surname, "MARTIN");
  EXPECT_EQ(r.records[1].surname, "ALBERT");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(r.records[static_cast<std::size_t>(i)].counter, 0);
    EXPECT_EQ(r.records[static_cast<std::size_t>(i)].marks, std::string(400, ' '));
  }
}

TEST(Utilities, ResettingNamesAndMarksEmptiesTheClassAndAsksForAPupil) {
  Rig rig;
  make_class(rig, {{1, "MARTIN", "Paul", 5}});
  open_item(rig, 5);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.key(13);  // "Effacer les noms et les notes"
  rig.sb.key(13);  // "oui"
  run_programs(rig, "eleve_lv");
  EXPECT_EQ(roster_of(rig).count, 0);
  EXPECT_GT(rig.find_on_row(5, "La classe CM1 est vide"), 0) << rig.screen();
}

TEST(Utilities, RenameKeepsCounterAndMarks) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 6}});
  open_item(rig, 3);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  rig.sb.key(13);                            // DUPONT
  rig.sb.ext(keys::kEnd).type("D").key(13);  // surname DUPONTD
  rig.sb.key(13);                            // first name kept
  rig.sb.ext(keys::kDown).key(13);           // "Fin"
  run_programs(rig, "eleve_lv");
  const Roster r = roster_of(rig);
  EXPECT_EQ(r.records[0].surname, "DUPONTD");
  EXPECT_EQ(r.records[0].first_name, "Marie");
  EXPECT_EQ(r.records[0].counter, 6);
  EXPECT_EQ(r.records[0].marks.substr(0, 2), "07");
}

TEST(Utilities, RenamingToAnotherPupilsNameIsRefusedEvenWithATrailingBlank) {
  for (const bool trailing_blank : {false, true}) {
    Rig rig;
    make_class(rig, {{1, "DUPONT", "Marie", 6}, {2, "DURAND", "Marie", 1}});
    const std::string before = rig.read("classes/CM1.LVE");
    open_item(rig, 3);
    rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
    rig.sb.ext(keys::kDown).key(13);  // DURAND, second in the sorted list
    // Surname DUPONT over DURAND (with a blank after it or not); first name kept.
    rig.sb.ext(keys::kEnd);
    for (int i = 0; i < 6; ++i) rig.sb.key(keys::kBackspace);
    rig.sb.type(trailing_blank ? "DUPONT " : "DUPONT").key(13).key(13);
    run_programs(rig, "eleve_lv");
    SCOPED_TRACE(trailing_blank ? "with a trailing blank" : "as typed");
    EXPECT_GT(rig.find_on_row(23, "Le nom et le prénom existent déjà."), 0) << rig.screen();
    EXPECT_TRUE(rig.read("classes/CM1.LVE") == before) << "nothing written";
  }
}

}  // namespace
}  // namespace lv

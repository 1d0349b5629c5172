// The pupil program's start-up, name list and launch sequence: the entry
// builder and the sort as tables, then whole runs on the scripted console.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "pupils/program.h"
#include "tests/support/rig.h"

namespace lv::pupils {
namespace {

// Names go in as CP850, where a letter such as é is one byte, so a byte count is also a count of
// screen cells. The first field stays 0 for every pupil, so the numbers expected from the sort can
// only be places in the vector.
Pupil pupil(const std::string& surname, const std::string& first, int counter = 0) {
  return Pupil{0, cp850::from_utf8(surname), cp850::from_utf8(first), counter};
}

TEST(NameChoiceEntry, BuiltAndShortenedToTheWidthOfTheClass) {
  struct Case {
    Pupil p;
    int class_size;
    std::string entry;  // UTF-8
  };
  // Up to 26 pupils the names have 17 cells after "[ 12] ", from 27 on they have 12 after "150 ".
  // MARTIN and a blank use 7 of the 17, which leaves 10 for "Jean-Bapt."; LEFEBVRE and a blank use
  // 9 of the 12, which leaves 3 for "Ma.".
  const Case cases[] = {
      {pupil("DUPONT", "Léa", 3), 26, "[  3] DUPONT Léa       "},
      {pupil("DUPONT", "Léa", 3), 27, "  3 DUPONT Léa  "},
      {pupil("MARTIN", "Jean-Baptiste", 12), 26, "[ 12] MARTIN Jean-Bapt."},
      {pupil("DUPONT", "Léa", 150), 30, "150 DUPONT Léa  "},
      // The first name goes down to its initial, then the surname is cut.
      {pupil("ABCDEFGHIJKLMNO", "Pqrstuvwxyzabcd", 0), 30, "  0 ABCDEFGH. P."},
      {pupil("ABCDEFGHIJKLMNO", "Pqrstuvwxyzabcd", 0), 26, "[  0] ABCDEFGHIJKLM. P."},
      {pupil("LEFEBVRE", "Marie-Christine", 999), 27, "999 LEFEBVRE Ma."},
  };
  for (const Case& c : cases) {
    const std::string got = cp850::to_utf8(name_choice_entry(c.p, c.class_size));
    EXPECT_EQ(got, c.entry) << c.p.surname << " " << c.p.first_name << " in " << c.class_size;
    // The length is taken on the CP850 bytes, since é counts for two in the UTF-8 copy.
    EXPECT_EQ(name_choice_entry(c.p, c.class_size).size(), c.class_size <= 26 ? 23u : 16u);
  }
}

TEST(SortBySurname, ShellSortOnSurnamesOnly) {
  struct Case {
    std::vector<std::string> surnames;  // records 1..N
    std::vector<int> order;
  };
  // With four names the first gap is 2. For B A A C it swaps records 1 and 3, giving 3 2 1 4, and
  // the pass with gap 1 then leaves the equal names as they are.
  const Case cases[] = {
      {{"MARTIN"}, {1}},
      {{"MARTIN", "DURAND", "ZOLA", "BERNARD"}, {4, 2, 1, 3}},
      // Equal surnames: the gaps put record 3 before record 2.
      {{"B", "A", "A", "C"}, {3, 2, 1, 4}},
      {{"C", "A", "B", "A"}, {2, 4, 3, 1}},
      // Byte-wise on CP850: É (144) sorts after Z.
      {{"ÉLIE", "ZOLA", "ABEL"}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Pupil> pupils;
    // One first name for all, so it cannot settle a tie between surnames.
    for (const std::string& s : c.surnames) pupils.push_back(pupil(s, "X"));
    EXPECT_EQ(sort_by_surname(pupils), c.order) << testing::PrintToString(c.surnames);
  }
}

// A class on the rig: roster, texts and hand-off file.
struct Class {
  test::Rig rig;
  explicit Class(const std::vector<PupilRecord>& pupils, int32_t carried = 7) {
    Roster r;
    for (std::size_t i = 0; i < pupils.size(); ++i) r.records[i] = pupils[i];
    r.count = static_cast<int>(pupils.size());
    rig.write("classes/CM1.LVE", encode_roster(r));
    rig.write("classes/CM1.TXT", format_class_texts({{"Le chat", {"Le chat dort.", "Il rêve."}},
                                                     {"La pluie", {"Il pleut sur la ville."}}}));
    HandOff h;
    h.carried = carried;
    h.entry_flag = 2;
    h.colour_flag = 0;
    h.roster_name = "CM1.LVE";
    rig.write(kHandOffName, format_handoff(h));
  }
  std::vector<std::string> run() { return test::run_programs(rig, "eleve_lv"); }
};

// A counter above 0 brings a mark with it, 8 for exercise 6 of text 1; with counter 0 the record
// holds no mark.
PupilRecord record(const std::string& surname, const std::string& first, int counter = 0) {
  PupilRecord p;
  p.surname = cp850::from_utf8(surname);
  p.first_name = cp850::from_utf8(first);
  p.counter = counter;
  if (counter > 0) set_mark(p, 1, 6, 8);
  return p;
}

// Records 1 to 3 are MARTIN, DURAND, BERNARD, but the list shows BERNARD, DURAND, MARTIN, so a
// place in the list taken for a record number would be noticed.
const std::vector<PupilRecord> kThree = {record("MARTIN", "Paul", 2), record("DURAND", "Léa"),
                                         record("BERNARD", "Zoé", 5)};

TEST(PupilProgram, NameListInSurnameOrder) {
  Class c(kThree);
  EXPECT_EQ(c.run(), std::vector<std::string>{"eleve_lv"});
  EXPECT_NE(c.rig.row(2).find("CHOIX DU NOM          LIVRALO - CM1"), std::string::npos)
      << c.rig.row(2);
  EXPECT_EQ(c.rig.text_at(21, 23, 35), "Tape [*] si ton nom n'apparait pas.");
  EXPECT_EQ(c.rig.text_at(6, 28, 23), "[  5] BERNARD Zoé      ");
  EXPECT_EQ(c.rig.text_at(7, 28, 23), "[  0] DURAND Léa       ");
  EXPECT_EQ(c.rig.text_at(8, 28, 23), "[  2] MARTIN Paul      ");
}

// The highlight starts on BERNARD, whose counter is 5, so Enter alone leads to the results table.
// One press of Down, ext(80), reaches DURAND, whose counter is 0, and that table is skipped. A
// restart appears as a second eleve_lv among the started programs.
TEST(PupilProgram, WhereEachChoiceLeads) {
  struct Case {
    const char* name;
    std::function<void(ScriptedBackend&)> script;
    std::vector<std::string> started;
    std::string title;  // on row 2 at the end, UTF-8
  };
  const Case cases[] = {
      {"Escape", [](auto& s) { s.key(27); }, {"eleve_lv", "menu"}, ""},
      {"star key", [](auto& s) { s.key('*'); }, {"eleve_lv"}, "UTILITAIRES ELEVES"},
      {"no exercise yet: straight to the texts",
       [](auto& s) { s.ext(80).key(13); },
       {"eleve_lv"},
       "LIVRALO"},
      {"exercises done: the results table first",
       [](auto& s) { s.key(13); },
       {"eleve_lv"},
       "BILAN"},
      {"then the texts", [](auto& s) { s.key(13).key(13); }, {"eleve_lv"}, "LIVRALO"},
      {"Escape on the results table restarts",
       [](auto& s) { s.key(13).key(27); },
       {"eleve_lv", "eleve_lv"},
       "CHOIX DU NOM"},
      {"Escape on the texts restarts",
       [](auto& s) { s.ext(80).key(13).key(27); },
       {"eleve_lv", "eleve_lv"},
       "CHOIX DU NOM"},
  };
  for (const Case& k : cases) {
    Class c(kThree);
    k.script(c.rig.sb);
    const auto started = c.run();
    EXPECT_EQ(started, k.started) << k.name;
    if (!k.title.empty()) {
      EXPECT_NE(c.rig.row(2).find(k.title), std::string::npos) << k.name;
    }
  }
}

TEST(PupilProgram, ConfirmedTextHandsOverToTheExerciseProgram) {
  // 100000 does not fit in 16 bits, so a carried value cut short on the way would be noticed.
  Class c(kThree, 100000);
  // MARTIN (third in the list, counter 2): results table, text 2, "oui".
  c.rig.sb.ext(80).ext(80).key(13).key(13).ext(80).key(13).key(13);
  const auto started = c.run();
  ASSERT_GE(started.size(), 2u);
  EXPECT_EQ(started[1], "activ_lv");
  const auto h = parse_handoff(c.rig.read(kHandOffName));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->carried, 100000);
  EXPECT_EQ(h->text, 2);
  EXPECT_EQ(h->paragraphs, 1);
  // MARTIN's record number, not the third place he holds in the list.
  EXPECT_EQ(h->pupil, 1);
  EXPECT_EQ(h->colour_flag, 1);
  EXPECT_EQ(h->roster_name, "CM1.LVE");
}

TEST(PupilProgram, RosterNameThatIsNoPlainFileNameIsNeverOpened) {
  Class c(kThree);
  HandOff h;
  h.roster_name = "../../CM1.LVE";
  c.rig.write(kHandOffName, format_handoff(h));
  c.run();
  EXPECT_NE(c.rig.screen().find("ATTENTION"), std::string::npos) << c.rig.screen();
  // Seen from the classes folder the name points beside the rig's own folder, where opening it for
  // writing would have left a file.
  EXPECT_FALSE(std::filesystem::exists(c.rig.dir.path.parent_path() / "CM1.LVE"));
}

// A count field that reads as 0 must not make the class look empty: the add
// screen would then open without the password and overwrite record 1.
TEST(PupilProgram, ADamagedCountIsRefusedAndNothingIsWritten) {
  // "abc" has no digit at all, while "2x" starts with one: a reader that stops at the first bad
  // character would take it for 2.
  for (const char* count : {"abc", "2x"}) {
    for (const bool typing : {false, true}) {
      Class c(kThree);
      std::string bytes = c.rig.read("classes/CM1.LVE");
      // The text is padded with blanks to the field's 15 bytes, "2x" with 13 of them, so the file
      // keeps its length and nothing but the count changes.
      bytes.replace(39 * 433, 15, std::string(count) + std::string(15 - std::strlen(count), ' '));
      c.rig.write("classes/CM1.LVE", bytes);
      // A pupil typed as if on the add screen, then Enter for "Introduire un autre élève".
      if (typing) c.rig.sb.type("DUPONT").key(13).type("Paul").key(13).key(13);
      c.run();
      EXPECT_TRUE(c.rig.read("classes/CM1.LVE") == bytes) << count << ": the roster changed";
      if (!typing) {
        EXPECT_GT(c.rig.find_on_row(12, "Erreur système n°62"), 0) << count;
      }
    }
  }
}

}  // namespace
}  // namespace lv::pupils

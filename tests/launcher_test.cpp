// The launcher on the scripted console: the classes listed, a class created,
// the hand-off file and the programs started.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using Script = std::function<void(ScriptedBackend&)>;
using Started = std::vector<std::string>;

constexpr uint16_t kDown = 80, kEnter = 13, kEscape = 27, kBypass = 5;  // Ctrl+E

// The menu's items: 1 pupils, 2 other class, 3 new class, 4 texts, 5 transfer, 6 end.
void item(ScriptedBackend& s, int n) {
  // Counts on the bar standing on the first entry: item 4 is three Downs and Enter. The same steps
  // serve for the list of classes.
  for (int i = 1; i < n; ++i) s.ext(kDown);
  s.key(kEnter);
}

// A teacher's item, opened with the bypass key at the password.
void teacher_item(ScriptedBackend& s, int n) {
  item(s, n);
  s.key(kBypass);
}

// Six files but only two classes: cm1.lve and CM1.TXT belong together, and Ce2.txt stands alone.
// The other three must be passed over, for a foreign extension, a name of more than eight
// characters and a blank in the name.
struct Room {
  test::Rig rig;
  Room() {
    rig.write("classes/cm1.lve", encode_roster(Roster{}));
    rig.write("classes/CM1.TXT", format_class_texts({}));
    rig.write("classes/Ce2.txt", format_class_texts({}));
    rig.write("classes/notes.doc", "x");
    rig.write("classes/TROPLONGUE.LVE", "x");
    rig.write("classes/A B.TXT", "x");
  }
  Started run() { return test::run_programs(rig, "menu"); }
  // An absent file reads as no record too, which the cases that leave the menu without starting a
  // program rely on.
  std::optional<HandOff> handoff() const { return parse_handoff(rig.read(kHandOffName)); }
};

TEST(Launcher, ListsTheClassesWhateverTheirCase) {
  Room room;
  // The script ends while the list of classes is open, so that screen is the one left to inspect.
  item(room.rig.sb, 2);
  room.run();
  EXPECT_NE(room.rig.row(2).find("CHOIX DE LA CLASSE"), std::string::npos) << room.rig.row(2);
  // The names come out sorted and in capitals, and CM1 takes one row although it has two files.
  EXPECT_EQ(room.rig.text_at(5, 36, 3), "CE2");
  EXPECT_EQ(room.rig.text_at(6, 36, 3), "CM1");
  EXPECT_EQ(room.rig.text_at(7, 36, 3), "▀▀▀") << room.rig.screen();  // the frame: no other class
}

TEST(Launcher, StartsTheProgramsWithTheHandOffFile) {
  struct Case {
    const char* name;
    Script script;
    Started started;
    std::string roster;  // in the hand-off file, empty when none is written
  };
  const Case cases[] = {
      {"pupils, first class", [](auto& s) { item(s, 1); }, {"menu", "eleve_lv"}, "CE2.LVE"},
      {"another class, then pupils",
       [](auto& s) {
         item(s, 2);
         item(s, 2);
         item(s, 1);
       },
       {"menu", "eleve_lv"},
       "CM1.LVE"},
      {"texts: the text editor, Escape back to the menu",
       [](auto& s) {
         teacher_item(s, 4);
         s.key(kEscape);
       },
       {"menu", "gestion", "menu"},
       "CE2.LVE"},
      {"transfer", [](auto& s) { teacher_item(s, 5); }, {"menu", "copie_lv"}, "CE2.LVE"},
      {"Fin, then yes",
       [](auto& s) {
         item(s, 6);
         s.key('O');
       },
       {"menu"},
       ""},
      {"Escape, then yes",
       [](auto& s) {
         s.key(kEscape);
         s.key('o');
       },
       {"menu"},
       ""},
  };
  for (const Case& c : cases) {
    Room room;
    c.script(room.rig.sb);
    EXPECT_EQ(room.run(), c.started) << c.name;
    const auto h = room.handoff();
    if (c.roster.empty()) {
      EXPECT_FALSE(h) << c.name;
      continue;
    }
    ASSERT_TRUE(h) << c.name;
    EXPECT_EQ(*h, (HandOff{0, 1, 1, 0, 0, 1, 1, c.roster})) << c.name;
  }
}

TEST(Launcher, KeepsTheCarriedValueAndTheClassOfTheHandOffFile) {
  Room room;
  // All the fields differ from the menu's defaults except the fifth, so the comparison shows which
  // survive: the carried value and the class stay, while the pupil goes from 5 to 0 and the flags
  // return to 1. CM1 also shows that the file wins over CE2, the first class in the list.
  room.rig.write(kHandOffName, format_handoff({-2000000, 3, 2, 5, 0, 2, 0, "CM1.LVE"}));
  item(room.rig.sb, 1);
  room.run();
  EXPECT_EQ(room.handoff(), (HandOff{-2000000, 1, 1, 0, 0, 1, 1, "CM1.LVE"}));
}

TEST(Launcher, CreatesAClass) {
  Room room;
  teacher_item(room.rig.sb, 3);
  room.rig.sb.type("cp").key(kEnter);
  item(room.rig.sb, 1);
  EXPECT_EQ(room.run(), (Started{"menu", "eleve_lv"}));
  EXPECT_EQ(room.rig.read("classes/CP.TXT"), "0\r\n");
  EXPECT_EQ(check_roster(room.rig.pf, "CP.LVE"), RosterState::current);
  EXPECT_EQ(read_roster(room.rig.pf, "CP.LVE").count, 0);
  EXPECT_EQ(room.handoff()->roster_name, "CP.LVE");
}

TEST(Launcher, RefusesBadOrExistingClassNames) {
  struct Case {
    std::string typed, notice;
  };
  const Case cases[] = {
      {"CON", "Nom de classe incorrect : CON"},
      {"cm1", "La classe CM1 existe déjà."},
      {"A/B", "Nom de classe incorrect : A/B"},
      // A blank does not end the name: no class CE is made behind the teacher's back.
      {"ce 2", "Nom de classe incorrect : CE 2"},
      // Letters and digits only, as the screen says, though DOS would take these.
      {"a_b", "Nom de classe incorrect : A_B"},
      {"x-y", "Nom de classe incorrect : X-Y"},
      {"#1", "Nom de classe incorrect : #1"},
  };
  for (const Case& c : cases) {
    Room room;
    teacher_item(room.rig.sb, 3);
    room.rig.sb.type(c.typed).key(kEnter);
    room.run();
    EXPECT_NE(room.rig.row(22).find(c.notice), std::string::npos) << c.typed << room.rig.row(22);
    EXPECT_FALSE(std::filesystem::exists(room.rig.dir.path / "classes/CON.TXT"));
    EXPECT_FALSE(std::filesystem::exists(room.rig.dir.path / "classes/CE.TXT")) << c.typed;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(room.rig.dir.path / "classes"),
                            std::filesystem::directory_iterator{}),
              6)
        << c.typed << ": no file created";
  }
}

TEST(Launcher, ANewComputerWithoutClassesCanStillImportOne) {
  // No class and no hand-off file: the transfer program still finds its colour
  // flag, so the first class can come from a stick.
  test::Rig rig;
  std::filesystem::remove_all(rig.dir.path / "classes");
  std::filesystem::remove(rig.dir.path / kHandOffName);
  teacher_item(rig.sb, 5);
  EXPECT_EQ(test::run_programs(rig, "menu"), (Started{"menu", "copie_lv"}));
  const auto h = parse_handoff(rig.read(kHandOffName));
  ASSERT_TRUE(h);
  EXPECT_EQ(h->colour_flag, 1);
  EXPECT_TRUE(rig.find_on_row(23, "Corrigez") == 0) << rig.screen();
}

TEST(Launcher, WithoutClassesTheMenuAsksForOne) {
  test::Rig rig;
  std::filesystem::remove_all(rig.dir.path / "classes");
  item(rig.sb, 1);
  EXPECT_EQ(test::run_programs(rig, "menu"), Started{"menu"});
  EXPECT_NE(rig.row(5).find("Aucune classe"), std::string::npos) << rig.row(5);
  EXPECT_NE(rig.row(22).find("Il n'y a pas encore de classe"), std::string::npos);
  // Creating one makes the directory.
  test::Rig fresh;
  std::filesystem::remove_all(fresh.dir.path / "classes");
  teacher_item(fresh.sb, 3);
  fresh.sb.type("CE1").key(kEnter);
  test::run_programs(fresh, "menu");
  EXPECT_EQ(fresh.read("classes/CE1.TXT"), "0\r\n");
  EXPECT_NE(fresh.row(5).find("Classe CE1"), std::string::npos) << fresh.row(5);
}

// "Créer une classe", "Gestion des textes" and "Transfert par disquette" are
// the teacher's: a wrong password says so and goes back to the menu, Escape
// gives up silently, the password in small letters opens the item.
TEST(Launcher, TheTeachersItemsAskForThePassword) {
  struct Case {
    const char* what;
    int item;
    std::string typed;  // after the item
    bool key_after;     // the key that the check waits for after a whole password
    Started started;
    bool wrong_said;  // the script ends on the message
  };
  const Case cases[] = {
      {"create, wrong", 3, "ABCDEF", false, {"menu"}, true},
      {"texts, wrong", 4, "vordaX", false, {"menu"}, true},
      {"transfer, wrong", 5, "VORDAM", false, {"menu"}, true},
      {"transfer, wrong, then a key", 5, "VORDAM", true, {"menu"}, false},
      {"texts, Escape", 4, "\x1b", false, {"menu"}, false},
      {"texts, right in small letters", 4, "vordan", true, {"menu", "gestion"}, false},
      {"transfer, right", 5, "VORDAN", true, {"menu", "copie_lv"}, false},
  };
  for (const Case& c : cases) {
    Room room;
    item(room.rig.sb, c.item);
    room.rig.sb.type(c.typed);
    if (c.key_after) room.rig.sb.key(' ');
    const Started started = room.run();
    EXPECT_EQ(started, c.started) << c.what;
    if (c.wrong_said) {
      EXPECT_NE(room.rig.row(23).find("Le mot de passe n'est pas correct."), std::string::npos)
          << c.what << "\n"
          << room.rig.screen();
    } else if (started.size() == 1) {
      EXPECT_NE(room.rig.row(9).find("Lecture : travail des"), std::string::npos)
          << c.what << ": back at the menu\n"
          << room.rig.screen();
    }
  }
  // A refused "Créer une classe" creates nothing.
  Room room;
  item(room.rig.sb, 3);
  room.rig.sb.key(kEscape);
  room.rig.sb.type("cp").key(kEnter);
  room.run();
  EXPECT_FALSE(std::filesystem::exists(room.rig.dir.path / "classes/CP.TXT"));
}

TEST(Launcher, LeavingIsAskedFirst) {
  for (const int first : {0, 6}) {  // Escape, then "Fin"
    Room room;
    if (first == 0) {
      room.rig.sb.key(kEscape);
    } else {
      item(room.rig.sb, first);
    }
    room.rig.sb.key('n');
    item(room.rig.sb, 1);
    EXPECT_EQ(room.run(), (Started{"menu", "eleve_lv"})) << "no: still in the menu";
  }
  Room room;
  room.rig.sb.key(kEscape);
  room.run();
  EXPECT_NE(room.rig.row(23).find("Quitter  [O]ui ou [N]on ?"), std::string::npos)
      << room.rig.row(23);
}

}  // namespace
}  // namespace lv

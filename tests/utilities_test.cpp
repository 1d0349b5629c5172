/*
 * Drives the pupil program "eleve_lv" from a scripted keyboard and mouse, with a class written to
 * disk first, and judges it by the screen left behind and by the roster file. A test builds its
 * class, queues its keys in the order they will be read, and only then runs the program, which
 * stops once the script is used up; where the script ends thus decides which screen can be
 * inspected. The later tests change the roster in the middle of a run, to check that a teacher's
 * action is tested against the file as it stands when it is written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/settings.h"
#include "platform/cp850.h"
#include "platform/program.h"
#include "suite/programs.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;

// The bare name, as the hand-off and the roster functions take it; only direct reads and writes
// through the rig add "classes/".
constexpr const char* kRoster = "CM1.LVE";

// A class of pupils (surname, first name, counter) with one text, and the hand-off file.
void make_class(Rig& rig, const std::vector<Pupil>& pupils) {
  // Records keep the order of the list given, sorted or not, and the list's own numbers are not
  // used. Tests rely on this to tell record order from the sorted order on screen.
  Roster r;
  for (const Pupil& p : pupils) {
    PupilRecord rec;
    rec.surname = p.surname;
    rec.first_name = p.first_name;
    rec.counter = p.counter;
    // The first two characters of the marks become "07", so a test can see whether marks were kept
    // or wiped.
    rec.marks[0] = '0';
    rec.marks[1] = '7';
    r.records[static_cast<std::size_t>(r.count++)] = rec;
  }
  rig.write(std::string("classes/") + kRoster, encode_roster(r));
  rig.write("classes/CM1.TXT", format_class_texts({{"Le chat", {"Le chat dort au soleil . "}}}));
  // The hand-off names the class, so the program opens on its name list and a script can begin
  // with the star key.
  HandOff h;
  h.roster_name = kRoster;
  write_handoff(rig.pf, h);
}

// Reads the file again, so checks see what the program saved and not what it held in memory.
Roster roster_of(Rig& rig) {
  return read_roster(rig.pf, kRoster);
}

// From the name list: the star key, then item `item` of the utilities menu.
void open_item(Rig& rig, int item) {
  // The keys are only queued here. The menu opens on item 1, hence the loop from 1: item 4 takes
  // three Downs.
  rig.sb.key('*');
  for (int i = 1; i < item; ++i) rig.sb.ext(keys::kDown);
  rig.sb.key(keys::kEnter);
}

bool on_utilities_menu(const Rig& rig) {
  return rig.find_on_row(2, "UTILITAIRES ELEVES") > 0;
}

// The script ends with the menu waiting, so its screen stays up. The 14 cells compared include the
// blank at each end of the legend.
TEST(Utilities, TheMenuListCarriesThePupilProgramsLegend) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  rig.sb.key('*');
  run_programs(rig, "eleve_lv");
  ASSERT_TRUE(on_utilities_menu(rig)) << rig.screen();
  EXPECT_EQ(rig.text_at(23, 35, 14), " ↑ ↓ puis ◄─┘ ") << rig.row(23);
}

TEST(Utilities, AClickOnALegendGlyphActsAsItsKey) {
  // The legend stands from column 35 with a blank first: Up at 36, Down at 38,
  // the Enter symbol at 45 to 47. The blanks beside them do nothing.
  const struct {
    // The highlight starts on row 8. Up at column 36 wraps it round to the last item, row 14; Down
    // at 38 takes it to row 9; the blanks at 35 and 37 leave it on row 8.
    int col;
    int highlighted_row;  // the item highlighted after the click
  } cases[] = {{36, 14}, {38, 9}, {35, 8}, {37, 8}};
  for (const auto& c : cases) {
    Rig rig;
    make_class(rig, {{1, "DUPONT", "Marie", 2}});
    rig.sb.key('*').click(23, c.col);
    run_programs(rig, "eleve_lv");
    ASSERT_TRUE(on_utilities_menu(rig)) << rig.screen();
    EXPECT_EQ(rig.bg_at(c.highlighted_row, 26), 7) << "click at " << c.col << "\n" << rig.screen();
  }
  // Both ends of the three-cell Enter symbol are tried. The Down before the click puts the
  // highlight on item 2, so the password box proves that the click acted on the highlighted item.
  for (const int col : {45, 47}) {
    Rig rig;
    make_class(rig, {{1, "DUPONT", "Marie", 2}});
    rig.sb.key('*').ext(keys::kDown).click(23, col);
    run_programs(rig, "eleve_lv");
    EXPECT_GT(rig.find_on_row(2, "MOT DE PASSE"), 0) << "click at " << col << "\n" << rig.screen();
  }
}

TEST(Utilities, AWrongPasswordShowsItsMessageAndChangesNothing) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  const std::string before = rig.read("classes/CM1.LVE");
  open_item(rig, 2);
  // The sixth character completes the password; no Enter is sent.
  rig.sb.type("ABCDEF");
  rig.sb.key(' ');  // the one key after the message
  run_programs(rig, "eleve_lv");
  EXPECT_TRUE(on_utilities_menu(rig)) << rig.screen();
  EXPECT_EQ(rig.read("classes/CM1.LVE"), before);
}

// Same script as the test before, less its last key: the run stops while the message waits, so
// both the message and the six stars can still be read.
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
    // The bypass key opens the flow at once, while a typed password, even a right one, takes one
    // more key before the flow goes on.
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

TEST(Utilities, PasswordReadsExactlySixKeys) {
  const char bypass = static_cast<char>(kDefaultBypassKey);
  const struct {
    const char* name;
    // With "VORDA\r " the Enter fills the sixth place, so the password is wrong and the blank
    // answers the message. In "V", bypass, "ORDA " the bypass key likewise counts as one of the
    // six.
    std::string keys;  // after the menu item; a wrong or right password ends with a key
    bool granted;
    int beeps;
  } cases[] = {
      {"right", "VORDAN ", true, 0},
      {"right in small letters", "vordan ", true, 0},
      {"Enter is a character", "VORDA\r ", false, 1},
      {"Backspace is a character", "VORDAX\bN ", false, 1},
      {"the bypass key after the first is a character", std::string("V") + bypass + "ORDA ", false,
       1},
      {"Escape empties at once, no message, no wait", "VOR\x1b", false, 0},
  };
  for (const auto& c : cases) {
    Rig rig;
    make_class(rig, {{1, "DUPONT", "Marie", 2}});
    open_item(rig, 2);
    // The cast to an unsigned byte keeps a character above 127 from turning negative and widening
    // into a different key code.
    for (char k : c.keys) rig.sb.key(static_cast<uint8_t>(k));
    run_programs(rig, "eleve_lv");
    EXPECT_EQ(rig.find_on_row(2, "AJOUTER") > 0, c.granted) << c.name << "\n" << rig.screen();
    EXPECT_EQ(on_utilities_menu(rig), !c.granted) << c.name << "\n" << rig.screen();
    EXPECT_EQ(rig.con.beeps, c.beeps) << c.name;
  }
}

TEST(Utilities, AddsAPupilAfterTheLastRecord) {
  Rig rig;
  make_class(rig, {{1, "DUPONT", "Marie", 2}});
  open_item(rig, 2);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  // Typed in small letters with a hyphen, the surname is stored as "LE BRIS" and the first name as
  // "Anne".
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
  // The running number keeps the names distinct once the letters start again: pupil 0 is "NOMA0",
  // pupil 26 "NOMA26". The class is then exactly full.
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
  // CARON is last both in the records and in the sorted list, so no other record has to move into
  // the freed place.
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
  // Column 41 - (L + 28) / 2, halves to even; L counts "ALBERT Marie -", the
  // counter with its sign blank and "exo. ".
  const struct {
    int counter;
    int col;
  } cases[] = {{12, 16}, {1, 17}, {150, 15}};
  // With counter 12, L is 14 + 3 + 5 = 22, and 41 - 50 / 2 gives 16. With 1, L is 21: 24.5 goes to
  // 24, column 17. With 150, L is 23: 25.5 goes to 26, column 15.
  for (const auto& c : cases) {
    for (const bool answer_no : {false, true}) {
      Rig rig;
      make_class(rig, {{1, "ALBERT", "Marie", c.counter}, {2, "BRUN", "Paul", 1}});
      open_item(rig, 4);
      rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
      rig.sb.key(13);  // ALBERT
      // Without an answer the run stops on the question, which is then checked on row 23. With "n"
      // the program goes back to the list of names. The class keeps both pupils either way.
      if (answer_no) rig.sb.key('n');
      run_programs(rig, "eleve_lv");
      EXPECT_EQ(roster_of(rig).count, 2);
      if (answer_no) {
        EXPECT_GT(rig.find_on_row(2, "EFFACER UN NOM DANS LA CLASSE CM1"), 0) << rig.row(2);
        continue;
      }
      const std::string line =
          "Effacer ALBERT Marie - " + std::to_string(c.counter) + " exo. [O]ui ou [N]on ?";
      EXPECT_EQ(rig.find_on_row(23, line), c.col) << rig.row(23);
      EXPECT_EQ(rig.fg_at(23, c.col), 7);
      // "Effacer " takes 8 cells and "ALBERT Marie" the next 12, so offset 8 is the first letter
      // of the name and offset 20 the first cell after it, back in the normal colour.
      EXPECT_EQ(rig.fg_at(23, c.col + 8), 14) << "the name in yellow";
      EXPECT_EQ(rig.fg_at(23, c.col + 20), 7);
    }
  }
}

TEST(Utilities, ResettingOnlyTheMarksKeepsTheOrderAndZeroesTheCounters) {
  Rig rig;
  // Deliberately out of alphabetical order: had the reset saved the sorted list, ALBERT would come
  // first.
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
    // The whole field must be blank, including the "07" that make_class put at its start.
    EXPECT_EQ(r.records[static_cast<std::size_t>(i)].marks, std::string(400, ' '));
  }
}

TEST(Utilities, ResettingNamesAndMarksEmptiesTheClassAndAsksForAPupil) {
  Rig rig;
  make_class(rig, {{1, "MARTIN", "Paul", 5}});
  open_item(rig, 5);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
  // This item is already highlighted, as "oui" is in the question that follows, so two Enters are
  // enough.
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
  // The field opens filled with the present surname; End moves past its last letter, so the "D" is
  // added and replaces nothing.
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
    // One Backspace for each letter of DURAND.
    for (int i = 0; i < 6; ++i) rig.sb.key(keys::kBackspace);
    rig.sb.type(trailing_blank ? "DUPONT " : "DUPONT").key(13).key(13);
    run_programs(rig, "eleve_lv");
    SCOPED_TRACE(trailing_blank ? "with a trailing blank" : "as typed");
    EXPECT_GT(rig.find_on_row(23, "Le nom et le prénom existent déjà."), 0) << rig.screen();
    // The whole file is compared, so a change to a counter or a mark would show as well as one to
    // a name.
    EXPECT_TRUE(rig.read("classes/CM1.LVE") == before) << "nothing written";
  }
}

// A console whose screen, once it shows `trigger` on row 23, lets another
// computer change the roster (the change runs once); it notes whether row 12
// or row 23 ever showed `watched`.
class RacingBackend : public ScriptedBackend {
 public:
  // Set both before the run: present() looks for them on the screens it is given.
  std::string trigger, watched;
  bool seen = false;
  std::function<void()> change;
  void present(const Screen& s) override {
    // The change runs inside the display call, so it is complete on disk before the program reads
    // its next key.
    ScriptedBackend::present(s);
    for (int row : {12, 23})
      if (screen_row_utf8(s, row).find(watched) != std::string::npos) seen = true;
    if (change && screen_row_utf8(s, 23).find(trigger) != std::string::npos) {
      change();
      // Emptying the function makes the test above fail from now on; the trigger text may be shown
      // again without a second change.
      change = nullptr;
    }
  }
};

TEST(Utilities, ARecordThatNowHoldsAnotherPupilIsNeitherRenamedNorDeleted) {
  for (const bool rename : {false, true}) {
    RacingBackend sb;
    // A Rig brings its own console, so the platform is built by hand around the racing one.
    // Declaration order matters: the console is made from the backend, and the platform from the
    // console.
    Console con{sb};
    test::TempDir dir;
    Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};
    Random rnd{4242};
    Ui ui{pf, con, rnd};
    Rig seed;  // builds the class files, then they are moved to this run's directory
    make_class(seed, {{1, "ALBERT", "Marie", 3}, {2, "BRUN", "Paul", 1}});
    std::filesystem::copy(seed.dir.path, dir.path, std::filesystem::copy_options::recursive);
    // While the teacher confirms, another computer deletes ALBERT: record 1 is BRUN.
    sb.trigger = rename ? "Tapez le Nom" : "Effacer ALBERT";
    sb.change = [&] { delete_pupil(pf, kRoster, 1); };
    sb.watched = "Élève introuvable dans la classe";
    sb.key('*');
    // Rename is item 3 and delete item 4, so two or three Downs.
    for (int i = 1; i < (rename ? 3 : 4); ++i) sb.ext(keys::kDown);
    sb.key(13).key(static_cast<uint16_t>(kDefaultBypassKey)).key(13);  // ALBERT
    if (rename) {
      sb.ext(keys::kEnd).type("X").key(13).key(13);
    } else {
      sb.key('o');
    }
    sb.key(13);  // Enter on the error screen
    test::run_programs(pf, "eleve_lv");
    SCOPED_TRACE(rename ? "rename" : "delete");
    const Roster r = read_roster(pf, kRoster);
    // Acting on the record number alone would have given BRUN the name typed for ALBERT, or
    // deleted him and left the class empty.
    ASSERT_EQ(r.count, 1);
    EXPECT_EQ(r.records[0].surname, "BRUN");
    EXPECT_EQ(r.records[0].first_name, "Paul");
    EXPECT_TRUE(sb.seen) << "the error screen names the missing pupil";
    EXPECT_EQ(pf.started, (std::vector<std::string>{"eleve_lv", "eleve_lv"}))
        << "Enter on the error screen restarts the pupil program";
  }
}

// Two teachers adding the same pupil at once, or renaming one pupil to a name
// another computer has just added: the check is made again under the class's
// lock, so the roster never holds two identical pupils.
TEST(Utilities, ANameAddedMeanwhileOnAnotherComputerIsRefusedUnderTheLock) {
  for (const bool rename : {false, true}) {
    RacingBackend sb;
    Console con{sb};
    test::TempDir dir;
    Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};
    Rig seed;
    make_class(seed, {{1, "ALBERT", "Marie", 3}});
    std::filesystem::copy(seed.dir.path, dir.path, std::filesystem::copy_options::recursive);
    // While this teacher types the first name, another computer adds LE BRIS Anne.
    sb.trigger = "Tapez le Prénom";
    sb.change = [&] { add_pupil(pf, kRoster, "LE BRIS", "Anne"); };
    sb.watched = "Le nom et le prénom existent déjà.";
    sb.key('*');
    for (int i = 1; i < (rename ? 3 : 2); ++i) sb.ext(keys::kDown);
    sb.key(13).key(static_cast<uint16_t>(kDefaultBypassKey));
    if (rename) {
      sb.key(13);  // ALBERT, the only pupil listed
      sb.ext(keys::kEnd);
      // Six Backspaces clear ALBERT, and five below clear Marie.
      for (int i = 0; i < 6; ++i) sb.key(keys::kBackspace);
      sb.type("LE BRIS").key(13);
      sb.ext(keys::kEnd);
      for (int i = 0; i < 5; ++i) sb.key(keys::kBackspace);
      sb.type("Anne").key(13);
    } else {
      sb.type("le-bris").key(13).type("anne").key(13);
    }
    sb.key(' ');  // the key after the message
    test::run_programs(pf, "eleve_lv");
    SCOPED_TRACE(rename ? "rename" : "add");
    const Roster r = read_roster(pf, kRoster);
    // LE BRIS Anne comes from the other computer alone: a second copy would make the count 3 when
    // adding, and a rename let through would leave no ALBERT.
    ASSERT_EQ(r.count, 2);
    EXPECT_EQ(r.records[0].surname, "ALBERT");
    EXPECT_EQ(r.records[0].first_name, "Marie");
    EXPECT_EQ(r.records[1].surname, "LE BRIS");
    EXPECT_EQ(r.records[1].first_name, "Anne");
    EXPECT_TRUE(sb.seen) << "the refusal is shown";
  }
}

}  // namespace
}  // namespace lv

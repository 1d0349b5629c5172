// The exercise program's start-up and activity menu on the scripted console.
#include "exercise/driver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "suite/programs.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

// A scripted backend that keeps every screen the program showed.
struct FrameRecorder : ScriptedBackend {
  // Each presented screen is copied here in order, so a test can still examine one that the
  // console has since replaced; chosen() walks this list.
  std::vector<Screen> frames;
  void present(const Screen& s) override {
    ScriptedBackend::present(s);
    frames.push_back(s);
  }
};

// A classroom "CM1" with two texts and one pupil, and the exercise program run on it.
struct Room {
  // Members are built in the order they are declared: con takes sb, and pf takes con and dir.path.
  // Moving one above what it uses would hand it an object not built yet.
  FrameRecorder sb;
  Console con{sb};
  test::TempDir dir;
  Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};

  // The first text has one paragraph and the second has two. The hand-offs in the tests are
  // measured against these counts: text 2 with 2 paragraphs is accepted, text 1 with 2 is refused.
  Room() {
    // This must come before texts(): write() does not check its stream, so without the directory
    // the class file would silently not be written.
    std::filesystem::create_directories(dir.path / "classes");
    texts({{"Le chat", {"Le chat dort sur le mur. "}},
           {"La pluie", {"Il pleut. ", "Les enfants jouent. "}}});
  }
  // Binary mode keeps "\r\n" as given. An existing file is replaced whole, which is how tests
  // override the texts written by the constructor.
  void write(const std::string& rel, std::string_view bytes) const {
    std::ofstream(dir.path / rel, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, not as an error.
  std::string read(const std::string& rel) const {
    std::ifstream in(dir.path / rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A pupil of 0 means that nobody is named; otherwise pupils count from 1, so 1 is records[0] of
  // the roster. Entry flag 1 lets the advice box come up before the menu, while 2 goes straight to
  // the menu.
  void handoff(int text, int paragraphs, int pupil, int entry_flag) const {
    write(kHandOffName, format_handoff({7, text, paragraphs, pupil, 0, entry_flag, 1, "CM1.LVE"}));
  }
  void texts(const std::vector<ClassText>& t) const {
    write("classes/CM1.TXT", format_class_texts(t));
  }
  // One pupil, MARTIN Léa, with the given cells for text 1 (activities 2..12).
  void pupil(const std::string& cells, bool read = false) const {
    Roster r;
    r.count = 1;
    PupilRecord& p = r.records[0];
    p.surname = "MARTIN";
    p.first_name = "Léa"_cp;
    p.counter = 3;
    // Two characters per activity, from activity 2 on: "0405" gives 04 to activity 2 and 05 to
    // activity 3. As many characters are replaced as are put in, so the field keeps its length and
    // the later cells stay as they were.
    p.marks.replace(0, cells.size(), cells);
    // This marks text 1 as read: the menu then puts a diamond before Lire and gives no advice.
    if (read) p.marks[39] = 'O';
    write("classes/CM1.LVE", encode_roster(r));
  }
  // Returns the names of the programs started, in order, with activ_lv itself first. When the
  // script has no more keys the run ends, and the last screen stays on the console for the checks.
  std::vector<std::string> run() { return test::run_programs(pf, "activ_lv"); }
  // Here n counts screen cells, not UTF-8 bytes: "Léa, un conseil :" is 17 cells but 18 bytes. The
  // cells are gathered as code page 850 bytes and converted together at the end.
  std::string text_at(int r, int c, int n) const {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(con.char_at(r, c + i));
    return cp850::to_utf8(bytes);
  }
  std::string row(int r) const { return screen_row_utf8(con.screen(), r); }
  int fg_at(int r, int c) const { return con.attr_at(r, c) & 15; }
  // Bits 4 to 6 hold the background; the mask drops bit 7, which is not part of the colour.
  int bg_at(int r, int c) const { return (con.attr_at(r, c) >> 4) & 7; }
};

// Items 1 to 6 and 7 to 12 share the rows 9, 11, up to 19. Item 8 gives 9 + 2 * (7 % 6) = 11, the
// same row as item 2.
int item_row(int item) {
  return 9 + 2 * ((item - 1) % 6);
}
int item_col(int item) {
  return item > 6 ? 43 : 25;
}

// The menu item drawn on grey in a screen, or 0.
int highlighted(const Screen& s) {
  int found = 0;
  for (int item = 1; item <= 12; ++item) {
    const int bg = (cell_at(s, item_row(item), item_col(item)).attr >> 4) & 7;
    // A second grey item turns the result into -1, which equals no expected item, so a cursor left
    // drawn in two places fails the test.
    if (bg == 7) found = found == 0 ? item : -1;
  }
  return found;
}

// The item that a choice sent to its activity: the one highlighted on the last
// menu screen shown before another screen (the activity's, or for an activity
// not built yet the advice box again: the runs use entry flag 1 and no pupil).
int chosen(const FrameRecorder& sb) {
  bool after_menu = false;
  int last = 0;
  for (const Screen& s : sb.frames) {
    if (screen_row_utf8(s, 3).find("ACTIVITES de LIVRALO") != std::string::npos) {
      after_menu = true;
      // Overwritten on each menu screen, so that cursor moves made before the choice are followed
      // and the last position counts.
      last = highlighted(s);
    } else if (after_menu) {
      return last;
    }
  }
  // The menu never appeared, or nothing replaced it: no choice was made.
  return 0;
}

using Script = std::function<void(ScriptedBackend&)>;

// 'K' and 'P' have the character codes 75 and 80, the same numbers as the extended codes of Left
// and Down, and are expected to move the cursor likewise. Right goes from the left column to the
// same row on the right, then to the next row on the left: 1, 7, 2.
TEST(ActivityMenu, KeysMoveTheCursorWithTheirWraps) {
  const struct {
    const char* name;
    Script script;
    int item;
  } cases[] = {
      {"start", [](auto&) {}, 1},
      {"Up from 1", [](auto& s) { s.ext(72); }, 12},
      {"Left from 1", [](auto& s) { s.ext(75); }, 12},
      {"capital K from 1", [](auto& s) { s.key('K'); }, 12},
      {"Down from 12", [](auto& s) { s.ext(72).ext(80); }, 1},
      {"Right from 12", [](auto& s) { s.ext(72).ext(77); }, 1},
      {"Right from 6", [](auto& s) { s.ext(72).ext(75).ext(77); }, 12},
      {"Down from 6", [](auto& s) { s.ext(72).ext(75).ext(80); }, 7},
      {"Down twice", [](auto& s) { s.ext(80).key('P'); }, 3},
      {"Left from 8", [](auto& s) { s.ext(77).ext(80).ext(75); }, 2},
      {"Right from 7", [](auto& s) { s.ext(77).ext(77); }, 2},
      {"Left from 2", [](auto& s) { s.ext(80).ext(75); }, 7},
      {"other key", [](auto& s) { s.ext(80).key('x'); }, 2},
      {"results key without pupil", [](auto& s) { s.ext(80).key('*'); }, 2},
      {"help row arrows", [](auto& s) { s.click(22, 35).click(22, 39).click(22, 33); }, 7},
      {"help row Left", [](auto& s) { s.click(22, 37); }, 12},
  };
  for (const auto& c : cases) {
    Room room;
    // Entry flag 2 skips the advice box, so the script's first key reaches the menu with the
    // cursor on item 1.
    room.handoff(1, 1, 0, 2);
    c.script(room.sb);
    room.run();
    EXPECT_EQ(highlighted(room.con.screen()), c.item) << c.name;
    EXPECT_EQ(room.con.beeps, 0) << c.name;
  }
}

TEST(ActivityMenu, EnterAndClicksChooseAnItem) {
  const struct {
    const char* name;
    Script script;
    // Where a click misses the bars, the Down and Enter after it must choose 2: had the click
    // moved the cursor or chosen an item, another number would come out.
    int item, beeps;
  } cases[] = {
      {"Enter", [](auto& s) { s.ext(80).key(13); }, 2, 0},
      {"Enter on the help row", [](auto& s) { s.ext(80).click(22, 47); }, 2, 0},
      {"left bar, first column", [](auto& s) { s.click(9, 25); }, 1, 0},
      {"left bar, last column", [](auto& s) { s.click(19, 37); }, 6, 0},
      {"right bar, first column", [](auto& s) { s.click(11, 43); }, 8, 0},
      {"right bar, last column", [](auto& s) { s.click(19, 56); }, 12, 0},
      {"left of the left bar", [](auto& s) { s.click(9, 24).ext(80).key(13); }, 2, 1},
      {"right of the left bar", [](auto& s) { s.click(9, 38).ext(80).key(13); }, 2, 1},
      {"right of the right bar", [](auto& s) { s.click(9, 57).ext(80).key(13); }, 2, 1},
      {"between item rows", [](auto& s) { s.click(10, 30).ext(80).key(13); }, 2, 1},
      {"row 23 elsewhere", [](auto& s) { s.click(23, 40).ext(80).key(13); }, 2, 0},
  };
  for (const auto& c : cases) {
    Room room;
    // Flag 1 without a pupil brings the advice box back after an activity that is not built yet,
    // which gives chosen() the different screen it needs after the menu.
    room.handoff(1, 1, 0, 1);
    room.sb.key(13);  // the advice box
    c.script(room.sb);
    room.run();
    EXPECT_EQ(chosen(room.sb), c.item) << c.name;
    EXPECT_EQ(room.con.beeps, c.beeps) << c.name;
  }
}

TEST(ActivityMenu, HeadingFrameAndLegendsWithoutAPupil) {
  Room room;
  room.handoff(2, 2, 0, 1);
  room.run();  // the advice box waits
  EXPECT_EQ(room.text_at(9, 35, 12), "Un conseil :");
  EXPECT_EQ(room.text_at(12, 25, 32), "commence par l'activité « LIRE »");

  // A second room is needed because the first run stopped at the advice box; this one has the key
  // that closes it.
  Room again;
  again.handoff(2, 2, 0, 1);
  again.sb.key(13);
  again.run();
  const Room& r = again;
  EXPECT_EQ(r.text_at(3, 31, 20), "ACTIVITES de LIVRALO");
  EXPECT_EQ(r.text_at(5, 39, 3), "CM1");
  EXPECT_EQ(r.fg_at(5, 39), 10);
  EXPECT_EQ(r.text_at(6, 32, 18), "La pluie - texte 2");
  EXPECT_EQ(r.fg_at(6, 32), 14);
  EXPECT_EQ(r.text_at(8, 23, 36), "─────────────────┬──────────────────");
  EXPECT_EQ(r.text_at(10, 23, 36), "─────────────────┼──────────────────");
  EXPECT_EQ(r.text_at(20, 23, 36), "─────────────────┴──────────────────");
  EXPECT_EQ(r.text_at(9, 40, 1), "│");
  EXPECT_EQ(r.text_at(19, 26, 7), "Deviner");
  EXPECT_EQ(r.text_at(17, 44, 12), "Reconstituer");
  EXPECT_EQ(r.text_at(22, 32, 18), " ↑ ↓ ← → puis ◄─┘ ");
  EXPECT_EQ(r.text_at(23, 23, 13), "[Echap] = Fin");
  EXPECT_EQ(r.fg_at(23, 24), 14);
  EXPECT_EQ(r.row(23).find("Bilan"), std::string::npos);
  EXPECT_EQ(r.text_at(9, 24, 1), " ") << "no diamond before Lire";
  EXPECT_EQ(r.bg_at(11, 24), 4) << "no grade letter without a pupil";
}

TEST(ActivityMenu, ALongTitleIsCutToItsRow) {
  Room room;
  room.texts({{std::string(254, 'T'), {"Le chat dort sur le mur. "}}});
  room.handoff(1, 1, 0, 2);
  room.run();
  // The title is cut so that the row is exactly full: 70 letters and the 10 characters of " -
  // texte 1" make 80. One more would spill onto row 7, which is checked below.
  EXPECT_EQ(room.row(6), std::string(70, 'T') + " - texte 1") << room.row(6);
  EXPECT_EQ(room.text_at(8, 23, 36), "─────────────────┬──────────────────") << room.row(6);
  EXPECT_EQ(room.row(7).find('T'), std::string::npos) << room.row(6);
}

TEST(ActivityMenu, AdviceOnlyWithEntryFlagOneAndBeforeLire) {
  const struct {
    int entry_flag;
    bool read;
    bool advice;
  } cases[] = {{1, false, true}, {2, false, false}, {1, true, false}};
  for (const auto& c : cases) {
    Room room;
    room.handoff(1, 1, 1, c.entry_flag);
    room.pupil("", c.read);
    room.run();
    const bool shown = room.text_at(9, 32, 17) == "Léa, un conseil :";
    EXPECT_EQ(shown, c.advice) << c.entry_flag << " " << c.read;
    // The diamond is expected just when Lire has been read and the menu, not the advice box, is on
    // the screen.
    EXPECT_EQ(room.text_at(9, 24, 1) == "♦", c.read && !shown) << c.entry_flag << " " << c.read;
  }
}

TEST(ActivityMenu, GradeLettersAndTheResultsLegendForANamedPupil) {
  Room room;
  room.handoff(1, 1, 1, 2);
  // Recopier 04, Ecrire 05, Séparer 10, Recoller blank, Deviner 07, Compter 00,
  // Chercher 09, Repérer 06.
  room.pupil("040510  07000906");
  room.run();
  // 00 and 04 give D, 05 and 06 give C, 07 gives B, 09 and 10 give A. A mark of 00 is still a
  // mark, while a blank cell gets no letter but keeps the black background.
  const struct {
    int row, col;
    const char* letter;
    int fg;
  } cells[] = {
      {11, 24, "D", 4}, {13, 24, "C", 14}, {15, 24, "A", 10}, {17, 24, " ", 0}, {19, 24, "B", 2},
      {9, 42, "D", 4},  {11, 42, "A", 10}, {13, 42, "C", 14}, {15, 42, " ", 0},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(room.text_at(c.row, c.col, 1), c.letter) << c.row << "," << c.col;
    EXPECT_EQ(room.fg_at(c.row, c.col), c.fg) << c.row << "," << c.col;
    EXPECT_EQ(room.bg_at(c.row, c.col), 0) << c.row << "," << c.col;
  }
  EXPECT_EQ(room.text_at(5, 33, 16), "Léa MARTIN - CM1");
  EXPECT_EQ(room.text_at(23, 48, 11), "[*] = Bilan");
}

TEST(ActivityMenu, TheResultsKeysAndTheirLegendShowTheTableForANamedPupil) {
  const struct {
    const char* name;
    Script script;
  } cases[] = {
      {"*", [](auto& s) { s.key('*'); }},
      {"$", [](auto& s) { s.key('$'); }},
      {"8", [](auto& s) { s.key('8'); }},
      {"µ", [](auto& s) { s.key(230); }},
      {"+", [](auto& s) { s.key('+'); }},
      {"click on [*] = Bilan", [](auto& s) { s.click(23, 58); }},
  };
  for (const auto& c : cases) {
    Room room;
    room.handoff(1, 1, 1, 2);
    room.pupil("07");
    c.script(room.sb);
    room.run();
    EXPECT_EQ(room.text_at(2, 35, 11), "BILAN - CM1") << c.name;
    // The cell "07" is shown in the table without its leading zero.
    EXPECT_EQ(room.text_at(8, 36, 1), "7") << c.name;
  }
}

TEST(ActivityMenu, LegendClicksActAfterAPauseOfPointThree) {
  const struct {
    const char* name;
    Script script;
  } cases[] = {
      {"[*] = Bilan", [](auto& s) { s.click(23, 50); }},
      {"Down on the help row", [](auto& s) { s.click(22, 35); }},
  };
  for (const auto& c : cases) {
    Room room;
    room.handoff(1, 1, 1, 2);
    room.pupil("07");
    c.script(room.sb);
    room.run();
    // A pause of 0.3 lasts 0.6 seconds on the console's clock. The exact comparison also requires
    // that nothing else in the run, start-up included, moves that clock.
    EXPECT_DOUBLE_EQ(room.con.now_s(), 0.6) << c.name;
  }
}

TEST(Driver, LeavingWithANamedPupilShowsTheTableBeforeThePupilProgram) {
  Room room;
  room.handoff(1, 1, 1, 2);
  room.pupil("07");
  room.sb.key(27).key('O');
  EXPECT_EQ(room.run(), std::vector<std::string>{"activ_lv"}) << "the table waits";
  EXPECT_EQ(room.text_at(2, 35, 11), "BILAN - CM1");

  Room gone;
  gone.handoff(1, 1, 1, 2);
  gone.pupil("07");
  // The last Enter closes the table; without it the run ends there, as in the first room.
  gone.sb.key(27).key('O').key(13);
  const auto started = gone.run();
  ASSERT_GE(started.size(), 2u);
  EXPECT_EQ(started[1], "eleve_lv");
}

TEST(Driver, StartUpRewritesTheHandOffWithEntryFlagTwo) {
  Room room;
  // Written as raw bytes so that the whole line can be compared: the sixth field alone goes from 1
  // to 2, and the first, the largest 32-bit signed integer, must come back unchanged.
  room.write(kHandOffName, "2147483647,2,2,0,0,1,3,\"CM1.LVE\"\r\n");
  room.run();
  EXPECT_EQ(room.read(kHandOffName), "2147483647,2,2,0,0,2,3,\"CM1.LVE\"\r\n");
}

TEST(Driver, AClassWithoutTextSendsTheTeacherToGestion) {
  Room room;
  room.handoff(1, 1, 0, 1);
  // A class file that holds zero texts, put in place of the two from the constructor.
  room.write("classes/CM1.TXT", "0\r\n");
  room.sb.key('x');
  const auto started = room.run();
  ASSERT_GE(started.size(), 2u);
  EXPECT_EQ(started[1], "gestion");

  // No key is scripted this time, so the message is still on the console when the run ends.
  Room shown;
  shown.handoff(1, 1, 0, 1);
  shown.write("classes/CM1.TXT", "0\r\n");
  shown.run();
  EXPECT_NE(shown.row(10).find("Il n'y a pas de texte associé à la classe CM1 !"),
            std::string::npos);
  EXPECT_EQ(shown.fg_at(10, 41), 12);
  EXPECT_NE(shown.row(23).find("Tapez ◄─┘"), std::string::npos);

  // The screen is cleared before the editor starts.
  Room left;
  left.handoff(1, 1, 0, 1);
  left.write("classes/CM1.TXT", "0\r\n");
  left.sb.key('x');
  std::string started_name;
  // The program is called directly because run() would go on into gestion, whose own screen could
  // hide what was left behind. Starting another program is done by throwing StartProgram; if
  // nothing is thrown, the name stays empty and the check below fails.
  try {
    activ_lv_main(left.pf);
  } catch (const StartProgram& s) {
    started_name = s.name;
  }
  EXPECT_EQ(started_name, "gestion");
  EXPECT_EQ(left.row(10).find("Il n'y a pas"), std::string::npos);
  EXPECT_EQ(left.row(23).find("Tapez"), std::string::npos);
}

TEST(Driver, ADamagedHandOffIsRefusedByTheErrorScreen) {
  // In turn: a text past the class's two, a text below 1, more paragraphs than text 1 has, no
  // paragraph, and more paragraphs than text 2 has.
  const struct { int text, paragraphs; } cases[] = {{3, 1}, {0, 1}, {1, 2}, {2, 0}, {2, 6}};
  for (const auto& c : cases) {
    Room room;
    room.handoff(c.text, c.paragraphs, 0, 2);
    room.run();
    EXPECT_NE(room.row(12).find("Erreur système n°62"), std::string::npos)
        << c.text << " " << c.paragraphs;
  }
}

TEST(Driver, AMissingRosterOrPupilIsRefused) {
  // Pupil 1 without a roster file is a disk problem; pupil 2 in a roster of one is a hand-off that
  // does not match the class.
  const struct {
    int pupil;
    bool roster;
    const char* message;
  } cases[] = {{1, false, "Problème sur le disque"}, {2, true, "Erreur système n°62"}};
  for (const auto& c : cases) {
    Room room;
    room.handoff(1, 1, c.pupil, 2);
    if (c.roster) room.pupil("");
    room.run();
    EXPECT_NE(room.row(12).find(c.message), std::string::npos) << c.pupil;
    // Where the case wrote no roster, the refused run must not have created one either.
    EXPECT_FALSE(std::filesystem::exists(room.dir.path / "classes/CM1.LVE") && !c.roster);
  }
}

TEST(Driver, EscapeAndYesGoBackToThePupilProgram) {
  const struct {
    const char* name;
    Script script;
    std::vector<std::string> started;
  } cases[] = {
      {"Escape then O", [](auto& s) { s.key(27).key('o'); }, {"activ_lv", "eleve_lv"}},
      {"click on [Echap] then O",
       [](auto& s) { s.click(23, 30).key('O'); },
       {"activ_lv", "eleve_lv"}},
      {"Escape then N", [](auto& s) { s.key(27).key('n'); }, {"activ_lv"}},
  };
  for (const auto& c : cases) {
    Room room;
    room.handoff(1, 1, 0, 2);
    c.script(room.sb);
    const auto started = room.run();
    // This keeps begin() + size within the list; names started after the expected ones are not
    // compared.
    ASSERT_GE(started.size(), c.started.size()) << c.name;
    EXPECT_EQ(std::vector<std::string>(started.begin(),
                                       started.begin() + std::ptrdiff_t(c.started.size())),
              c.started)
        << c.name;
  }
}

TEST(Driver, TheQuitQuestionSitsOnRow23) {
  Room room;
  room.handoff(1, 1, 0, 2);
  // Escape is left unanswered, so the question is still on the screen when the run ends.
  room.sb.key(27);
  room.run();
  EXPECT_EQ(room.text_at(23, 30, 25), "Quitter  [O]ui ou [N]on ?");
  EXPECT_EQ(room.bg_at(23, 1), 1);
  EXPECT_EQ(room.con.beeps, 1);
}

}  // namespace
}  // namespace lv::exercise

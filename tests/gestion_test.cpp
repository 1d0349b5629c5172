// The text editor on the scripted console: texts typed key by key, edited,
// imported and deleted, with the limits, the spacing shown before saving and
// the marks moved with the texts.
#include "editor/gestion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "editor/text_import.h"
#include "editor/text_rules.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "pupils/program.h"
#include "pupils/text_list.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv::editor {
namespace {

// Extended keys, which the scripts send with ext(). The function keys below go the same way; the
// codes on the next line are plain characters and go through key().
constexpr uint16_t kDown = 80, kUp = 72, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                   kDelete = 83;
constexpr uint16_t kEnter = 13, kEscape = 27, kTab = 9, kBackspace = 8;
constexpr uint16_t kF2 = 60, kF3 = 61;

// 76 characters, pure ASCII, so the same bytes serve as UTF-8 and as code 850. In the editor a
// paragraph made of it takes two rows, and the scripts that move with Down count on that: changing
// its length means counting their rows again.
const char* const kLongEnough =
    "Le petit chat gris dort dans le jardin pendant que les enfants jouent dehors";

// A class CM1 with the given texts and two pupils, handed over by the launcher.
template <class Backend = ScriptedBackend>
struct Room {
  test::ExerciseDesk<Backend> desk;
  // The folder is made before the files that go into it. The texts file, the roster and the
  // hand-off all concern CM1, so the editor started by run() opens this class without being asked
  // for one.
  explicit Room(const std::vector<ClassText>& texts = {}) {
    std::filesystem::create_directories(desk.dir.path / "classes");
    write("classes/CM1.TXT", format_class_texts(texts));
    Roster r;
    r.count = 2;
    // The 400 spaces are the marks area with nothing in it: an absent mark reads back as two
    // spaces, not as zero.
    r.records[0] = {"MARTIN", "Léa"_cp, 3, std::string(400, ' ')};
    r.records[1] = {"DURAND", "Théo"_cp, 1, std::string(400, ' ')};
    write("classes/CM1.LVE", encode_roster(r));
    write(kHandOffName, format_handoff({0, 1, 1, 0, 0, 1, 1, "CM1.LVE"}));
  }
  Backend& sb() { return desk.sb; }
  void write(const std::string& rel, std::string_view bytes) {
    files::write_file_atomic(desk.dir.path / rel, bytes);
  }
  std::string read(const std::string& rel) const { return files::read_file(desk.dir.path / rel); }
  // The launcher is replaced by a program that does nothing, so leaving the editor ends the run. A
  // result of "gestion" alone means that the script ran out while the editor was still waiting for
  // a key, and the last screen can then be examined; "gestion", "menu" means that the editor was
  // left.
  std::vector<std::string> run() {
    return test::run_programs(desk.pf, {{"gestion", gestion_main}, {"menu", [](Platform&) {}}},
                              "gestion");
  }
  std::vector<ClassText> texts() { return read_texts_for_editing(desk.pf, "CM1"); }
  // Rows count from 1. The result is UTF-8, so a position in it equals a column only while the
  // characters before it are ASCII.
  std::string row(int r) const { return screen_row_utf8(desk.con.screen(), r); }
  std::string screen() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += row(r) + "\n";
    return s;
  }
};

// The menu's items: 1 Ajouter, 2 Importer, 3 Voir, 4 Modifier, 5 Supprimer, 6 Fin.
void item(ScriptedBackend& s, int n) {
  // One Down fewer than the number, then Enter: item 5 is four Downs. This holds only when the
  // highlight is on the first entry. The tests use it for the list of texts too, where n is the
  // text's number.
  for (int i = 1; i < n; ++i) s.ext(kDown);
  s.key(kEnter);
}

// "Importer", then the file named in the data directory (F3).
ScriptedBackend& import_named(ScriptedBackend& s, const std::string& name) {
  // To be called once "Importer" has been chosen. The script is returned so that the keys that
  // follow can be chained to it.
  return s.ext(kF3).type(name).key(kEnter);
}

// Three texts long enough for every activity, so that saving asks no more than "oui".
std::vector<ClassText> three_texts() {
  const std::string p = kLongEnough;
  // The endings differ from one paragraph to the next, so a text or paragraph that is lost,
  // repeated or out of place shows up in a comparison.
  return {{"Un", {p + "."}}, {"Deux", {p + " encore.", p + " aussi."}}, {"Trois", {p + " enfin."}}};
}

TEST(Gestion, ATextTypedKeyByKeyIsSavedWithItsSpacingShownFirst) {
  Room<test::ScreenRecorder> room(three_texts());
  ScriptedBackend& s = room.sb();
  item(s, 1);
  // Two Lefts put the cursor between "h" and "t", Delete takes the "t" to leave "Le cha", and End
  // with "t" completes the word.
  s.type("Le chta").ext(kLeft).ext(kLeft).ext(kDelete).ext(kEnd).type("t");  // "Le chat"
  s.key(kEnter);                                                             // to paragraph 1
  // The colon is typed with no space on either side, and the next paragraph has a space before its
  // comma. Both are put right in the saved text expected below: "dort : il" and "réveille, puis".
  s.type("Minou dort:il rêve").key(kEnter);                                  // a new paragraph
  s.type("Il se réveille , puis il mange des croquettes bien grosses.");
  s.ext(kUp).ext(kEnd).type(" de souris").key(kBackspace).type("s");  // "souris" stays
  s.ext(kDown).ext(kHome).ext(kDelete).type("I");                     // "Il" retyped
  s.key(kTab);
  s.key(kEnter);  // the warnings follow the text
  s.key(kEnter);  // "oui"
  const auto started = room.run();
  // The launcher is not in the list: after saving, the editor went back to its own menu and waited
  // there.
  EXPECT_EQ(started, std::vector<std::string>{"gestion"});

  const ClassText saved{"Le chat",
                        {"Minou dort : il rêve de souris"_cp,
                         "Il se réveille, puis il mange des croquettes bien grosses."_cp}};
  // The whole file is compared, which also proves that the three texts already there did not
  // change and that the new one came last.
  std::vector<ClassText> expected = three_texts();
  expected.push_back(saved);
  EXPECT_EQ(room.read("classes/CM1.TXT"), format_class_texts(expected));
  // The spaced text was on the screen before it was saved, with the question.
  const int shown = room.sb().first("Minou dort : il rêve de souris");
  const int asked = room.sb().first("Enregistrer ce texte");
  // An assertion that stops the test, because the number is used as an index into the recorded
  // screens a few lines down.
  ASSERT_GE(shown, 0);
  // Equal when the spaced text and the question first appear on the same screen. A negative number
  // for a question never shown would fail here as well.
  EXPECT_LE(shown, asked);
  EXPECT_NE(room.sb().screens[std::size_t(shown)].find("Les espaces autour de la ponctuation"),
            std::string::npos);
  EXPECT_NE(room.screen().find("Texte 4 ajouté."), std::string::npos) << room.screen();
  // The menu screen lists text 1 on row 7, so text 4 is on row 10.
  EXPECT_NE(room.row(10).find("4  Le chat"), std::string::npos) << room.screen();
}

TEST(Gestion, AlongTextScrollsInTheEditorAndKeepsEveryParagraph) {
  Room room;
  ScriptedBackend& s = room.sb();
  item(s, 1);
  s.type("Long").key(kEnter);
  std::vector<std::string> typed;
  for (int p = 1; p <= 5; ++p) {
    // The text starts at 2 characters and grows by 77 at a time: 79, 156, 233, then 310, where the
    // loop stops. Each paragraph is thus well over one row and still under the limit of 600.
    std::string text = "P" + std::to_string(p);
    while (text.size() < 290) text += " " + std::string(kLongEnough);
    typed.push_back(text);
    s.type(text);
    // No Enter after the fifth paragraph: it would ask for a sixth, which the editor refuses with
    // a message.
    if (p < 5) s.key(kEnter);
  }
  room.run();
  // Paragraph 5's end, where the cursor is, on the last row; more above.
  EXPECT_EQ(room.row(20).substr(0, 30), "    les enfants jouent dehors ") << room.screen();
  // The arrow is in column 80. Taking it at byte 79 works only because the 79 columns before it
  // are ASCII; the arrow itself is several bytes long.
  EXPECT_EQ(room.row(6).substr(79), "↑") << room.screen();
  // Back up to the title, then save all five.
  Room again;
  // A second room, since the first run ended with the text still being typed and nothing saved.
  item(again.sb(), 1);
  again.sb().type("Long").key(kEnter);
  for (int p = 0; p < 5; ++p) {
    again.sb().type(typed[std::size_t(p)]);
    if (p < 4) again.sb().key(kEnter);
  }
  // The way up from the end of paragraph 5 to the title, through rows that had scrolled out of
  // view. The "!" typed next must land in the title, so "Long!" below shows that the cursor
  // arrived there.
  for (int i = 0; i < 40; ++i) again.sb().ext(kUp);
  again.sb().ext(kEnd).type("!").key(kTab).key(kEnter).key(kEnter).key(kEnter);
  again.run();
  ASSERT_EQ(again.texts().size(), 1u) << again.screen();
  EXPECT_EQ(again.texts()[0].title, "Long!");  // titles are not spaced
  EXPECT_EQ(again.texts()[0].paragraphs, typed);
}

TEST(Gestion, TheExerciseProgramsNoTextScreenLeadsToAjouter) {
  test::Rig rig;
  // The empty list of texts is what brings up the exercise program's no-text screen. A bare Rig is
  // used here, not a Room, because the run starts with "activ_lv" and must go on to the real
  // editor.
  rig.write("classes/CM1.TXT", format_class_texts({}));
  rig.write("classes/CM1.LVE", encode_roster(Roster{}));
  rig.write(kHandOffName, format_handoff({0, 1, 1, 0, 0, 1, 1, "CM1.LVE"}));
  rig.sb.key(kEnter);  // "Tapez ◄─┘" on the no-text screen
  rig.sb.key(kEnter);  // the editor's first entry
  // Both programs ran, in this order, on a single script: the second Enter was left for the editor
  // to read.
  EXPECT_EQ(test::run_programs(rig, "activ_lv"), (std::vector<std::string>{"activ_lv", "gestion"}));
  EXPECT_NE(rig.row(2).find("AJOUTER UN TEXTE"), std::string::npos) << rig.screen();
}

TEST(Gestion, AClickPlacesTheCursorAndTheLegendActsAsItsKey) {
  Room room;
  ScriptedBackend& s = room.sb();
  item(s, 1);
  s.type("Le hat").key(kEnter).type(kLongEnough);
  // The title starts in column 11, so "Le " fills columns 11 to 13 and column 14 holds the "h". A
  // click puts the cursor before the character clicked, and the "c" goes in there.
  s.click(4, 14).type("c");  // between "Le " and "hat"
  // From the title, the first Down reaches the paragraph's first row and the second its last. End
  // matters: the new paragraph asked for next must start after this one and not cut it in two.
  s.ext(kDown).ext(kDown).ext(kEnd);
  s.click(23, 30);  // "[Entrée] = nouveau paragraphe"
  s.type("Encore un paragraphe assez long pour les enfants du jardin.");
  // Row 6, column 5 is where paragraph 1 begins. Delete takes its "L" and a small "l" replaces it,
  // which tells in the saved text that the click landed on that very letter.
  s.click(6, 5).ext(kDelete).type("l");  // paragraph 1's first letter
  s.click(23, 5);                        // "[Tab] = terminer"
  s.key(kEnter);                         // "oui"
  room.run();
  ASSERT_EQ(room.texts().size(), 1u) << room.screen();
  EXPECT_EQ(room.texts()[0].title, "Le chat");
  EXPECT_EQ(
      room.texts()[0].paragraphs,
      (std::vector<std::string>{"l" + std::string(kLongEnough).substr(1),
                                "Encore un paragraphe assez long pour les enfants du jardin."}));
}

TEST(Gestion, ATextWrittenByHandPastALimitSaysSoWhenOpened) {
  // The title limit belongs to the editor and not to the file: a title of 39 characters is written
  // and read back, and only the editor objects.
  Room room(std::vector<ClassText>{{"Un titre ecrit a la main bien trop long", {kLongEnough}}});
  // "Modifier", then text 1, and no key after that: the message must be there as soon as the text
  // opens, before anything is typed.
  item(room.sb(), 4);
  item(room.sb(), 1);
  room.run();
  EXPECT_NE(room.row(22).find("Le titre a 39 caractères : 22 au plus"), std::string::npos)
      << room.screen();
}

TEST(Gestion, EditingATextKeepsItsMarks) {
  Room room(three_texts());
  Roster r = decode_roster(room.read("classes/CM1.LVE"));
  // Texts 1, 2 and 3 get the marks 6, 7 and 8, all different, so marks moved from one text to
  // another would change the roster's bytes.
  for (int t = 1; t <= 3; ++t) set_mark(r.records[0], t, 4, t + 5);
  room.write("classes/CM1.LVE", encode_roster(r));
  const std::string roster = room.read("classes/CM1.LVE");
  ScriptedBackend& s = room.sb();
  item(s, 4);
  item(s, 2);  // text 2
  // The editor opens with the cursor on the title, so this makes "Deux bis".
  s.ext(kEnd).type(" bis");
  // Two paragraphs of two rows: the fourth Down reaches the last row of the second one. Backspace
  // there removes the full stop. The "!" is typed with its space already before it, so the spacing
  // done at saving has nothing to add.
  for (int row = 1; row <= 4; ++row) s.ext(kDown);  // each paragraph takes two rows
  s.ext(kEnd).key(kBackspace).type(" !");
  s.key(kTab).key(kEnter);
  room.run();
  std::vector<ClassText> expected = three_texts();
  expected[1].title = "Deux bis";
  expected[1].paragraphs[1] = std::string(kLongEnough) + " aussi !";
  EXPECT_EQ(room.texts(), expected);
  // Byte for byte the same: editing a text leaves the roster as it was, whereas a deletion
  // rewrites it.
  EXPECT_EQ(room.read("classes/CM1.LVE"), roster);
  EXPECT_NE(room.screen().find("Texte 2 modifié ; ses notes sont gardées."), std::string::npos)
      << room.screen();
}

TEST(Gestion, AUtf8FileIsImportedWithWhatCp850LacksMappedPlainly) {
  Room room;
  // The file starts with a byte order mark, which must not end up in the title. The curly
  // apostrophe becomes a plain one, the ellipsis three dots and the no-break space a space, while
  // the guillemets and accents exist in code 850 and stay. The literal is cut before "Ana" because
  // a hexadecimal escape would otherwise take the "A" as one more digit.
  room.write("lecture.txt",
             "\xEF\xBB\xBFLa lettre d\xE2\x80\x99"
             "Ana\xC3\xAFs\r\n\r\n"
             "Le facteur apporte une lettre : \xC2\xAB Bonjour ! \xC2\xBB\xE2\x80\xA6\r\n"
             "Ana\xC3\xAFs\xC2\xA0sourit et la lit deux fois.\r\n\r\n"
             "Elle r\xC3\xA9pond aussit\xC3\xB4t \xC3\xA0 sa grand-m\xC3\xA8re avec une "
             "jolie carte postale.\r\n");
  ScriptedBackend& s = room.sb();
  item(s, 2);
  import_named(s, "lecture.txt");
  s.key(kTab).key(kEnter);
  room.run();
  // The empty lines separate the paragraphs, so the two lines about the letter are joined by a
  // space into one paragraph.
  const std::vector<ClassText> expected = {
      {"La lettre d'Anaïs"_cp,
       {"Le facteur apporte une lettre : « Bonjour ! »... Anaïs sourit et la lit deux fois."_cp,
        "Elle répond aussitôt à sa grand-mère avec une jolie carte postale."_cp}}};
  EXPECT_EQ(room.read("classes/CM1.TXT"), format_class_texts(expected)) << room.screen();
}

// A file whose text breaks a limit that Tab checks opens in the editor with
// the limit's message; nothing is saved until the teacher brings it within.
TEST(Gestion, AnImportPastALimitOpensInTheEditorAndIsSavedOnceWithin) {
  const std::string p = kLongEnough;
  std::string seven = "Sept\n";
  // No empty line in this file, so each line is a paragraph of its own: seven, two more than a
  // text may have.
  for (int n = 1; n <= 7; ++n) seven += p + " " + std::to_string(n) + ".\n";
  const struct {
    const char* name;
    std::string file;
    const char* message;  // on row 22 when the editor opens
    const char* on_tab;   // on row 22 after Tab
    // The keys that bring the text within the limit. They count their rows from the title, so they
    // depend on the cursor being there after the refused Tab.
    std::function<void(ScriptedBackend&)> mend;
    // What must then stand as text 4, after the three already in the class.
    ClassText saved;
  } cases[] = {
      {"a title of 23 characters",
       "La cigale et la fourmi!\n" + p + ".\n",
       "Le titre a 23 caractères : 22 au plus",
       "Le titre a 23 caractères : 22 au plus",
       [](auto& s) { s.ext(kEnd).key(kBackspace); },
       {"La cigale et la fourmi", {p + "."}}},
      {"seven paragraphs",
       seven,
       "Le texte a 7 paragraphes : un texte en a 5 au plus.",
       "Le texte a 7 paragraphes : un texte en a 5 au plus.",
       [](auto& s) {
         // Paragraphs 2 and 3 joined to paragraph 1 (two rows each).
         s.ext(kDown).ext(kDown).ext(kDown).ext(kHome).key(kBackspace).type(" ");
         // The first join gives 79 + 1 + 79 = 159 characters on three rows, with the cursor on the
         // second. Two Downs therefore reach the next paragraph, where three were needed from the
         // title. The space typed after each join keeps the full stop apart from the next "Le".
         s.ext(kDown).ext(kDown).ext(kHome).key(kBackspace).type(" ");
       },
       {"Sept", {p + " 1. " + p + " 2. " + p + " 3.", p + " 4.", p + " 5.", p + " 6.", p + " 7."}}},
      {"a title and no paragraph",
       "Titre seul\n",
       "Le texte n'a pas de paragraphe.",
       "Paragraphe 1 est vide : écrivez-le ou effacez-le.",
       [&](auto& s) { s.ext(kDown).type(p + "."); },
       {"Titre seul", {p + "."}}},
      {"a paragraph of 700 characters",
       "Long\n" + std::string(700, 'a') + "\n",
       "Paragraphe 1 a 700 caractères : 600 au plus.",
       "Paragraphe 1 a 700 caractères : 600 au plus.",
       [&](auto& s) {
         s.ext(kDown);
         // One Delete for each of the 700 characters, from the first letter on: the paragraph is
         // emptied but still there to be typed in.
         for (int i = 0; i < 700; ++i) s.ext(kDelete);
         s.type(p + ".");
       },
       {"Long", {p + "."}}},
  };
  // Each case runs in three rooms with a script a little longer each time: up to the opening of
  // the editor, up to the refused Tab, then through the mending to "oui". A run stops where its
  // script ends, so every stage can be looked at on its last screen.
  for (const auto& c : cases) {
    Room room(three_texts());
    const std::string before = room.read("classes/CM1.TXT");
    room.write("texte.txt", c.file);
    item(room.sb(), 2);
    import_named(room.sb(), "texte.txt");
    room.run();
    EXPECT_NE(room.row(2).find("IMPORTER UN TEXTE"), std::string::npos) << c.name;
    EXPECT_NE(room.row(22).find(c.message), std::string::npos) << c.name << "\n" << room.screen();
    // Tab keeps the text in the editor until it is within the limits.
    Room refused(three_texts());
    refused.write("texte.txt", c.file);
    item(refused.sb(), 2);
    import_named(refused.sb(), "texte.txt").key(kTab);
    refused.run();
    EXPECT_EQ(refused.read("classes/CM1.TXT"), before) << c.name;
    // The two messages differ in one case only. A file with a title and no paragraph is first said
    // to have none; in the editor there is an empty paragraph 1 to write in, and Tab complains of
    // that one.
    EXPECT_NE(refused.row(22).find(c.on_tab), std::string::npos) << c.name;
    EXPECT_NE(refused.row(2).find("IMPORTER UN TEXTE"), std::string::npos) << c.name;
    Room saved(three_texts());
    saved.write("texte.txt", c.file);
    item(saved.sb(), 2);
    import_named(saved.sb(), "texte.txt").key(kTab);
    c.mend(saved.sb());
    saved.sb().key(kTab).key(kEnter);  // "oui"
    saved.run();
    // The count is settled first because text 4 is read by its index on the next line.
    ASSERT_EQ(saved.texts().size(), 4u) << c.name << "\n" << saved.screen();
    EXPECT_EQ(saved.texts()[3], c.saved) << c.name;
    EXPECT_NE(saved.screen().find("Texte 4 importé."), std::string::npos) << saved.screen();
  }
}

// The editor says how the file was read; where the bytes have another
// reading, F2 reads the file again that way and the text changes.
TEST(Gestion, AnImportSaysHowTheFileWasRead) {
  const std::string bytes = "La fable\n" + std::string(kLongEnough) + " \xC3\xA9t\xC3\xA9.\n";
  Room room;
  room.write("fable.txt", bytes);
  item(room.sb(), 2);
  import_named(room.sb(), "fable.txt");
  room.run();
  // The 28 columns from column 5 on, with the space after the full stop: the reading's name is
  // "UTF-8" and nothing longer.
  EXPECT_EQ(room.row(5).substr(4, 28), "Lecture du fichier : UTF-8. ") << room.screen();
  // F2 is offered exactly when the bytes have another reading.
  EXPECT_EQ(room.row(5).find("[F2] = une autre lecture") != std::string::npos,
            text_from_file_bytes(bytes).other_reading)
      << room.screen();
}

TEST(Gestion, F2ReadsAFileAgainInItsOtherReading) {
  // Bytes that are not UTF-8, as an older Windows editor saved them.
  const std::string bytes = "L'\xE9t\xE9 \xE0 la mer\n" + std::string(kLongEnough) + ".\n";
  const ImportedText first = text_from_file_bytes(bytes);
  // With a single reading F2 would have nothing to change, and the test would prove nothing.
  ASSERT_TRUE(first.other_reading) << "these bytes must have two readings";
  // The second reading, asked for directly. The editor must show after F2 what this call returns,
  // so the test need not spell out the name or the title itself.
  const ImportedText second = text_from_file_bytes(bytes, 1);
  Room room;
  room.write("mer.txt", bytes);
  item(room.sb(), 2);
  import_named(room.sb(), "mer.txt");
  room.sb().ext(kF2);
  room.run();
  EXPECT_NE(room.row(5).find(cp850::to_utf8(second.reading_name)), std::string::npos)
      << room.screen();
  // The title starts at index 10, in column 11. At most 69 of its characters are looked for, so
  // that a long one would still fit on the row.
  EXPECT_EQ(room.row(4).find(cp850::to_utf8(second.text.title.substr(0, 69))), 10u)
      << room.screen();
}

// HOME set for one test, as the teacher's session sets it.
struct HomeFolder {
  // Empty when HOME was not set, which is not the same as set to nothing: the destructor then
  // removes the variable again.
  std::optional<std::string> before;
  explicit HomeFolder(const std::filesystem::path& home) {
    // Copied into a string at once, since the pointer from getenv may no longer hold after the
    // setenv below.
    if (const char* h = std::getenv("HOME")) before = h;
    setenv("HOME", home.c_str(), 1);
  }
  // Puts back what the constructor found. Two of these may be alive together, as in the test
  // below: they end in reverse order, so the later one restores the earlier one's folder and the
  // earlier one the session's own.
  ~HomeFolder() {
    if (before)
      setenv("HOME", before->c_str(), 1);
    else
      unsetenv("HOME");
  }
  // A copy would restore HOME a second time, possibly over a value set in between.
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;
};

TEST(Gestion, ImporterStartsInTheTeachersHomeFolderAndImportsTheFileChosen) {
  Room room;
  const std::filesystem::path home = room.desk.dir.path / "maison";
  std::filesystem::create_directories(home / "Textes");
  files::write_file_atomic(home / "Textes" / "Le loup.TXT",
                           "Le loup\n" + std::string(kLongEnough) + ".\n");
  // Set before the run, as the editor looks HOME up while it runs, and kept until the end of the
  // test.
  const HomeFolder session(home);
  ScriptedBackend& s = room.sb();
  item(s, 2);
  s.key(kEnter);            // "Textes/", the first entry after the parent
  s.key(kEnter);            // "Le loup.TXT"
  s.key(kTab).key(kEnter);  // "oui"
  room.run();
  ASSERT_EQ(room.texts().size(), 1u) << room.screen();
  EXPECT_EQ(room.texts()[0].title, "Le loup");
  EXPECT_NE(room.screen().find("Texte 1 importé."), std::string::npos) << room.screen();
  // Escape in the chooser goes back to the menu, nothing imported.
  Room back;
  const HomeFolder again(home);
  // "Importer" opens the chooser, and Escape is its only key. The message expected below belongs
  // to the editor's menu for a class without texts.
  item(back.sb(), 2);
  back.sb().key(kEscape);
  back.run();
  EXPECT_NE(back.screen().find("Aucun texte dans la classe"), std::string::npos) << back.screen();
}

TEST(Gestion, AFileWithACharacterCp850LacksIsRefusedByLineAndColumn) {
  Room room(three_texts());
  // The column counts characters, not bytes: "Un livre coûte 5 " is 17 characters, so the euro
  // sign is in column 18, although the "û" takes two bytes and puts it at byte 19.
  room.write("prix.txt", "Le prix\nUn livre co\xC3\xBBte 5 \xE2\x82\xAC.\n");
  const std::string before = room.read("classes/CM1.TXT");
  item(room.sb(), 2);
  import_named(room.sb(), "prix.txt");
  room.run();
  EXPECT_EQ(room.read("classes/CM1.TXT"), before);
  EXPECT_NE(room.row(21).find("Ligne 2, colonne 18 : le caractère U+20AC n'existe pas"),
            std::string::npos)
      << room.screen();
  // The word is shown with the character replaced by its code, since the screen cannot show it.
  // The full stop touching it counts as part of the word.
  EXPECT_NE(room.row(22).find("Dans « <U+20AC>. » : corrigez le fichier."), std::string::npos)
      << room.screen();
}

// A word-processor document is imported as a file is, and saved once checked.
TEST(Gestion, ADocumentIsImportedAndSaved) {
  // Opened in binary mode, since a .docx is a ZIP archive and not text. It is then copied into the
  // room because F3 takes a name within the data directory.
  std::ifstream in(std::filesystem::path(LV_SOURCE_DIR) / "tests/fixtures/documents/cabane.docx",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  Room room;
  room.write("cabane.docx", bytes.str());
  ScriptedBackend& s = room.sb();
  item(s, 2);
  import_named(s, "cabane.docx");
  s.key(kTab).key(kEnter);
  room.run();
  const std::vector<ClassText> expected = {
      {"La cabane du jardin"_cp,
       {"Au fond du jardin, Tom et Zoé construisent une cabane avec trois planches et une "
        "vieille porte."_cp,
        "Le chat les regarde, puis il entre le premier : c'est déjà sa maison."_cp}}};
  EXPECT_EQ(room.read("classes/CM1.TXT"), format_class_texts(expected)) << room.screen();
}

// The refusal names the word that holds the character, on a second row.
TEST(Gestion, ARefusalNamesTheWordHoldingTheCharacter) {
  const ImportedText got =
      text_from_file_bytes("Le bonhomme de neige\nLe bonhomme\xE2\x98\x83 fond au soleil.\n");
  // The title line was in order, yet no title comes back: a refused file gives no part of its
  // text.
  EXPECT_TRUE(got.text.title.empty());
  EXPECT_EQ(got.problem,
            "Ligne 2, colonne 12 : le caractère U+2603 n'existe pas dans le code 850.\n"
            "Dans « bonhomme<U+2603> » : corrigez le fichier."_cp);
  EXPECT_EQ(got.reading_name, "UTF-8");
  // However long the word and far the place, each row fits the 80 columns.
  std::string far(9999, '\n');
  for (int i = 0; i < 30; ++i) far += "\xF0\x9F\x98\x80";
  const std::string problem = text_from_file_bytes("Titre" + far).problem;
  const std::size_t cut = problem.find('\n');
  ASSERT_NE(cut, std::string::npos);
  // The message is in code 850, one byte to a character, so its length in bytes is its width on
  // the screen. The second row is what remains after the line break, hence the 1 taken off below.
  EXPECT_LE(cut, 80u) << cp850::to_utf8(problem);
  EXPECT_LE(problem.size() - cut - 1, 80u) << cp850::to_utf8(problem);
}

// Each reading of the bytes in turn, the likeliest first, with its name.
TEST(Gestion, AnImportNamesItsReadingAndOffersTheNext) {
  // The same bytes make sense both ways. 0x92 is a curly apostrophe in Windows-1252, turned into a
  // plain one, and "Æ" in code 850; 0xE9 is "é" or "Ú", and 0xE0 is "à" or "Ó".
  const std::string bytes = "L\x92\xE9t\xE9 \xE0 la mer\nLes enfants jouent sur la plage.\n";
  const struct {
    // Numbered from 0. A number past the last reading, such as 5 where there are two, gives the
    // last one again.
    int reading;
    const char* name;
    const char* title;  // UTF-8
    bool other;
  } cases[] = {
      {0, "Windows-1252", "L'été à la mer", true},
      {1, "code 850", "LÆÚtÚ Ó la mer", false},
      {5, "code 850", "LÆÚtÚ Ó la mer", false},
  };
  for (const auto& c : cases) {
    const ImportedText got = text_from_file_bytes(bytes, c.reading);
    EXPECT_EQ(got.reading_name, c.name) << c.reading;
    EXPECT_EQ(cp850::to_utf8(got.text.title), c.title) << c.reading;
    EXPECT_EQ(got.other_reading, c.other) << c.reading;
    EXPECT_EQ(got.problem, "") << c.reading;
  }
  using namespace std::string_literals;
  // The suffix s makes a string that knows its length. As a plain C string this text would end at
  // its first zero byte, and in UTF-16 every other byte here is zero. The first two bytes are the
  // byte order mark.
  const ImportedText utf16 =
      text_from_file_bytes("\xFF\xFET\0i\0t\0r\0\xE9\0\r\0\n\0P\0a\0r\0.\0"s);
  EXPECT_EQ(utf16.reading_name, "UTF-16");
  EXPECT_EQ(cp850::to_utf8(utf16.text.title), "Titré");
  EXPECT_EQ(utf16.text.paragraphs, std::vector<std::string>{"Par."});
  EXPECT_FALSE(utf16.other_reading);
}

TEST(Gestion, FilesThatCannotBeImportedSayWhy) {
  test::TempDir dir;
  const auto put = [&](const std::string& name, std::string_view bytes) {
    files::write_file_atomic(dir.path / name, bytes);
  };
  std::filesystem::create_directories(dir.path / "dossier");
  // Only line ends and spaces: this counts as an empty file although it has bytes.
  put("vide.txt", "\r\n  \r\n");
  // The length, 10, is given because the data ends with two zero bytes that would not be copied
  // otherwise.
  put("image.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  put("titre.txt", "Un titre bien trop long pour la liste\nUn paragraphe.\n");
  put("six.txt", "Titre\nUn.\nDeux.\nTrois.\nQuatre.\nCinq.\nSix.\n");
  put("seul.txt", "Titre seul\n");
  put("bip.txt", "Titre\nUn \x07 bip.\n");
  put("gros.txt", std::string(70 * 1024, 'a'));
  const struct {
    const char* name;
    const char* problem;  // UTF-8, the start of the message
  } cases[] = {
      {"absent.txt", "Fichier introuvable : absent.txt"},
      {"dossier", "dossier est un répertoire"},
      {"vide.txt", "Le fichier est vide."},
      {"image.png", "Ce fichier n'est pas un texte"},
      {"titre.txt", "Le titre a 37 caractères : 22 au plus"},
      {"six.txt", "Le texte a 6 paragraphes : un texte en a 5 au plus."},
      {"seul.txt", "Le texte n'a pas de paragraphe."},
      {"bip.txt", "Ce fichier n'est pas un texte : caractère de contrôle ligne 2, colonne 4."},
      {"gros.txt", "Fichier trop grand"},
  };
  for (const auto& c : cases) {
    // The name is passed beside the full path because it is the one the messages show:
    // "absent.txt", without the folders before it.
    const ImportedText got = import_text_file(dir.path / c.name, c.name);
    // Only the beginning is compared, as some messages go on after the part given in the table.
    EXPECT_TRUE(cp850::to_utf8(got.problem).starts_with(c.problem))
        << c.name << ": " << cp850::to_utf8(got.problem);
  }
}

TEST(Gestion, ImportedParagraphsAreLinesOrBlocksBetweenEmptyLines) {
  // Without an empty line after the title's paragraphs begin, each line is a paragraph; with empty
  // lines between blocks, the lines of a block are joined by a space. Empty lines at the start and
  // end of the file do not count, and several together separate only once. A tab or a no-break
  // space becomes a space. The last case cuts its literals where the next letter could be read as
  // a hexadecimal digit.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> paragraphs;
  } cases[] = {
      {"one per line",
       "\n\nTitre\nUn deux.\r\nTrois\tquatre.\n\n\n",
       {"Un deux.", "Trois quatre."}},
      {"blocks",
       "Titre\n\nUne ligne\net sa suite.\n\n\nAutre.\n",
       {"Une ligne et sa suite.", "Autre."}},
      {"CP850, no-break space",
       "Titre\nL\x82"
       "a\xFF"
       "dort.\n",
       {"L\x82"
        "a dort."}},
  };
  for (const auto& c : cases) {
    const ImportedText got = text_from_file_bytes(c.bytes);
    EXPECT_EQ(got.problem, "") << c.name;
    EXPECT_EQ(got.text.title, "Titre") << c.name;
    EXPECT_EQ(got.text.paragraphs, c.paragraphs) << c.name;
  }
}

TEST(Gestion, LimitsAreSaidOnTheSpot) {
  std::vector<ClassText> ten;
  // Ten texts fill the class, so the refusal must come as soon as "Ajouter" or "Importer" is
  // chosen, before a title or a file is asked for.
  for (int t = 1; t <= 10; ++t) ten.push_back({"T" + std::to_string(t), {kLongEnough}});
  const struct {
    const char* name;
    std::vector<ClassText> texts;
    std::function<void(ScriptedBackend&)> script;
    const char* message;  // on row 22
  } cases[] = {
      {"an eleventh text", ten, [](auto& s) { item(s, 1); },
       "La classe a déjà 10 textes : supprimez-en un avant d'en ajouter."},
      {"an eleventh text imported", ten, [](auto& s) { item(s, 2); },
       "La classe a déjà 10 textes : supprimez-en un avant d'en ajouter."},
      {"a sixth paragraph",
       {},
       [](auto& s) {
         item(s, 1);
         s.type("Titre").key(kEnter);
         // The Enter after paragraph 5 is the one refused, as it would begin a sixth. The four
         // before it each start a paragraph.
         for (int p = 1; p <= 5; ++p) s.type("Paragraphe " + std::to_string(p)).key(kEnter);
       },
       "Un texte a au plus 5 paragraphes."},
      {"a 23rd character in the title",
       {},
       [](auto& s) {
         item(s, 1);
         // The 23rd character is the "!". The message comes while typing, with no Tab, unlike for
         // a title already too long when the text opens.
         s.type("Vingt-trois caractères!");
       },
       "Titre de 22 caractères au plus : la liste des textes n'en montre pas plus."},
      {"an empty paragraph",
       {},
       [](auto& s) {
         item(s, 1);
         // The third Enter is pressed in an empty paragraph 2 and still moves on to paragraph 3.
         // The gap is only reported at Tab.
         s.type("Titre").key(kEnter).type("Un.").key(kEnter).key(kEnter).type("Trois.").key(kTab);
       },
       "Paragraphe 2 est vide : écrivez-le ou effacez-le."},
      {"no title",
       {},
       [](auto& s) {
         item(s, 1);
         // Enter leaves an empty title without complaint; the missing title, too, is only reported
         // at Tab.
         s.key(kEnter).type("Un.").key(kTab);
       },
       "Le texte n'a pas de titre."},
  };
  for (const auto& c : cases) {
    Room room(c.texts);
    const std::string before = room.read("classes/CM1.TXT");
    c.script(room.sb());
    room.run();
    EXPECT_NE(room.row(22).find(c.message), std::string::npos) << c.name << "\n" << room.screen();
    EXPECT_EQ(room.read("classes/CM1.TXT"), before) << c.name;
  }
  // Five paragraphs were kept, the sixth never began.
  Room room;
  // Enter alone takes the menu's first entry, "Ajouter".
  room.sb().key(kEnter).type("Titre").key(kEnter);
  for (int p = 1; p <= 5; ++p) room.sb().type("Paragraphe " + std::to_string(p)).key(kEnter);
  // These paragraphs are short, so Tab leads to warnings: one Enter passes them and the next
  // answers "oui".
  room.sb().key(kTab).key(kEnter).key(kEnter);
  room.run();
  ASSERT_EQ(room.texts().size(), 1u);
  EXPECT_EQ(room.texts()[0].paragraphs.size(), 5u);
  EXPECT_EQ(room.texts()[0].paragraphs[4], "Paragraphe 5");
}

TEST(Gestion, TheTitleLimitKeepsThePupilListsParagraphCountsInView) {
  // The longest title the editor takes, in the pupil program's text list.
  test::Rig rig;
  rig.ui.style = pupil_screen_style();
  // The longest title allowed, made of a wide letter repeated, with one short paragraph so that
  // the count beside it reads 1.
  rig.write("classes/CM1.TXT", format_class_texts({{std::string(kTitleMax, 'M'), {"Un."}}}));
  const HandOff read_as{0, 1, 1, 0, 0, 1, 1, "CM1.LVE"};
  pupils::PupilProgram prog{rig.ui, read_as, "CM1", {}, {}};
  // No key is scripted, so the choice cannot end. It stops with the list drawn, and that screen is
  // read below.
  EXPECT_FALSE(test::runs_to_its_end([&] { pupils::text_choice(prog); }));  // the list waits
  EXPECT_EQ(rig.text_at(10, 56, 10), "(1 parag.)") << rig.screen();
}

TEST(Gestion, DeletingText2Of3MovesTheMarksInEveryRecord) {
  Room room(three_texts());
  Roster r = decode_roster(room.read("classes/CM1.LVE"));
  for (int i = 0; i < 2; ++i)
    for (int t = 1; t <= 3; ++t) {
      // The marks run from 0 to 10 and shift with the text, the column and the pupil: in column 1
      // the first pupil has 2, 3 and 4 for texts 1, 2 and 3. Blocks of neighbouring texts
      // therefore differ, and one moved to the wrong place is noticed.
      for (int k = 1; k <= 11; ++k) set_mark(r.records[std::size_t(i)], t, k, (t + k + i) % 11);
      // Column 0 is filled for texts 1 and 3 but not for text 2, one more difference between the
      // block that goes and the one that takes its place.
      if (t != 2) set_mark(r.records[std::size_t(i)], t, 0, 0);
    }
  room.write("classes/CM1.LVE", encode_roster(r));
  const std::string before = room.read("classes/CM1.LVE");
  item(room.sb(), 5);
  item(room.sb(), 2);
  // The question starts on "non", so Up is needed before Enter to reach "oui".
  room.sb().ext(kUp).key(kEnter);  // "oui"
  room.run();
  const std::vector<ClassText> all = three_texts();
  EXPECT_EQ(room.texts(), (std::vector<ClassText>{all[0], all[2]}));
  const std::string after = room.read("classes/CM1.LVE");
  ASSERT_EQ(after.size(), before.size());
  const auto block = [](const std::string& bytes, int record, int text) {
    // Records and texts count from 1, bytes from 0. The marks start 33 bytes into a record, so
    // text 1 of record 1 is at byte 33 and text 2 one block further.
    return bytes.substr(std::size_t(kRecordSize * (record - 1) + 33 + kBlockSize * (text - 1)),
                        kBlockSize);
  };
  for (int rec = 1; rec <= 2; ++rec) {
    EXPECT_EQ(block(after, rec, 1), block(before, rec, 1));
    // Text 3 is now text 2, and its marks have followed it. Text 1 keeps its place, and the blocks
    // from 3 to 10 are blank, with no second copy of the old text 3 left behind.
    EXPECT_EQ(block(after, rec, 2), block(before, rec, 3));
    for (int t = 3; t <= 10; ++t) EXPECT_EQ(block(after, rec, t), std::string(kBlockSize, ' '));
  }
  EXPECT_NE(room.screen().find("Texte 2 supprimé."), std::string::npos) << room.screen();
}

// Both questions whose "oui" loses data start on "non": Enter alone keeps all.
TEST(Gestion, DeletingAndReplacingADamagedFileStartOnNon) {
  const Palette p;
  {
    Room room(three_texts());
    Roster r = decode_roster(room.read("classes/CM1.LVE"));
    // Gives the pupil a mark for the very text about to be deleted, so that the roster has
    // something to lose if "non" were not respected.
    set_mark(r.records[0], 1, 4, 8);
    room.write("classes/CM1.LVE", encode_roster(r));
    const std::string texts = room.read("classes/CM1.TXT"), roster = room.read("classes/CM1.LVE");
    item(room.sb(), 5);
    room.sb().key(kEnter);  // text 1
    room.run();             // waits on the question
    EXPECT_NE(room.row(23).find("Supprimer ce texte ?"), std::string::npos) << room.screen();
    // The grey background is the highlight: "non", on row 23, has it, and "oui" above it on row 22
    // does not.
    EXPECT_EQ(room.desk.bg_at(23, 51), p.grey) << "non";
    EXPECT_EQ(room.desk.bg_at(22, 51), p.black) << "oui";
    Room again(three_texts());
    again.write("classes/CM1.LVE", roster);
    item(again.sb(), 5);
    // The first Enter picks text 1 and the second answers the question without moving the
    // highlight.
    again.sb().key(kEnter).key(kEnter);
    again.run();
    EXPECT_EQ(again.read("classes/CM1.TXT"), texts);
    EXPECT_EQ(again.read("classes/CM1.LVE"), roster);
    EXPECT_EQ(again.row(22).find("supprimé"), std::string::npos) << again.screen();
  }
  Room room;
  // The first line of the file is its count. It announces 11, more than a class may have, and one
  // title follows with no text: the file counts as damaged.
  room.write("classes/CM1.TXT", "11\r\nUn\r\n");
  room.run();
  EXPECT_NE(room.row(23).find("Le remplacer par une liste vide ?"), std::string::npos)
      << room.screen();
  EXPECT_EQ(room.desk.bg_at(23, 51), p.grey) << "non";
  EXPECT_EQ(room.desk.bg_at(22, 51), p.black) << "oui";
}

// The disk stops a deletion once the roster is replaced: the editor says that
// it is begun and will be completed, not that it failed; a flush that fails
// after a rename leaves the deletion made and is said once.
TEST(Gestion, ADeletionStoppedByTheDiskSaysWhatHappens) {
  const struct {
    files::Op op;
    // Counted from "oui" on, not from the start of the run. The third rename is the text file's,
    // after the journal's and the roster's.
    int nth;
    const char* shown;
  } cases[] = {
      {files::Op::rename, 3,
       "Suppression commencée : elle sera terminée dès que le disque le permettra."},
      {files::Op::fsync, 4, "Texte 2 supprimé. (écriture non confirmée par le disque)"},
  };
  for (const auto& c : cases) {
    Room room(three_texts());
    item(room.sb(), 5);
    item(room.sb(), 2);
    room.sb().ext(kUp).key(kEnter);  // "oui"
    // The calls made before "oui", counted in a run that stops there.
    int before = 0;
    {
      Room dry(three_texts());
      item(dry.sb(), 5);
      item(dry.sb(), 2);
      // A plan with no failure in it only counts. It is made after the room, so the files written
      // to set the room up are left out of the count, as they are in the real run below.
      files::FaultPlan count(dry.desk.pf.sys);
      dry.run();
      before = count.calls(c.op);
    }
    {
      files::FaultPlan plan(room.desk.pf.sys);
      // If 2 such calls came before "oui", nth 3 makes the fifth call of the run fail. Should the
      // editor make more calls while opening a class, the count follows by itself.
      plan.fail(c.op, before + c.nth, c.op == files::Op::rename ? ENOSPC : EIO);
      room.run();
    }
    EXPECT_NE(room.screen().find(c.shown), std::string::npos) << room.screen();
    // In neither case may the deletion be presented as an error: it is under way or already made.
    EXPECT_EQ(room.screen().find("ATTENTION"), std::string::npos) << room.screen();
  }
}

TEST(Gestion, ACrashBetweenTheTwoReplacementsIsCompletedWhenTheEditorOpensTheClass) {
  Room room(three_texts());
  TextMove m;
  m.deleted = 1;
  m.has_roster = true;
  // The journal holds both files as they were and as they must become, which is what lets another
  // program finish the work without the one that began it.
  m.old_roster = room.read("classes/CM1.LVE");
  Roster r = decode_roster(m.old_roster);
  // A mark for text 2, set before the new roster is worked out from the old one. In the other
  // order the new roster would lack it, and the check at the end would find an empty cell.
  set_mark(r.records[1], 2, 3, 7);
  m.old_roster = encode_roster(r);
  m.new_roster = roster_without_text(m.old_roster, 1);
  m.old_texts = room.read("classes/CM1.TXT");
  const std::vector<ClassText> all = three_texts();
  m.new_texts = format_class_texts({all[1], all[2]});
  // The state the crash leaves: journal written, roster already without text 1, text file still
  // with three texts.
  room.write("classes/CM1.LVE.jnl", encode_text_move(m));
  room.write("classes/CM1.LVE", m.new_roster);  // the crash came before the text file
  // No key is scripted: opening the class is enough to complete the deletion.
  room.run();
  EXPECT_EQ(room.read("classes/CM1.TXT"), m.new_texts);
  // With text 1 gone, the mark 7 given to text 2 is found under text 1, in the same column.
  EXPECT_EQ(mark_cell(decode_roster(room.read("classes/CM1.LVE")).records[1], 1, 3), "07");
  // The journal goes once the work is done; left there, it would describe a deletion that no
  // longer has to be completed.
  EXPECT_FALSE(std::filesystem::exists(room.desk.dir.path / "classes/CM1.LVE.jnl"));
  EXPECT_NE(room.row(7).find("1  Deux"), std::string::npos) << room.screen();
}

TEST(Gestion, ADiskFullOrReadOnlyWhileSavingShowsTheErrorScreenAndKeepsTheOldFile) {
  const struct {
    const char* name;
    files::Op op;
    int errnum;
    const char* message;
  } cases[] = {{"full", files::Op::write, ENOSPC, "Disque plein"},
               {"read-only", files::Op::open, EROFS, "Accès refusé : classes/CM1.LVE.lck"}};
  // Stops at the question, before "oui", so that the counting run and the real one send the same
  // keys up to that point.
  const auto type_a_text = [](ScriptedBackend& s) {
    item(s, 1);
    s.type("Titre").key(kEnter).type(kLongEnough).key(kTab);
  };
  for (const auto& c : cases) {
    // How many calls come before "oui", in a run that stops there.
    int before_saving = 0;
    {
      Room dry(three_texts());
      type_a_text(dry.sb());
      files::FaultPlan count(dry.desk.pf.sys);
      dry.run();
      // Failures placed by this count spare the opening of the class and strike only once saving
      // begins.
      before_saving = count.calls(c.op);
    }
    Room room(three_texts());
    const std::string before = room.read("classes/CM1.TXT");
    type_a_text(room.sb());
    room.sb().key(kEnter);  // "oui": every later call fails
    {
      files::FaultPlan plan(room.desk.pf.sys);
      // Eight calls in a row fail, not just the first, so the disk does not seem to recover
      // halfway through the saving. The read-only case stops at the lock file, as its message
      // shows.
      for (int n = 1; n <= 8; ++n) plan.fail(c.op, before_saving + n, c.errnum);
      room.run();
    }
    EXPECT_EQ(room.read("classes/CM1.TXT"), before) << c.name;
    EXPECT_NE(room.row(12).find(c.message), std::string::npos) << c.name << "\n" << room.screen();
    // No file whose name starts with a dot may be left in the class's folder by a saving that
    // failed.
    for (const auto& e : std::filesystem::directory_iterator(room.desk.dir.path / "classes"))
      EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
  }
}

// A class whose lock another computer holds past the deadline (frozen while it
// recorded a mark): the teacher is told the class is in use and may try again
// with the typed text kept; Escape gives the text up for the menu.
TEST(Gestion, AClassInUseWhileSavingOffersToTryAgainWithTheTextKept) {
  const auto type_a_text = [](ScriptedBackend& s) {
    item(s, 1);
    s.type("Titre").key(kEnter).type(kLongEnough).key(kTab).key(kEnter);  // "oui"
  };
  {
    Room<test::ScreenRecorder> room(three_texts());
    type_a_text(room.sb());
    // Placed in the script in advance: it is read only when the editor asks whether to try again,
    // after the first wait.
    room.sb().key(kEnter);  // try again
    // Held for 8 s: the first try gives up at 5 s, the second gets the lock.
    const test::LockHolder frozen(room.desk.dir.path / "classes/CM1.LVE", 8, room.desk.pf.sys);
    EXPECT_EQ(room.run(), std::vector<std::string>{"gestion"});
    EXPECT_GE(room.sb().first("Pour réessayer"), 0);
    // Four texts and not five: trying again saved the text once.
    EXPECT_EQ(room.texts().size(), 4u);
    EXPECT_NE(room.screen().find("Texte 4 ajouté."), std::string::npos) << room.screen();
  }
  {
    Room room(three_texts());
    const std::string before = room.read("classes/CM1.TXT");
    type_a_text(room.sb());
    room.sb().key(kEscape);  // give up
    const test::LockHolder frozen(room.desk.dir.path / "classes/CM1.LVE", 0, room.desk.pf.sys);
    // Escape leads back to the editor's own menu and not to the launcher, which would appear in
    // this list.
    EXPECT_EQ(room.run(), std::vector<std::string>{"gestion"});
    EXPECT_EQ(room.read("classes/CM1.TXT"), before);
    EXPECT_NE(room.screen().find("Ajouter"), std::string::npos) << room.screen();
  }
}

TEST(Gestion, ADeletionCutShortAtAnyReplacementIsCompletedByTheNextProgram) {
  // Three replacements in turn: the journal, the roster, the text file. Cut
  // short before the roster is replaced, the deletion fails and did not happen;
  // after, it is begun and the next program completes it.
  for (int nth = 1; nth <= 3; ++nth) {
    Room room(three_texts());
    Roster r = decode_roster(room.read("classes/CM1.LVE"));
    // Text 3 has the mark because it is the text that moves when text 2 goes.
    set_mark(r.records[0], 3, 5, 9);
    room.write("classes/CM1.LVE", encode_roster(r));
    const std::string roster = room.read("classes/CM1.LVE"), texts = room.read("classes/CM1.TXT");
    {
      files::FaultPlan plan(room.desk.pf.sys);
      plan.fail(files::Op::rename, nth, EIO);
      // Starts as "saved" so that "begun" below can only have come from the call.
      TextSave result = TextSave::saved;
      // The deletion is called directly, without the screens, with the text's number and the text
      // expected there. A code of 0 means that it ended without an error.
      const int code = test::run_error_code(
          [&] { result = delete_class_text(room.desk.pf, "CM1", 2, three_texts()[1]); });
      if (nth < 3) {
        EXPECT_NE(code, 0) << nth;
      } else {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(result, TextSave::begun);
      }
    }
    // The plan ended with the block above, so the disk works again. No key is needed: opening the
    // class settles what was left.
    room.run();  // the next program to open the class
    const Roster after = decode_roster(room.read("classes/CM1.LVE"));
    if (nth < 3) {  // no file of the class was replaced: nothing happened
      EXPECT_EQ(room.read("classes/CM1.TXT"), texts);
      EXPECT_EQ(room.read("classes/CM1.LVE"), roster);
    } else {
      const std::vector<ClassText> all = three_texts();
      EXPECT_EQ(room.texts(), (std::vector<ClassText>{all[0], all[2]})) << nth;
      // The 9 given for text 3 has moved to text 2, and the cell it came from is blank, so
      // completing the deletion moved the marks exactly once.
      EXPECT_EQ(mark_cell(after.records[0], 2, 5), "09") << nth;
      EXPECT_EQ(mark_cell(after.records[0], 3, 5), "  ") << nth;
    }
    // True of all three cuts, including the one at the roster, which came after the journal had
    // been put in place.
    EXPECT_FALSE(std::filesystem::exists(room.desk.dir.path / "classes/CM1.LVE.jnl")) << nth;
  }
}

TEST(Gestion, EscapeAsksBeforeLosingWhatWasTypedThenLeavesForTheLauncher) {
  Room room(three_texts());
  const std::string before = room.read("classes/CM1.TXT");
  ScriptedBackend& s = room.sb();
  item(s, 1);
  // "N" goes back to the same text, so " du jour" on the next line is added to "Brouillon" and the
  // question is asked afresh.
  s.type("Brouillon").key(kEscape).type("N");  // kept
  s.type(" du jour").key(kEscape).type("O");   // abandoned
  item(s, 1);
  s.type("Titre").key(kEnter).type(kLongEnough).key(kTab);
  // This question starts on "oui", unlike those about losing data, so Down is what reaches "non".
  s.ext(kDown).key(kEnter);  // "non" before saving: back to the editor
  s.key(kEscape).type("O");  // what was typed is still asked about
  item(s, 1);
  s.key(kEscape);  // nothing typed: no question
  s.key(kEscape);  // the menu: to the launcher
  const auto started = room.run();
  EXPECT_EQ(started, (std::vector<std::string>{"gestion", "menu"}));
  EXPECT_EQ(room.read("classes/CM1.TXT"), before);
  // No key is left over. A question that was not asked, or one too many, would have shifted the
  // answers, and the run could then have ended early with keys unread.
  EXPECT_EQ(s.remaining(), 0u);
}

TEST(Gestion, ADamagedFileIsReplacedOnlyWithTheTeachersAgreement) {
  const std::string damaged = "11\r\nUn\r\nDeux\r\n";
  {
    Room room;
    room.write("classes/CM1.TXT", damaged);
    room.sb().key(kEnter);  // the highlight starts on "non"
    // Refusing to replace the file leaves the editor altogether: there is no list of texts to work
    // on, so the launcher comes next.
    EXPECT_EQ(room.run(), (std::vector<std::string>{"gestion", "menu"}));
    EXPECT_EQ(room.read("classes/CM1.TXT"), damaged);
  }
  Room room;
  room.write("classes/CM1.TXT", damaged);
  room.sb().ext(kUp).key(kEnter);  // "oui"
  room.run();
  // A count of 0 and nothing else is the empty list. The damaged bytes are not lost: they are in
  // the .BAK copy checked below, whose name the screen gives.
  EXPECT_EQ(room.read("classes/CM1.TXT"), "0\r\n");
  EXPECT_EQ(room.read("classes/CM1.BAK"), damaged);
  EXPECT_NE(room.row(22).find("Copie du fichier endommagé : classes/CM1.BAK"), std::string::npos)
      << room.screen();
}

TEST(Gestion, AParagraphPastTheActivitiesRulesIsWarnedAboutAndMayBeKept) {
  Room<test::ScreenRecorder> room;
  // Built from pieces of 78 characters: four make 312, so a fifth is added, for 390. That is past
  // the length that "Recopier" takes whole, yet under the 600 where Tab would refuse the text.
  std::string long_paragraph;
  while (long_paragraph.size() < 320) long_paragraph += std::string(kLongEnough) + ". ";
  item(room.sb(), 1);
  room.sb().type("Long").key(kEnter).type(long_paragraph).key(kTab);
  room.sb().key(kEnter).key(kEnter);  // past the text to the warnings, then "oui"
  room.run();
  // The recorder searches the screens of the whole run, as the warning is gone from the last one.
  EXPECT_TRUE(room.sb().showed("« Recopier » le coupera"));
  ASSERT_EQ(room.texts().size(), 1u);
  // The warning speaks of cutting, but the paragraph is saved at more than 300 characters: only
  // the activity shortens it, not the file.
  EXPECT_GT(room.texts()[0].paragraphs[0].size(), 300u);
}

TEST(Gestion, ShowsAWholeText) {
  Room room(three_texts());
  item(room.sb(), 3);
  item(room.sb(), 2);
  room.run();
  // The heading gives the title in capitals with the text's number. The endings checked below
  // belong to its two paragraphs, so both are in view together.
  EXPECT_NE(room.row(2).find("DEUX (TEXTE 2)"), std::string::npos) << room.screen();
  EXPECT_NE(room.screen().find("encore."), std::string::npos) << room.screen();
  EXPECT_NE(room.screen().find("aussi."), std::string::npos);
}

}  // namespace
}  // namespace lv::editor

// The file chooser of "Importer": what it lists of a folder and in which
// order, the names it cannot show, typed paths, and the screen driven with
// keys and clicks over real folders.
#include "editor/file_chooser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "tests/support/drive_faults.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv::editor {
namespace {

namespace fs = std::filesystem;

// These codes are sent with ext() and the ones on the next line with key(); a script that mixes
// the two sends another key.
constexpr uint16_t kDown = 80, kUp = 72, kPageDown = 81, kEnd = 79;
constexpr uint16_t kEnter = 13, kEscape = 27, kBackspace = 8;
constexpr uint16_t kF2 = 60, kF3 = 61, kF4 = 62;

using Kind = ChooserItem::Kind;

// The part after the last dot decides, so "notes.txt.bak" is refused, and ".txt" is refused
// because nothing stands before its dot.
TEST(FileChooserNames, ImportableFilesAreTxtOdtAndDocxInAnyCase) {
  const struct {
    const char* name;
    bool importable;
  } cases[] = {
      {"fable.txt", true},  {"FABLE.TXT", true},  {"Fable.Odt", true},      {"conte.docx", true},
      {"conte.DOCX", true}, {"conte.doc", false}, {"conte.rtf", false},     {"image.png", false},
      {".txt", false},      {"txt", false},       {"notes.txt.bak", false}, {"a.text", false},
  };
  for (const auto& c : cases) EXPECT_EQ(importable_file_name(c.name), c.importable) << c.name;
}

TEST(FileChooserNames, WhatCp850CannotShowGetsASubstitute) {
  const struct {
    const char* why;
    std::string name;
    std::string shown;  // CP850
  } cases[] = {
      {"plain", "fable.txt", "fable.txt"},
      {"UTF-8 accents", "\xC3\xA9t\xC3\xA9.txt", "été.txt"_cp},
      {"not UTF-8 (Latin-1 bytes)", "\xE9t\xE9.txt", "?t?.txt"},
      {"a character CP850 lacks", "bonhomme\xE2\x98\x83.txt", "bonhomme?.txt"},
      {"a cut sequence at the end", "a\xC3", "a?"},
      {"an over-long form", "\xC0\xAF.txt", "??.txt"},
      {"a control character", "a\tb.txt", "a?b.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_file_name(c.name), c.shown) << c.why;
}

TEST(FileChooserNames, FoldersThenFilesEachAlphabeticalHiddenLeftOut) {
  const std::vector<FolderEntry> entries = {
      {"zoo.txt", false},     {"Fables", true},         {"École", true},      {".cache", true},
      {".secret.txt", false}, {"arbre.ODT", false},     {"photo.jpg", false}, {"Été.docx", false},
      {"devoirs", true},      {"\xE9t\xE9.txt", false}, {"Bal.txt", false},
  };
  // The second argument asks for the ".." entry, which goes ahead of the sorted folders; the last
  // check of this test passes false and gets a file first.
  const std::vector<ChooserItem> got = chooser_items(entries, true);
  std::vector<std::string> names;
  // The raw names are compared, not the CP850 ones, which shows that the sort leaves the bytes
  // alone. Case and accents do not count in the order: "École" falls between "devoirs" and
  // "Fables", and "arbre.ODT" before "Bal.txt".
  for (const ChooserItem& i : got) names.push_back(i.name);
  // "?" (a name not UTF-8) comes before the letters.
  EXPECT_EQ(names, (std::vector<std::string>{"..", "devoirs", "École", "Fables", "\xE9t\xE9.txt",
                                             "arbre.ODT", "Bal.txt", "Été.docx", "zoo.txt"}));
  EXPECT_EQ(got[0].kind, Kind::parent);
  EXPECT_EQ(got[1].kind, Kind::folder);
  // Index 4 is the first file: the parent entry and three folders take 0 to 3.
  EXPECT_EQ(got[4].kind, Kind::file);
  EXPECT_EQ(got[2].shown, "École"_cp);
  EXPECT_EQ(got[4].shown, "?t?.txt");
  EXPECT_EQ(chooser_items({{"a.txt", false}}, false).front().kind, Kind::file);
}

// The folders named here need not exist, as the result is worked out from the text. ".." is folded
// away, so "../Bureau/a.txt" gives "/home/prof/Bureau/a.txt", and "~" means home only when it
// stands alone or before a slash: "~autre" is an ordinary name.
TEST(FileChooserNames, TypedPathsExpandTildeAndStartFromTheFolderShown) {
  const fs::path folder = "/home/prof/Documents", home = "/home/prof";
  const struct {
    const char* typed;
    const char* path;
  } cases[] = {
      {"fable.txt", "/home/prof/Documents/fable.txt"},
      {"contes/loup.odt", "/home/prof/Documents/contes/loup.odt"},
      {"../Bureau/a.txt", "/home/prof/Bureau/a.txt"},
      {"~", "/home/prof"},
      {"~/Bureau/a.txt", "/home/prof/Bureau/a.txt"},
      {"/tmp/x.txt", "/tmp/x.txt"},
      {"~autre/a.txt", "/home/prof/Documents/~autre/a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(typed_path(c.typed, folder, home), c.path) << c.typed;
}

// A home folder with sub-folders and files, a data directory and drive A:.
struct Desk {
  // Declared first because the constructor builds the three folders under this rig's temporary
  // directory.
  test::Rig rig;
  fs::path home, data, drive;
  Desk() {
    home = rig.dir.path / "prof";
    data = rig.dir.path / "donnees";
    drive = rig.dir.path / "stick";
    // The folders must be there before the files, since the atomic write fails when the parent
    // folder is missing. ".cache" and "notes.pdf" are made so that a listing has something to
    // leave out.
    for (const fs::path& d : {home / "Contes", home / "Fables", home / ".cache", data, drive})
      fs::create_directories(d);
    put(home / "lecture.txt");
    put(home / "Arbre.ODT");
    put(home / "notes.pdf");
    put(home / "Fables" / "corbeau.docx");
    put(data / "classe.txt");
    put(drive / "cle.txt");
    mouse_reset(rig.con);
  }
  static void put(const fs::path& p) { files::write_file_atomic(p, "Titre\nUn.\n"); }
  // The chooser until a file is chosen, Escape, or the end of the script.
  std::optional<ChosenFile> run(bool* waiting = nullptr) {
    std::optional<ChosenFile> chosen;
    const bool ended = test::runs_to_its_end([&] {
      // The folders are read from the members at this moment, so a test may change `home` between
      // building the Desk and calling run(). If the script ends first, the assignment does not
      // happen and `chosen` stays empty.
      chosen = choose_import_file(rig.ui, {home, data, drive});
    });
    if (!ended && waiting) *waiting = true;
    return chosen;
  }
};

TEST(FileChooserScreen, ListsTheHomeFolderFoldersFirst) {
  Desk d;
  bool waiting = false;
  // With no keys in the script, what stays on screen is the chooser as it first opens.
  d.run(&waiting);
  ASSERT_TRUE(waiting);
  EXPECT_NE(d.rig.row(4).find("Dossier : " + d.home.string()), std::string::npos);
  EXPECT_EQ(d.rig.text_at(6, 9, 19), ".. (dossier parent)");
  EXPECT_EQ(d.rig.text_at(7, 9, 7), "Contes/");
  EXPECT_EQ(d.rig.text_at(8, 9, 7), "Fables/");
  EXPECT_EQ(d.rig.text_at(9, 9, 9), "Arbre.ODT");
  EXPECT_EQ(d.rig.text_at(10, 9, 11), "lecture.txt");
  EXPECT_EQ(d.rig.screen().find("notes.pdf"), std::string::npos);
  EXPECT_EQ(d.rig.screen().find(".cache"), std::string::npos);
  // The highlight starts on the first folder, not on the parent entry.
  EXPECT_EQ(d.rig.bg_at(7, 9), 7);
  EXPECT_NE(d.rig.row(20).find("sans chemin est pris dans le dossier montré"), std::string::npos);
  // The screen without the folder's own path, which changes from run to run.
  test::Rig fixed;
  const fs::path home = fixed.dir.path / "prof";
  fs::create_directories(home / "Contes");
  Desk::put(home / "lecture.txt");
  test::runs_to_its_end([&] { choose_import_file(fixed.ui, {home, home, home}); });
  // The path is blanked from column 13 to column 78 (66 cells) in fixed colours, so that neither
  // its text nor its length reaches the golden screen. This has to come before the comparison.
  fixed.con.locate(4, 13);
  fixed.con.color(15, 1);
  fixed.con.print(std::string(66, ' '));
  test::expect_golden_screen(fixed, "file_chooser_home");
}

TEST(FileChooserScreen, ArrowsEnterClicksAndTheParentEntry) {
  // The home list reads "..", Contes, Fables, Arbre.ODT, lecture.txt, with the highlight starting
  // on Contes. Two Downs therefore reach Arbre.ODT, and two Ups go to ".." and then round to
  // lecture.txt.
  const struct {
    const char* name;
    std::function<void(ScriptedBackend&)> script;
    const char* chosen;  // relative to the temporary directory
  } cases[] = {
      {"Down to a file, Enter", [](auto& s) { s.ext(kDown).ext(kDown).key(kEnter); },
       "prof/Arbre.ODT"},
      {"Up past the parent wraps to the last", [](auto& s) { s.ext(kUp).ext(kUp).key(kEnter); },
       "prof/lecture.txt"},
      {"into a folder and its file", [](auto& s) { s.ext(kDown).key(kEnter).key(kEnter); },
       "prof/Fables/corbeau.docx"},
      {"a click on a folder, then on its file", [](auto& s) { s.click(8, 12).click(7, 12); },
       "prof/Fables/corbeau.docx"},
      {"up to the parent, highlighting the folder left",
       [](auto& s) { s.ext(kUp).key(kEnter).key(kEnter).ext(kDown).ext(kDown).key(kEnter); },
       "prof/Arbre.ODT"},
      {"F3: the data directory", [](auto& s) { s.ext(kF3).ext(kEnd).key(kEnter); },
       "donnees/classe.txt"},
      {"F3 then F2: home again", [](auto& s) { s.ext(kF3).ext(kF2).ext(kEnd).key(kEnter); },
       "prof/lecture.txt"},
      {"F3 by a click on the legend", [](auto& s) { s.click(23, 32).ext(kEnd).key(kEnter); },
       "donnees/classe.txt"},
      {"a name typed is taken from the folder shown",
       [](auto& s) { s.ext(kDown).key(kEnter).type("corbeau.docx").key(kEnter); },
       "prof/Fables/corbeau.docx"},
      {"a folder typed is opened",
       [](auto& s) { s.type("../donnees").key(kEnter).ext(kEnd).key(kEnter); },
       "donnees/classe.txt"},
      {"~ typed", [](auto& s) { s.ext(kF3).type("~/Fables/corbeau.docx").key(kEnter); },
       "prof/Fables/corbeau.docx"},
  };
  for (const auto& c : cases) {
    // A fresh Desk for each case, so that no folder, highlight or leftover key passes from one
    // script to the next.
    Desk d;
    c.script(d.rig.sb);
    const std::optional<ChosenFile> got = d.run();
    // got is dereferenced below, so an empty result has to stop the test here; the cases after it
    // are then not run.
    ASSERT_TRUE(got) << c.name << "\n" << d.rig.screen();
    // Paths are compared as text, so "../donnees" typed from home must come back already folded to
    // "donnees".
    EXPECT_EQ(got->path, d.rig.dir.path / c.chosen) << c.name;
  }
}

TEST(FileChooserScreen, EscapeClearsWhatIsTypedThenLeaves) {
  Desk d;
  // Backspace leaves "ab" in the field, so this Escape still has something to clear and does not
  // leave the chooser.
  d.rig.sb.type("abc").key(kBackspace).key(kEscape);
  bool waiting = false;
  EXPECT_FALSE(d.run(&waiting));
  EXPECT_TRUE(waiting);
  EXPECT_EQ(d.rig.text_at(19, 19, 3), "   ");
  Desk leaves;
  // Here the second Escape finds the field empty, and that one leaves.
  leaves.rig.sb.type("abc").key(kEscape).key(kEscape);
  EXPECT_FALSE(leaves.run(&waiting));
  EXPECT_EQ(leaves.rig.sb.remaining(), 0u);
}

TEST(FileChooserScreen, ANameNotFoundIsSaidAndTheChooserStays) {
  Desk d;
  d.rig.sb.type("absent.txt").key(kEnter);
  bool waiting = false;
  EXPECT_FALSE(d.run(&waiting));
  EXPECT_TRUE(waiting);
  EXPECT_NE(d.rig.row(22).find("Introuvable : absent.txt"), std::string::npos) << d.rig.screen();
  // Unlike after Escape, the typed name stays in the field.
  EXPECT_EQ(d.rig.text_at(19, 19, 10), "absent.txt");
}

TEST(FileChooserScreen, AMissingHomeFolderStartsInTheDataDirectory) {
  Desk d;
  // This folder is never created, so the chooser has to fall back on the data directory when it
  // opens.
  d.home = d.rig.dir.path / "absent";
  d.rig.sb.ext(kF2);  // home again: said, and the folder shown stays
  bool waiting = false;
  d.run(&waiting);
  EXPECT_NE(d.rig.row(4).find("Dossier : " + d.data.string()), std::string::npos) << d.rig.screen();
  EXPECT_NE(d.rig.row(22).find("Dossier introuvable : " + d.home.string()), std::string::npos)
      << d.rig.screen();
  // A part of a typed path longer than a name may be.
  Desk long_name;
  // One path part of 304 bytes, where usual Linux file systems stop at 255, so the system's error
  // is not a plain "not found".
  long_name.rig.sb.type(std::string(300, 'n') + ".txt").key(kEnter);
  long_name.run(&waiting);
  EXPECT_NE(long_name.rig.row(22).find("Un nom du chemin est trop long"), std::string::npos)
      << long_name.rig.screen();
}

TEST(FileChooserScreen, ALongPathScrollsInItsFieldUpTo4096Bytes) {
  // Six folders deep under home: the path typed is longer than the field.
  const auto deep_file = [](const Desk& d) {
    fs::path deep = d.home;
    std::string typed;
    for (int i = 0; i < 6; ++i) {
      const std::string part = "dossier-au-nom-un-peu-long-" + std::to_string(i);
      deep /= part;
      typed += part + "/";
    }
    fs::create_directories(deep);
    Desk::put(deep / "fin.txt");
    return typed + "fin.txt";
  };
  Desk d;
  const std::string typed = deep_file(d);
  // Makes sure that the path overflows the field; the substr() below would also throw on a text
  // shorter than 59.
  ASSERT_GT(typed.size(), 60u);
  d.rig.sb.type(typed);
  bool waiting = false;
  d.run(&waiting);
  // The end of the path in view, the cursor after it.
  EXPECT_EQ(d.rig.text_at(19, 19, 59), typed.substr(typed.size() - 59));
  // The field shows 59 cells, columns 19 to 77, and the cursor stands just after them.
  EXPECT_EQ(d.rig.con.col(), 78);
  Desk opened;
  deep_file(opened);
  opened.rig.sb.type(typed).key(kEnter);
  const std::optional<ChosenFile> got = opened.run();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->path, opened.home / typed);
  EXPECT_EQ(got->shown, "fin.txt");

  Desk full;
  // The 4096 letters fill the field exactly and "b" is one too many: it is refused with the single
  // beep counted below, and the last cell still shows "a".
  full.rig.sb.type(std::string(4096, 'a')).type("b");
  full.run(&waiting);
  EXPECT_NE(full.rig.row(22).find("Un chemin a au plus 4096 octets."), std::string::npos);
  EXPECT_EQ(full.rig.text_at(19, 77, 1), "a");
  EXPECT_EQ(full.rig.con.beeps, 1);
}

TEST(FileChooserScreen, AFolderTooLargeForTheBoxScrolls) {
  Desk d;
  const fs::path many = d.home / "Contes";
  // The zero in front keeps alphabetical order equal to number order; without it "conte10" would
  // come before "conte2".
  for (int i = 1; i <= 30; ++i)
    Desk::put(many / ("conte" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt"));
  d.rig.sb.key(kEnter);                              // into Contes, on conte01
  // Fourteen steps from conte01 reach conte15, which the scrolling keeps on the bottom row, 17.
  // Entries then remain hidden on both sides, hence the two marks.
  for (int i = 0; i < 14; ++i) d.rig.sb.ext(kDown);  // past the box's 12 rows
  bool waiting = false;
  d.run(&waiting);
  EXPECT_EQ(d.rig.text_at(17, 9, 11), "conte15.txt") << d.rig.screen();
  EXPECT_EQ(d.rig.text_at(6, 72, 1), "↑");
  EXPECT_EQ(d.rig.text_at(17, 72, 1), "↓");
  // A click on the mark below shows the next rows.
  Desk clicked;
  for (int i = 1; i <= 30; ++i)
    Desk::put(clicked.home / "Contes" /
              ("conte" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt"));
  // On opening, the parent entry and conte01 to conte11 fill rows 6 to 17. The click brings
  // conte13 to the bottom row, twelve entries on from conte01.
  clicked.rig.sb.key(kEnter).click(17, 72);
  clicked.run(&waiting);
  EXPECT_EQ(clicked.rig.text_at(17, 9, 11), "conte13.txt") << clicked.rig.screen();
  Desk paged;
  // The keys may be queued before the files are made, because nothing reads the folder until
  // run().
  paged.rig.sb.key(kEnter).ext(kPageDown).ext(kPageDown).key(kEnter);
  const fs::path paged_many = paged.home / "Contes";
  for (int i = 1; i <= 30; ++i)
    Desk::put(paged_many / ("conte" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt"));
  const std::optional<ChosenFile> got = paged.run();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->path.filename(), "conte25.txt");  // 12 down twice from conte01
}

TEST(FileChooserScreen, ANameThatIsNotUtf8IsShownWithASubstituteAndOpens) {
  Desk d;
  const std::string raw = "\xE9t\xE9 \xE0 la mer.txt";  // as an older system wrote it
  Desk::put(d.home / raw);
  // The home list is now "..", Contes, Fables, the "?" name, Arbre.ODT, so two Downs from Contes
  // land on it.
  d.rig.sb.ext(kDown).ext(kDown).key(kEnter);  // "?" sorts before the letters
  const std::optional<ChosenFile> got = d.run();
  ASSERT_TRUE(got) << d.rig.screen();
  // The path must carry the raw bytes; one built from the substitutes would name a file that does
  // not exist.
  EXPECT_EQ(got->path, d.home / raw);
  EXPECT_EQ(got->shown, "?t? ? la mer.txt");
  EXPECT_TRUE(fs::exists(got->path));
}

TEST(FileChooserScreen, ANameLongerThanTheBoxIsCutWithAMarkAndOpens) {
  Desk d;
  const std::string name = std::string(70, 'z') + ".txt";
  Desk::put(d.home / name);
  // End reaches this file because "z" sorts after the other names in the folder.
  d.rig.sb.ext(kEnd).key(kEnter);
  const std::optional<ChosenFile> got = d.run();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->path, d.home / name);
  Desk shown;
  Desk::put(shown.home / name);
  bool waiting = false;
  shown.run(&waiting);
  // The sixth entry, hence row 11. The name has 74 characters for 62 cells: 61 are shown and the
  // mark takes the last one.
  EXPECT_EQ(shown.rig.text_at(11, 9, 62), std::string(61, 'z') + "»") << shown.rig.screen();
}

TEST(FileChooserScreen, DriveANotReadyGetsTheUsualScreenThenTheChooserAgain) {
  {
    Desk d;
    // Escape answers the screen for the drive, not the chooser, which comes back still showing the
    // home folder.
    d.rig.sb.ext(kF4).key(kEscape);  // no disk: give up
    bool waiting = false;
    d.run(&waiting);
    EXPECT_TRUE(waiting);
    EXPECT_NE(d.rig.row(4).find(d.home.string()), std::string::npos) << d.rig.screen();
  }
  Desk d;
  // Without the Escape the script ends on the screen for the drive, which can then be read.
  d.rig.sb.ext(kF4);
  bool waiting = false;
  d.run(&waiting);
  EXPECT_NE(d.rig.screen().find("Disque non prêt"), std::string::npos) << d.rig.screen();
  // A disk there: drive A: is listed.
  Desk ready;
  // Has to be in place before run() and last until it returns. Declared after `ready`, it is
  // destroyed before the rig whose table it was given.
  const test::MountedDrive mounted(ready.rig.pf.sys);
  ready.rig.sb.ext(kF4).ext(kEnd).key(kEnter);
  const std::optional<ChosenFile> got = ready.run();
  ASSERT_TRUE(got) << ready.rig.screen();
  EXPECT_EQ(got->path, ready.drive / "cle.txt");
}

}  // namespace
}  // namespace lv::editor

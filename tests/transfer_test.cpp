#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "tests/support/classroom.h"
#include "tests/support/drive_faults.h"
#include "tests/support/mounts.h"
#include "transfer/program.h"

namespace lv {
namespace {

namespace fs = std::filesystem;
using Started = std::vector<std::string>;

// A class roster whose one pupil is named `surname`.
std::string roster_of(const char* surname) {
  // An import checks that the stick's roster really is one, so tests that copy a roster that way
  // need this encoded record. An export makes no such check, and there any short string serves as
  // a roster.
  Roster r;
  r.records[0].surname = surname;
  r.records[0].first_name = "Eva";
  r.count = 1;
  return encode_roster(r);
}
const std::string kNewRoster = roster_of("NOUVEAU");

// A computer room's two sides: classes/ of the data directory and the stick
// in drive A:, taken as mounted.
struct Room {
  test::ExerciseDesk<test::ScreenRecorder> desk;
  test::ScreenRecorder& sb = desk.sb;
  std::optional<test::MountedDrive> mounted{std::in_place, desk.pf.sys};
  fs::path classes = desk.pf.data_dir / "classes";
  fs::path floppy = desk.pf.drive_a;

  explicit Room(int colour_flag = 1) {
    // The stick's lock files go with the test's directory.
    ::setenv("XDG_RUNTIME_DIR", desk.pf.data_dir.c_str(), 1);
    fs::create_directories(classes);
    fs::create_directories(floppy);
    HandOff h;
    h.roster_name = "CM1.LVE";
    h.colour_flag = colour_flag;
    write_handoff(desk.pf, h);
  }
  Started run() { return test::run_programs(desk.pf, "copie_lv"); }
  static void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string get(const fs::path& p) {
    return fs::exists(p) ? files::read_file(p) : "(none)";
  }
  // The files of a directory, lock files aside.
  static std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() != ".lck") out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string row(int r) const { return screen_row_utf8(desk.con.screen(), r); }
  std::string screen() const {
    std::string s;
    for (int r = 1; r <= kRows; ++r) s += row(r) + "\n";
    return s;
  }
  bool showed(std::string_view text) const { return sb.showed(text); }
  // Past the explanation screen, then direction 1 (import) or 2 (export).
  ScriptedBackend& direction(int d) {
    sb.key(keys::kEnter);
    if (d == 2) sb.ext(keys::kDown);
    return sb.key(keys::kEnter);
  }
};

TEST(Transfer, LeavingBeforeAnyChoiceCopiesNothing) {
  const struct {
    const char* what;
    std::function<void(ScriptedBackend&)> script;
  } cases[] = {
      {"Escape on the explanation", [](ScriptedBackend& s) { s.key(keys::kEscape); }},
      {"Escape in the direction menu",
       [](ScriptedBackend& s) { s.key(keys::kEnter).key(keys::kEscape); }},
      {"Fin in the direction menu",
       [](ScriptedBackend& s) {
         s.key(keys::kEnter).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
       }},
  };
  for (const auto& c : cases) {
    Room room;
    Room::put(room.floppy / "CM1.LVE", "roster");
    Room::put(room.floppy / "CM1.TXT", "texts");
    c.script(room.sb);
    EXPECT_EQ(room.run(), (Started{"copie_lv", "menu"})) << c.what;
    // Unlike names(), is_empty also counts lock files, so not even one of those may be left
    // behind.
    EXPECT_TRUE(fs::is_empty(room.classes)) << c.what;
  }
}

TEST(Transfer, TheExplanationAndTheDirectionMenu) {
  Room room;
  // The single Enter leaves the explanation and the script then runs out in the direction menu.
  // That menu is what row() reads below, while the explanation is looked up in the recording.
  room.sb.key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("Ce module permet d'exporter ou d'importer le fichier des élèves"));
  EXPECT_TRUE(room.showed("◄─┘ = Suite                    [Echap] = Fin"));
  EXPECT_NE(room.row(2).find("TRANSFERT"), std::string::npos);
  EXPECT_NE(room.row(8).find("Votre choix :"), std::string::npos) << room.screen();
  EXPECT_NE(room.row(11).find("Importation des textes"), std::string::npos);
  EXPECT_NE(room.row(12).find("Exportation des textes"), std::string::npos);
}

TEST(Transfer, NothingToCopyOnEitherSide) {
  {
    Room room;
    // A class is listed by its roster, so a text file alone leaves the chooser nothing to offer.
    // The export then goes back to the menu, while the import below starts the program again.
    Room::put(room.classes / "CM1.TXT", "texts without a roster");
    room.direction(2).key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"copie_lv", "menu"}));
    EXPECT_TRUE(room.showed("Pas de texte à transférer"));
  }
  {
    Room room;
    Room::put(room.floppy / "CM1.TXT", "texts without a roster");
    room.direction(1).key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"copie_lv", "copie_lv"}));
    // Both searches must hit the same place: the first time the message appears, it already has
    // its leading blanks.
    EXPECT_EQ(room.sb.first("Pas de texte sur la disquette"),
              room.sb.first("                         Pas de texte sur la disquette"));
    EXPECT_TRUE(fs::is_empty(room.classes));
  }
}

TEST(Transfer, ImportsANewClassWithoutAQuestionCreatingClassesIfNeeded) {
  Room room;
  fs::remove(room.classes);
  // With no file of that name in classes/, the copy gets the class name in capitals, however the
  // stick spells it.
  Room::put(room.floppy / "cm1.lve", kNewRoster);
  Room::put(room.floppy / "cm1.txt", "texts");
  room.direction(1).key(keys::kEnter).key(keys::kEnter);
  room.run();
  EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), kNewRoster);
  EXPECT_EQ(Room::get(room.classes / "CM1.TXT"), "texts");
  EXPECT_FALSE(room.showed("existe déjà"));
  // The first and the last showing are the same one, so a single completion box appeared.
  EXPECT_EQ(room.sb.first("Transfert effectué."), room.sb.last("Transfert effectué."));
  // After the completion box, the explanation screen again.
  EXPECT_TRUE(room.showed("Ce module permet"));
  EXPECT_GT(room.sb.last("Ce module permet"), room.sb.first("Transfert effectué."));
}

TEST(Transfer, AnExistingClassAsksWhatToCopy) {
  const struct {
    // Down 0 times copies the texts, once the pupils, twice both; three times cancels, as Escape
    // does. A copy of both goes on within the same run, whereas a copy of one file starts the
    // program again.
    int downs;  // in the choice
    bool escape;
    std::string roster;
    const char* texts;
    const char* shown;
    Started started;
  } cases[] = {
      {0, false, "old roster", "new texts", "Transfert effectué.", {"copie_lv", "copie_lv"}},
      {1, false, kNewRoster, "old texts", "Transfert effectué.", {"copie_lv", "copie_lv"}},
      {2, false, kNewRoster, "new texts", "Transfert effectué.", {"copie_lv"}},
      {3, false, "old roster", "old texts", "Transfert annulé", {"copie_lv", "menu"}},
      {0, true, "old roster", "old texts", "Transfert annulé", {"copie_lv", "menu"}},
  };
  for (const auto& c : cases) {
    Room room;
    // The hard disk spells the files its own way; the copies keep it.
    Room::put(room.classes / "cm1.lve", "old roster");
    Room::put(room.classes / "Cm1.Txt", "old texts");
    Room::put(room.floppy / "CM1.LVE", kNewRoster);
    Room::put(room.floppy / "CM1.TXT", "new texts");
    room.direction(1).key(keys::kEnter);
    for (int i = 0; i < c.downs; ++i) room.sb.ext(keys::kDown);
    // The first key answers the question, the second closes the box with the result.
    room.sb.key(c.escape ? keys::kEscape : keys::kEnter).key(keys::kEnter);
    EXPECT_EQ(room.run(), c.started) << c.downs;
    EXPECT_TRUE(room.showed("CM1 existe déjà sur le disque")) << c.downs;
    EXPECT_TRUE(room.showed(c.shown)) << c.downs;
    EXPECT_EQ(Room::get(room.classes / "cm1.lve"), c.roster) << c.downs;
    EXPECT_EQ(Room::get(room.classes / "Cm1.Txt"), c.texts) << c.downs;
    // On a file system that tells capitals from small letters, a copy written as "CM1.LVE" would
    // lie beside "cm1.lve". Exactly two names show that the old files were replaced.
    EXPECT_EQ(Room::names(room.classes), (std::vector<std::string>{"Cm1.Txt", "cm1.lve"}))
        << c.downs;
  }
}

TEST(Transfer, ALongDirectoryPathStaysInsideTheBox) {
  Room room;
  const fs::path deep = room.desk.pf.data_dir / std::string(60, 'r') / "salle-informatique";
  fs::create_directories(deep / "classes");
  // The hand-off file has to move along, because the program looks for it in the data directory.
  // From here on room.classes still names the old place, so the test builds its paths from deep.
  fs::rename(room.desk.pf.data_dir / kHandOffName, deep / kHandOffName);
  room.desk.pf.data_dir = deep;
  Room::put(deep / "classes/CM1.LVE", "old");
  Room::put(room.floppy / "CM1.LVE", "new");
  Room::put(room.floppy / "CM1.TXT", "new");
  room.direction(1).key(keys::kEnter);
  // No answer is queued for the question about the existing class, so the script runs out there
  // and the box stays on the screen.
  room.run();
  const std::string line = room.row(8);
  EXPECT_NE(line.find("CM1 existe déjà sur le disque ..."), std::string::npos) << line;
  // The path is shortened at its front: dots replace the beginning, and the last directory can
  // still be read.
  EXPECT_NE(line.find("/salle-informatique"), std::string::npos) << line;
  // Character 219 is the full block in code page 850. A path written past its room would have
  // overwritten it.
  EXPECT_EQ(room.desk.con.char_at(8, 76), 219) << "the box's right edge\n" << room.screen();
}

TEST(Transfer, ExportsBothFilesOverWhatTheStickHolds) {
  Room room;
  Room::put(room.classes / "CE2.LVE", "ce2 roster");
  Room::put(room.classes / "CE2.TXT", "ce2 texts");
  Room::put(room.classes / "CM1.LVE", "cm1 roster");
  Room::put(room.classes / "CM1.TXT", "cm1 texts");
  Room::put(room.floppy / "cm1.lve", "older");
  // The classes are listed in order, CE2 then CM1, so one Down picks CM1. The last Enter closes
  // the completion box.
  room.direction(2).ext(keys::kDown).key(keys::kEnter).key(keys::kEnter);
  room.run();
  // The roster keeps the spelling found on the stick, the text file takes capitals, and nothing of
  // CE2 is copied.
  EXPECT_EQ(Room::names(room.floppy), (std::vector<std::string>{"CM1.TXT", "cm1.lve"}));
  EXPECT_EQ(Room::get(room.floppy / "cm1.lve"), "cm1 roster");
  EXPECT_EQ(Room::get(room.floppy / "CM1.TXT"), "cm1 texts");
  EXPECT_TRUE(room.showed("Transfert effectué."));
}

// Every file of a directory, lock files and hidden ones included.
std::vector<std::string> every_file(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The stick holds only the class's files once a copy is done: the lock lives
// off the stick, and what killed copies left there is swept; a file of the
// teacher's that only looks like a leftover stays.
TEST(Transfer, TheStickKeepsNothingButTheClassAndTheTeachersFiles) {
  for (const int direction : {1, 2}) {
    Room room;
    Room::put(room.classes / "CM1.LVE", roster_of("ANCIEN"));
    Room::put(room.classes / "CM1.TXT", "texts");
    Room::put(room.floppy / "CM1.LVE", kNewRoster);
    Room::put(room.floppy / "CM1.TXT", "new texts");
    Room::put(room.floppy / ".CM1.TXT.new-4242-0", "left by a killed copy");
    Room::put(room.floppy / ".cm2.lve.new-17-3", "left by a killed copy");
    Room::put(room.floppy / ".livralo.exp.new-9-0", "left by a killed export");
    Room::put(room.floppy / ".notes.new-1-1", "the teacher's");
    Room::put(room.floppy / "CM1.TXT.new-1-1", "the teacher's");
    room.direction(direction).key(keys::kEnter);
    if (direction == 1) room.sb.ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
    room.sb.key(keys::kEnter);
    room.run();
    EXPECT_TRUE(room.showed("Transfert effectué.")) << direction << "\n" << room.screen();
    EXPECT_EQ(every_file(room.floppy),
              (std::vector<std::string>{".notes.new-1-1", "CM1.LVE", "CM1.TXT", "CM1.TXT.new-1-1"}))
        << direction;
  }
}

// A text deletion cut short by a crash is completed before the class is read:
// the stick gets the class as the deletion left it.
TEST(Transfer, APendingTextDeletionIsCompletedBeforeTheExport) {
  Room room;
  TextMove move;
  move.deleted = 1;
  move.has_roster = true;
  move.old_roster = "roster before";
  move.new_roster = "roster after";
  move.old_texts = "texts before";
  move.new_texts = "texts after";
  // The files are set as a crash between the two replacements leaves them: roster already new,
  // texts still old, journal still present.
  Room::put(room.classes / "CM1.LVE", move.new_roster);  // replaced first
  Room::put(room.classes / "CM1.TXT", move.old_texts);
  Room::put(room.classes / "CM1.LVE.jnl", encode_text_move(move));
  room.direction(2).key(keys::kEnter);
  room.run();
  EXPECT_EQ(Room::get(room.floppy / "CM1.LVE"), "roster after");
  // These texts exist nowhere but in the journal, so finding them on the stick proves that the
  // deletion was completed first.
  EXPECT_EQ(Room::get(room.floppy / "CM1.TXT"), "texts after");
  // The journal has to go once its work is done, or the same texts would be put back over later
  // changes at the next start.
  EXPECT_FALSE(fs::exists(room.classes / "CM1.LVE.jnl"));
}

// A roster without its text file is not copied at all, and the program starts
// again once the user has read which file is missing.
TEST(Transfer, AClassWithoutItsTextFileIsNotCopied) {
  for (const int direction : {1, 2}) {
    Room room;
    // The roster goes to the side that is read: the stick for an import, classes/ for an export.
    // The last check looks at the other side.
    Room::put((direction == 1 ? room.floppy : room.classes) / "CM1.LVE", "roster");
    room.direction(direction).key(keys::kEnter).key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"copie_lv", "copie_lv"})) << direction;
    EXPECT_TRUE(room.showed("Il manque le fichier CM1.TXT : rien n'a été copié.")) << direction;
    EXPECT_EQ(Room::names(direction == 1 ? room.classes : room.floppy).size(), 0u) << direction;
  }
}

// A previous-layout roster: 232-byte records, the count in record 40.
std::string old_layout_roster(const std::vector<std::string>& surnames, int count) {
  std::string out(std::size_t(232 * 40), ' ');
  for (std::size_t i = 0; i < surnames.size(); ++i) {
    out.replace(i * 232, surnames[i].size(), surnames[i]);
    out.replace(i * 232 + 15, 3, "Eva");
    out[i * 232 + 30] = 1;
    out[i * 232 + 31] = 0;
  }
  out[39 * 232] = static_cast<char>(count);
  out[39 * 232 + 1] = 0;
  return out;
}

// The stick's rosters that are not sound: cut short on the way, empty (what an
// interrupted copy leaves), all zero bytes, a count, a year record or a pupil
// that no program wrote, in either layout.
std::vector<std::pair<const char*, std::string>> damaged_rosters() {
  const auto with = [](std::string bytes, std::size_t at, const std::string& part) {
    return bytes.replace(at, part.size(), part);
  };
  return {
      {"cut short", kNewRoster.substr(0, 433 * 20)},
      {"not a roster", std::string(kRosterSize, 'x')},
      {"empty", ""},
      {"zero bytes", std::string(kRosterSize, '\0')},
      {"zero bytes, old size", std::string(232 * 40, '\0')},
      {"count past the pupils", with(kNewRoster, 39 * 433, "2")},
      {"year record", with(kNewRoster, 40 * 433 + 5, "x")},
      {"control byte in a name", with(kNewRoster, 16, "\x07")},
      {"byte past 165 in a name", with(kNewRoster, 2, "\xf0")},
      {"old layout, count past the pupils", old_layout_roster({"ANCIEN"}, 2)},
      {"old layout, control byte", with(old_layout_roster({"ANCIEN"}, 1), 3, "\x01")},
  };
}

// A roster on the stick that is not one would replace the class's pupils and
// marks: nothing of the class is copied.
TEST(Transfer, ADamagedRosterOnTheStickIsNotCopied) {
  for (const int downs : {1, 2}) {  // "Transfert des élèves", "Transfert élèves et textes"
    for (const auto& [what, bytes] : damaged_rosters()) {
      Room room;
      const std::string old_roster = roster_of("ANCIEN");
      Room::put(room.classes / "CM1.LVE", old_roster);
      Room::put(room.classes / "CM1.TXT", "old texts");
      Room::put(room.floppy / "CM1.LVE", bytes);
      Room::put(room.floppy / "CM1.TXT", "new texts");
      room.direction(1).key(keys::kEnter);
      for (int i = 0; i < downs; ++i) room.sb.ext(keys::kDown);
      room.sb.key(keys::kEnter).key(keys::kEnter);
      EXPECT_EQ(room.run(), (Started{"copie_lv", "copie_lv"})) << downs << " " << what;
      EXPECT_TRUE(room.showed("Le fichier CM1.LVE de la disquette est abîmé : rien n'a été copié."))
          << downs << " " << what << "\n"
          << room.screen();
      EXPECT_FALSE(room.showed("Transfert effectué.")) << downs << " " << what;
      EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), old_roster) << downs << " " << what;
      EXPECT_EQ(Room::get(room.classes / "CM1.TXT"), "old texts") << downs << " " << what;
    }
  }
}

// The same for a class that this computer does not have yet.
TEST(Transfer, ADamagedRosterOfANewClassIsNotCopied) {
  for (const auto& [what, bytes] : damaged_rosters()) {
    Room room;
    Room::put(room.floppy / "CM1.LVE", bytes);
    Room::put(room.floppy / "CM1.TXT", "new texts");
    room.direction(1).key(keys::kEnter).key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"copie_lv", "copie_lv"})) << what;
    EXPECT_TRUE(room.showed("Le fichier CM1.LVE de la disquette est abîmé : rien n'a été copié."))
        << what << "\n"
        << room.screen();
    EXPECT_TRUE(Room::names(room.classes).empty()) << what;
  }
}

// Sound rosters of either layout go through, an empty class of the previous
// layout included.
TEST(Transfer, SoundRostersOfEitherLayoutAreCopied) {
  const std::pair<const char*, std::string> sound[] = {
      {"current", kNewRoster},
      {"empty class", encode_roster(Roster{})},
      {"old layout", old_layout_roster({"ANCIEN", "AUTRE"}, 2)},
      {"old layout, empty class", old_layout_roster({}, 0)},
  };
  for (const auto& [what, bytes] : sound) {
    Room room;
    Room::put(room.floppy / "CM1.LVE", bytes);
    Room::put(room.floppy / "CM1.TXT", "new texts");
    room.direction(1).key(keys::kEnter).key(keys::kEnter);
    room.run();
    EXPECT_TRUE(room.showed("Transfert effectué.")) << what << "\n" << room.screen();
    EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), bytes) << what;
  }
}

// A class whose roster is still empty here (the launcher made it, no pupil was
// ever added) goes to the stick as a roster of no pupils that the other
// computer takes.
TEST(Transfer, AnEmptyRosterGoesToTheStickInTheCurrentLayout) {
  Room room;
  Room::put(room.classes / "CM1.LVE", "");
  Room::put(room.classes / "CM1.TXT", "texts");
  room.direction(2).key(keys::kEnter).key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("Transfert effectué.")) << room.screen();
  EXPECT_EQ(Room::get(room.floppy / "CM1.LVE"), encode_roster(Roster{}));
  EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), "");  // this computer's file stays as it is
}

// A drive that the system reports busy: "device unavailable".
files::System busy_drive_calls() {
  files::System c = test::mounted_calls();
  const auto real = c.openat;
  c.openat = [real](int dirfd, const char* name, int flags, mode_t mode) {
    if (dirfd != AT_FDCWD) return real(dirfd, name, flags, mode);
    errno = EBUSY;
    return -1;
  };
  return c;
}

// Faults of drive A: between the choice and the copy: the right message, and
// neither side holds a half-written file.
TEST(Transfer, DriveFaultsDuringACopy) {
  const struct {
    const char* what;
    int direction;
    files::System calls;
    const char* message;
  } cases[] = {
      {"full", 2, test::full_drive_calls(4),
       "Disque plein.   Corrigez puis tapez ◄─┘    [Echap] = Fin"},
      {"read-only", 2, test::read_only_drive_calls(), "Vous devez déprotéger la disquette"},
      {"removed on export", 2, test::drive_removed_after(0),
       "Disque non prêt.  Corrigez puis tapez"},
      {"removed on import", 1, test::drive_removed_after(1),
       "Disque non prêt.  Corrigez puis tapez"},
      {"busy", 2, busy_drive_calls(), "Périphérique absent."},
  };
  for (const auto& c : cases) {
    Room room;
    room.mounted.reset();
    files::ScopedSystem seam(room.desk.pf.sys, test::on_drive(room.floppy, c.calls));
    Room::put(room.classes / "CE2.LVE", "ce2 roster");
    Room::put(room.classes / "CE2.TXT", "ce2 texts");
    Room::put(room.floppy / "CM1.LVE", "cm1 roster");
    Room::put(room.floppy / "CM1.TXT", "cm1 texts");
    room.direction(c.direction).key(keys::kEnter).key(keys::kEscape);
    room.run();
    EXPECT_TRUE(room.showed(c.message)) << c.what << "\n" << room.screen();
    EXPECT_EQ(Room::names(room.floppy), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"})) << c.what;
    EXPECT_EQ(Room::get(room.floppy / "CM1.LVE"), "cm1 roster") << c.what;
    EXPECT_EQ(Room::names(room.classes), (std::vector<std::string>{"CE2.LVE", "CE2.TXT"}))
        << c.what;
  }
}

// The same on a real small stick, full or write-protected, where the machine
// allows mounts; and a real stick holding a class that must not go in whole.
TEST(Transfer, ARealFullOrProtectedStickGetsNoHalfWrittenFile) {
  const struct {
    const char* what;
    bool full;
    const char* message;
  } cases[] = {{"full", true, "Disque plein."}, {"read-only", false, "Vous devez déprotéger"}};
  for (const auto& c : cases) {
    Room room;
    room.mounted.reset();
    Room::put(room.classes / "CM1.LVE", std::string(kRosterSize, ' '));
    Room::put(room.classes / "CM1.TXT", "texts");
    const int status = test::in_own_mount_namespace([&] {
      const char* stick = room.floppy.c_str();
      const bool mounted =
          c.full ? ::mount("tmpfs", stick, "tmpfs", 0, "size=8k") == 0
                 : ::mount("tmpfs", stick, "tmpfs", 0, "size=64k") == 0 &&
                       ::mount(nullptr, stick, nullptr, MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
      if (!mounted) return test::kNoMounts;
      room.direction(2).key(keys::kEnter).key(keys::kEscape);
      room.run();
      if (!room.showed(c.message)) std::fprintf(stderr, "%s\n", room.screen().c_str());
      return room.showed(c.message) && Room::names(room.floppy).empty() ? 0 : 1;
    });
    if (status == test::kNoMounts) GTEST_SKIP() << "no mounts allowed here";
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(Room::get(room.classes / "CM1.TXT"), "texts") << c.what;
  }
  // From a real stick: the empty roster that an interrupted copy onto it
  // leaves is refused, and a mixed pair asks first (here answered no).
  Roster mixed;
  mixed.count = 1;
  mixed.records[0].surname = "MARTIN";
  mixed.records[0].first_name = "Paul";
  set_mark(mixed.records[0], 2, 1, 8);
  const struct {
    const char* what;
    std::string roster;
    const char* message;
  } imports[] = {
      {"empty roster", "", "Le fichier CM1.LVE de la disquette est abîmé : rien n'a été copié."},
      {"mixed pair", encode_roster(mixed), "Des notes portent sur des textes absents."},
  };
  for (const auto& c : imports) {
    Room room;
    room.mounted.reset();
    const std::string old_roster = roster_of("ANCIEN");
    Room::put(room.classes / "CM1.LVE", old_roster);
    Room::put(room.classes / "CM1.TXT", "old texts");
    const int status = test::in_own_mount_namespace([&] {
      if (::mount("tmpfs", room.floppy.c_str(), "tmpfs", 0, "size=64k") != 0)
        return test::kNoMounts;
      Room::put(room.floppy / "CM1.LVE", c.roster);
      Room::put(room.floppy / "CM1.TXT", format_class_texts({{"Un", {"Le chat dort . "}}}));
      room.direction(1).key(keys::kEnter).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
      room.sb.key('N').key(keys::kEnter);
      room.run();
      if (!room.showed(c.message)) std::fprintf(stderr, "%s\n", room.screen().c_str());
      return room.showed(c.message) && !room.showed("Transfert effectué.") ? 0 : 1;
    });
    if (status == test::kNoMounts) GTEST_SKIP() << "no mounts allowed here";
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), old_roster) << c.what;
    EXPECT_EQ(Room::get(room.classes / "CM1.TXT"), "old texts") << c.what;
  }
}

// The hard disk fills up or fails at any step of an import of both files:
// once the next program has held the class's lock, the class is wholly old or
// wholly new, with no journal and no temporary file left.
TEST(Transfer, AFailedImportLeavesTheClassWhollyOldOrWhollyNew) {
  const std::string old_roster = roster_of("ANCIEN");
  for (const files::Op op : {files::Op::write, files::Op::fsync, files::Op::rename}) {
    for (int nth = 1; nth <= 5; ++nth) {
      const std::string what = std::string(files::op_name(op)) + " " + std::to_string(nth);
      Room room;
      Room::put(room.classes / "CM1.LVE", old_roster);
      Room::put(room.classes / "CM1.TXT", "old texts");
      Room::put(room.floppy / "CM1.LVE", kNewRoster);
      Room::put(room.floppy / "CM1.TXT", "new texts");
      {
        files::FaultPlan plan(room.desk.pf.sys);
        plan.fail(op, nth, op == files::Op::fsync ? EIO : ENOSPC);
        room.direction(1).key(keys::kEnter).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
        room.sb.key(keys::kEscape);
        room.run();
      }
      finish_text_move(room.desk.pf, "CM1");  // the next holder of the lock
      const std::pair<std::string, std::string> now{Room::get(room.classes / "CM1.LVE"),
                                                    Room::get(room.classes / "CM1.TXT")};
      EXPECT_TRUE(now == std::make_pair(old_roster, std::string("old texts")) ||
                  now == std::make_pair(kNewRoster, std::string("new texts")))
          << what << ": " << now.second << "\n"
          << room.screen();
      EXPECT_EQ(Room::names(room.classes), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"}))
          << what;
    }
  }
}

// A flush of the class folder that fails once both files have taken their
// names: the class is new, the transfer is said done, with a word that the disk
// did not confirm it, and no error screen.
TEST(Transfer, AFlushFailingAfterThePairIsInPlaceStillSaysItIsDone) {
  const auto import_pair = [](Room& room) {
    Room::put(room.classes / "CM1.LVE", roster_of("ANCIEN"));
    Room::put(room.classes / "CM1.TXT", "old texts");
    Room::put(room.floppy / "CM1.LVE", kNewRoster);
    Room::put(room.floppy / "CM1.TXT", "new texts");
    room.direction(1).key(keys::kEnter).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
    room.sb.key(keys::kEscape);
  };
  int fsyncs = 0;
  {
    Room dry;
    import_pair(dry);
    files::FaultPlan count(dry.desk.pf.sys);
    dry.run();
    fsyncs = count.calls(files::Op::fsync);
  }
  int after_renames = 0;
  for (int nth = 1; nth <= fsyncs; ++nth) {
    Room room;
    import_pair(room);
    {
      files::FaultPlan plan(room.desk.pf.sys);
      plan.fail(files::Op::fsync, nth, EIO);
      room.run();
    }
    const bool in_place = Room::get(room.classes / "CM1.LVE") == kNewRoster &&
                          Room::get(room.classes / "CM1.TXT") == "new texts" &&
                          Room::names(room.classes).size() == 2;
    if (!in_place) continue;  // failed before the renames: the error screen said so
    ++after_renames;
    EXPECT_TRUE(room.showed("Transfert effectué.")) << nth << "\n" << room.screen();
    EXPECT_TRUE(room.showed("non confirmée par le disque")) << nth << "\n" << room.screen();
  }
  EXPECT_GE(after_renames, 1);
}

// The disk fills before the roster is replaced: the class stays as it was and
// the teacher reads why.
TEST(Transfer, AFullHardDiskKeepsTheClassAsItWas) {
  Room room;
  Room::put(room.classes / "CM1.LVE", "old roster");
  Room::put(room.classes / "CM1.TXT", "old texts");
  Room::put(room.floppy / "CM1.LVE", kNewRoster);
  Room::put(room.floppy / "CM1.TXT", "new texts");
  files::FaultPlan plan(room.desk.pf.sys);
  plan.fail(files::Op::write, 2, ENOSPC);  // the roster's copy, after the journal's
  room.direction(1).key(keys::kEnter).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
  room.sb.key(keys::kEscape);
  room.run();
  EXPECT_TRUE(room.showed("Disque plein.")) << room.screen();
  EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), "old roster");
  EXPECT_EQ(Room::get(room.classes / "CM1.TXT"), "old texts");
  EXPECT_EQ(Room::names(room.classes), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"}));
}

// A roster whose marks lie on texts that the text file beside it does not have
// (a copy cut short, on this system or by the DOS programs): the teacher is
// asked before the pair goes in.
TEST(Transfer, AMixedPairOnTheStickAsksBeforeGoingOn) {
  Roster mixed;
  mixed.count = 1;
  mixed.records[0].surname = "MARTIN";
  mixed.records[0].first_name = "Paul";
  set_mark(mixed.records[0], 3, 2, 7);  // text 3, of a file of two texts
  const std::string two_texts =
      format_class_texts({{"Un", {"Le chat dort . "}}, {"Deux", {"Le chien court . "}}});
  for (const char answer : {'N', 'O'}) {
    Room room;
    Room::put(room.classes / "CM1.LVE", roster_of("ANCIEN"));
    Room::put(room.classes / "CM1.TXT", "old texts");
    Room::put(room.floppy / "CM1.LVE", encode_roster(mixed));
    Room::put(room.floppy / "CM1.TXT", two_texts);
    room.direction(1).key(keys::kEnter).ext(keys::kDown).ext(keys::kDown).key(keys::kEnter);
    room.sb.key(static_cast<uint16_t>(answer)).key(keys::kEnter);
    room.run();
    EXPECT_TRUE(room.showed("Des notes portent sur des textes absents. Continuer [O]ui ou [N]on ?"))
        << answer << "\n"
        << room.screen();
    EXPECT_EQ(room.showed("Transfert effectué."), answer == 'O') << answer;
    EXPECT_EQ(room.showed("Transfert annulé"), answer == 'N') << answer;
    EXPECT_EQ(Room::get(room.classes / "CM1.TXT"), answer == 'O' ? two_texts : "old texts")
        << answer;
  }
  // Marks within the texts: no question.
  Roster matching = mixed;
  matching.records[0].marks = std::string(400, ' ');
  set_mark(matching.records[0], 2, 2, 7);
  Room room;
  Room::put(room.floppy / "CM1.LVE", encode_roster(matching));
  Room::put(room.floppy / "CM1.TXT", two_texts);
  room.direction(1).key(keys::kEnter).key(keys::kEnter);
  room.run();
  EXPECT_FALSE(room.showed("Des notes portent")) << room.screen();
  EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), encode_roster(matching));
}

// The stick fills up after the roster's copy is written: neither file of the
// class on the stick has changed.
TEST(Transfer, TheStickGetsBothFilesOrNeither) {
  Room room;
  room.mounted.reset();
  files::ScopedSystem seam(
      room.desk.pf.sys,
      test::on_drive(room.floppy, test::full_drive_calls(std::size_t(kRosterSize) + 2)));
  Room::put(room.classes / "CM1.LVE", kNewRoster);
  Room::put(room.classes / "CM1.TXT", "new texts");
  Room::put(room.floppy / "CM1.LVE", roster_of("ANCIEN"));
  Room::put(room.floppy / "CM1.TXT", "old texts");
  room.direction(2).key(keys::kEnter).key(keys::kEscape);
  room.run();
  EXPECT_TRUE(room.showed("Disque plein.")) << room.screen();
  EXPECT_EQ(Room::get(room.floppy / "CM1.LVE"), roster_of("ANCIEN"));
  EXPECT_EQ(Room::get(room.floppy / "CM1.TXT"), "old texts");
  EXPECT_EQ(Room::names(room.floppy), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"}));
}

// The correction prompt runs the failing step again: the stick put back, the
// copy goes through.
TEST(Transfer, TheCorrectionPromptRetriesTheCopy) {
  Room room;
  room.mounted.reset();
  bool stick_in = true;
  files::System calls = test::mounted_calls();
  const auto real = calls.openat;
  int opens = 0;
  calls.openat = [&](int dirfd, const char* name, int flags, mode_t mode) {
    if (dirfd == AT_FDCWD && (flags & O_DIRECTORY) != 0 && ++opens == 2) stick_in = false;
    if (dirfd == AT_FDCWD && !stick_in) {
      stick_in = true;  // the user puts it back before pressing Enter
      errno = ENOENT;
      return -1;
    }
    return real(dirfd, name, flags, mode);
  };
  files::ScopedSystem seam(room.desk.pf.sys, test::on_drive(room.floppy, calls));
  Room::put(room.floppy / "CM1.LVE", kNewRoster);
  Room::put(room.floppy / "CM1.TXT", "texts");
  room.direction(1).key(keys::kEnter).key(keys::kEnter).key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("Disque non prêt."));
  EXPECT_TRUE(room.showed("Transfert effectué."));
  EXPECT_EQ(Room::get(room.classes / "CM1.LVE"), kNewRoster);
}

TEST(Transfer, ErrorsOutsideACopy) {
  {
    // No hand-off file: correctable; Escape ends the program.
    Room room;
    fs::remove(room.desk.pf.data_dir / kHandOffName);
    // Escape at this prompt ends the program without a return to the menu, so the list holds one
    // start.
    room.sb.key(keys::kEscape);
    EXPECT_EQ(room.run(), (Started{"copie_lv"}));
    EXPECT_TRUE(room.showed(" Problème sur le disque.   Corrigez puis tapez ◄─┘    [Echap] = Fin"));
  }
  {
    // A damaged one: an error the program cannot correct.
    Room room;
    Room::put(room.desk.pf.data_dir / kHandOffName, "nonsense");
    room.sb.key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"copie_lv"}));
    EXPECT_TRUE(room.showed("Erreur système n°62")) << room.screen();
    EXPECT_TRUE(room.showed("Essayez de relancer le programme."));
  }
  {
    // Drive A: missing when the stick is listed.
    Room room;
    room.mounted.reset();
    room.direction(1).key(keys::kEscape);
    EXPECT_EQ(room.run(), (Started{"copie_lv"}));
    EXPECT_TRUE(room.showed("Disque non prêt."));
  }
}

TEST(Transfer, ClassNamesComeFromRosterFilesWithPlainNames) {
  // Capitals are ignored and "cm1.lve" and "CM1.LVE" merge into one CM1. Dropped are text files, a
  // name with a blank, one of more than eight characters, the DOS device name CON, a lock file and
  // a bare "LVE".
  EXPECT_EQ(transfer::class_names({"cm1.lve", "CM1.TXT", "CE2.TXT", "a b.lve", "TROPLONGUE.LVE",
                                   "CON.LVE", "Ce1.Lve", "CM1.LVE", "X.LVE.lck", "LVE", "_Z.LVE"}),
            (std::vector<std::string>{"CE1", "CM1", "_Z"}));
  std::vector<std::string> forty;
  for (int i = 40; i >= 1; --i) forty.push_back("C" + std::to_string(i) + ".LVE");
  const auto listed = transfer::class_names(forty);
  ASSERT_EQ(listed.size(), 39u);
  // C1 stands last in the input, yet it heads the list: the names are put in order before the list
  // is cut to 39.
  EXPECT_EQ(listed.front(), "C1");
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
}

TEST(Transfer, TheChooserGrid) {
  const struct {
    // The number of names and the length of the longest. 13 names still fit in one column, 14 take
    // two of 7 rows, and 28 take three of 10, rounded up. Five more letters, from 3 to 8, widen
    // the box by five, from 62 to 67.
    int n, width;
    int rows;
    std::vector<int> cols;
    int box_width;
  } cases[] = {
      {13, 3, 13, {35}, 7},          {14, 3, 7, {22, 50}, 35},      {27, 3, 9, {10, 38, 66}, 62},
      {28, 3, 10, {10, 38, 66}, 62}, {28, 8, 10, {10, 38, 66}, 67}, {28, 10, 10, {10, 38, 66}, 69},
  };
  for (const auto& c : cases) {
    const transfer::ClassGrid g = transfer::class_grid(c.n, c.width);
    EXPECT_EQ(g.rows, c.rows) << c.n;
    EXPECT_EQ(g.first_col, c.cols) << c.n;
    EXPECT_EQ(g.box_width, c.box_width) << c.n << " " << c.width;
  }
  const transfer::ClassGrid g = transfer::class_grid(28, 3);
  // Names run down each column from row 6, so with 10 rows the third column starts at 21 and row
  // 13 holds 21 + 7 = 28. The cell just after a name still counts: columns 66 to 69 hit, and 10 to
  // 13 in the first column.
  EXPECT_EQ(g.index_at(6, 66), 21);
  EXPECT_EQ(g.index_at(13, 69), 28);
  EXPECT_EQ(g.index_at(14, 66), 0);  // the third column's empty cells
  EXPECT_EQ(g.index_at(15, 66), 0);
  EXPECT_EQ(g.index_at(6, 14), 0);  // beside the name
  // A sideways move jumps one column, 10 names: 19 + 10 = 29 lies past the end and goes to 1, and
  // 3 - 10 lies before the start and goes to 28.
  EXPECT_EQ(g.moved(19, keys::kRight), 1);
  EXPECT_EQ(g.moved(10, keys::kDown), 11);
  EXPECT_EQ(g.moved(11, keys::kUp), 10);
  EXPECT_EQ(g.moved(1, keys::kUp), 28);
  EXPECT_EQ(g.moved(3, keys::kLeft), 28);
  EXPECT_EQ(g.moved(3, 'x'), 3);
  EXPECT_EQ(transfer::class_grid(5, 3).moved(2, keys::kRight), 2);  // one column
}

// The chooser on the screen: 28 classes of the stick, moved with capital
// letters and the arrows, then a click.
TEST(Transfer, TheChooserOnScreen) {
  Room room;
  for (int i = 1; i <= 28; ++i) {
    // The zero keeps text order equal to number order, so C02 comes before C10 and C12 is the
    // twelfth name.
    const std::string name = (i < 10 ? "C0" : "C") + std::to_string(i);
    Room::put(room.floppy / (name + ".LVE"), roster_of(name.c_str()));
    Room::put(room.floppy / (name + ".TXT"), name);
  }
  // 'M' is character 77, the scan code of the right arrow. The highlight goes from 1 to 11, to 21
  // and, with Down, to 22.
  room.direction(1).key('M').key('M').ext(keys::kDown);
  room.sb.click(14, 66).click(15, 70);  // empty cells: beeps
  room.sb.click(7, 38);                 // C12
  room.run();
  EXPECT_TRUE(room.showed("↑ ↓ → ← puis ◄─┘                    [Echap] = Fin"));
  EXPECT_TRUE(room.showed("Choisissez votre classe :"));
  // The click picks the name under it at once, wherever the highlight stands: row 7 of the second
  // column is 11 + 1 = 12.
  EXPECT_EQ(Room::get(room.classes / "C12.LVE"), roster_of("C12"));
  EXPECT_GE(room.desk.con.beeps, 2);
}

TEST(Transfer, MonochromeWhenTheColourFlagIsNotOne) {
  for (const int flag : {1, 0}) {
    Room room(flag);
    Room::put(room.floppy / "CM1.LVE", "roster");
    Room::put(room.floppy / "CM1.TXT", "texts");
    room.direction(1);
    room.run();
    // The high four bits of an attribute are the background, the low four the text colour. A
    // single class stands at row 6, column 35, the one-column place of the grid.
    const int attr = room.desk.con.attr_at(6, 35);  // the highlighted name
    EXPECT_EQ(attr >> 4, 7) << flag;
    EXPECT_EQ(attr & 15, flag == 1 ? 4 : 0) << flag;
    EXPECT_EQ(room.desk.con.attr_at(4, 40) >> 4, flag == 1 ? 1 : 0) << flag;  // blue, or black
  }
}

}  // namespace
}  // namespace lv

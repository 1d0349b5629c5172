#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/class_text.h"
#include "common/export_file.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/settings.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "tests/support/classroom.h"
#include "tests/support/drive_faults.h"

namespace lv {
namespace {

namespace fs = std::filesystem;
using Started = std::vector<std::string>;

// Offsets below are multiples of this: the signature opens record 1, the pupil count K opens
// record 3, and pupils start at record 4, which is offset 3 * kRec.
constexpr std::size_t kRec = kRecordSize;

// Some marks are filled in as well as the names and the counter, so that comparing whole records
// also has marks to compare. The counter matters to export: a pupil at 0 is refused.
PupilRecord pupil(const std::string& surname, const std::string& first, int counter) {
  PupilRecord p;
  p.surname = surname;
  p.first_name = first;
  p.counter = counter;
  p.marks[0] = '0';
  p.marks[1] = '7';
  p.marks[39] = 'O';
  return p;
}

// The suffix starts at B, not A, because i starts at 1: numbered("M", 3) gives MB, MC, MD. Past Z
// it runs on through the next ASCII characters, up to h for 39 pupils, so the surnames stay
// distinct and in ascending byte order. Counters start at 1, so each of these pupils can be
// exported.
std::vector<PupilRecord> numbered(const std::string& surname, int n) {
  std::vector<PupilRecord> out;
  for (int i = 1; i <= n; ++i) out.push_back(pupil(surname + static_cast<char>('A' + i), "Zoe", i));
  return out;
}

// A class CM1 on this computer, a stick in drive A:, taken as mounted.
struct Room {
  test::ExerciseDesk<test::ScreenRecorder> desk;
  test::ScreenRecorder& sb = desk.sb;
  std::optional<test::MountedDrive> mounted{std::in_place, desk.pf.sys};
  fs::path floppy = desk.pf.drive_a;
  fs::path exp = floppy / kExportFileName;

  explicit Room(const std::vector<PupilRecord>& pupils) {
    // The stick's lock files go with the test's directory.
    ::setenv("XDG_RUNTIME_DIR", desk.pf.data_dir.c_str(), 1);
    fs::create_directories(desk.pf.data_dir / "classes");
    fs::create_directories(floppy);
    set_class(pupils);
    std::ofstream(desk.pf.data_dir / "classes/CM1.TXT", std::ios::binary)
        << format_class_texts({{"Le chat", {"Le chat dort au soleil . "}}});
    HandOff h;
    h.roster_name = "CM1.LVE";
    write_handoff(desk.pf, h);
  }
  void set_class(const std::vector<PupilRecord>& pupils) {
    Roster r;
    for (const PupilRecord& p : pupils) r.records[static_cast<std::size_t>(r.count++)] = p;
    write_roster(desk.pf, "CM1.LVE", r);
  }
  Roster roster() { return read_roster(desk.pf, "CM1.LVE"); }
  void put_export(const std::string& bytes) const { std::ofstream(exp, std::ios::binary) << bytes; }
  std::string export_bytes() const { return fs::exists(exp) ? files::read_file(exp) : "(none)"; }
  ExportFile exported() const { return read_export_file(export_bytes()); }
  Started run() { return test::run_programs(desk.pf, "eleve_lv"); }
  bool showed(std::string_view text) const { return sb.showed(text); }
  std::string screen() const {
    std::string s;
    for (int r = 1; r <= kRows; ++r) s += screen_row_utf8(desk.con.screen(), r) + "\n";
    return s;
  }
  // From the name list to the disk prompt passed: item 6 of the utilities, the
  // bypass key, the introduction, export (1) or import (2).
  ScriptedBackend& open(int direction) {
    sb.key('*');
    for (int i = 1; i < 6; ++i) sb.ext(keys::kDown);
    sb.key(keys::kEnter).key(static_cast<uint16_t>(kDefaultBypassKey)).key(keys::kEnter);
    if (direction == 2) sb.ext(keys::kDown);
    return sb.key(keys::kEnter).key(keys::kEnter);
  }
};

std::vector<std::string> surnames(const std::vector<PupilRecord>& ps) {
  std::vector<std::string> out;
  for (const auto& p : ps) out.push_back(p.surname);
  return out;
}

std::vector<std::string> surnames(const Roster& r) {
  // Takes the first count records; the slots after them hold no pupil.
  return surnames(std::vector<PupilRecord>(r.records.begin(), r.records.begin() + r.count));
}

// --- The file ---

TEST(ExportFile, ReadsValidFilesAndRefusesDamagedOnes) {
  const std::string good = write_export_file("", "CE2", 2, 0, numbered("P", 2));
  const ExportFile f = read_export_file(good);
  ASSERT_EQ(f.state, ExportFile::State::valid);
  EXPECT_EQ(f.class_name, "CE2");
  EXPECT_EQ(f.pupils, numbered("P", 2));
  EXPECT_EQ(good.substr(0, 15), "LIVRALO        ");
  EXPECT_EQ(good.substr(2 * kRec, 2), "2 ");

  auto with = [&](std::size_t at, const std::string& bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
    ExportFile::State state;
  } cases[] = {
      {"empty", "", ExportFile::State::none},
      {"not an export file", with(0, "AUTRE  "), ExportFile::State::none},
      {"no pupil", write_export_file("", "CE2", 0, 0, {}), ExportFile::State::valid},
      {"K above 39", with(2 * kRec, "40"), ExportFile::State::damaged},
      {"K not a number", with(2 * kRec, "2x"), ExportFile::State::damaged},
      {"K negative", with(2 * kRec, "-1"), ExportFile::State::damaged},
      {"short records", good.substr(0, 5 * kRec - 1), ExportFile::State::damaged},
      {"a control character in a name", with(3 * kRec + 2, "\x07"), ExportFile::State::damaged},
      {"a blank surname", with(4 * kRec, std::string(15, ' ')), ExportFile::State::damaged},
      {"only record 1", good.substr(0, kRec), ExportFile::State::damaged},
      // Each pupil's fields as a program writes them, or the file is damaged.
      {"a mark of 31", with(3 * kRec + 33 + 4, "31"), ExportFile::State::damaged},
      {"a mark of 11", with(4 * kRec + 33 + 40 * 9 + 20, "11"), ExportFile::State::damaged},
      {"control bytes in a mark cell", with(3 * kRec + 33, "\x01\x02"), ExportFile::State::damaged},
      {"a mark of one digit", with(3 * kRec + 33, "7 "), ExportFile::State::damaged},
      {"a mark after a blank", with(3 * kRec + 33, " 7"), ExportFile::State::damaged},
      {"a mark of 10", with(3 * kRec + 33 + 40 * 9 + 20, "10"), ExportFile::State::valid},
      {"a read marker X", with(3 * kRec + 33 + 79, "X"), ExportFile::State::damaged},
      {"a counter of letters", with(3 * kRec + 30, "1x "), ExportFile::State::damaged},
      {"a counter after a blank", with(3 * kRec + 30, " 12"), ExportFile::State::damaged},
      {"a blank counter", with(3 * kRec + 30, "   "), ExportFile::State::damaged},
      {"a counter of 999", with(3 * kRec + 30, "999"), ExportFile::State::valid},
      {"a byte past 165 in a first name", with(4 * kRec + 16, "\xa6"), ExportFile::State::damaged},
      {"an accented first name", with(4 * kRec + 16, "\x82\xa5"), ExportFile::State::valid},
      {"a damaged record past K",
       [] {
         std::string b = write_export_file("", "CE2", 2, 0, numbered("P", 3));
         return b.replace(5 * kRec + 33, 2, "99");
       }(),
       ExportFile::State::valid},
  };
  for (const auto& c : cases) EXPECT_EQ(read_export_file(c.bytes).state, c.state) << c.what;
}

TEST(ExportFile, ANewFileOverALongerOneKeepsItsLaterRecords) {
  const std::string old = write_export_file("", "CE2", 10, 0, numbered("OLD", 10));
  const std::string now = write_export_file(old, "CM1", 2, 0, numbered("NEW", 2));
  // Ten pupils take 3 + 10 = 13 records. Writing two replaces records 1 to 5 and does not shorten
  // the file, so a reader must stop at K and not at the end of the file.
  ASSERT_EQ(now.size(), old.size());
  EXPECT_EQ(read_export_file(now).pupils, numbered("NEW", 2));
  EXPECT_EQ(now.substr(5 * kRec), old.substr(5 * kRec));  // records 6 to 13
  // A total of 12 with 10 kept puts the two new pupils in records 14 and 15, after the ten old
  // ones, whose bytes must not change.
  const std::string appended = write_export_file(old, "CM1", 12, 10, numbered("NEW", 2));
  EXPECT_EQ(read_export_file(appended).pupils.size(), 12u);
  EXPECT_EQ(appended.substr(3 * kRec, 10 * kRec), old.substr(3 * kRec, 10 * kRec));
}

// --- Export ---

TEST(Export, WritesTheFileThenRemovesThePupilsChosenForRemoval) {
  // The roster is deliberately not alphabetical, while the list on screen is: BERNARD, DURAND,
  // MARTIN.
  Room room({pupil("DURAND", "Paul", 3), pupil("MARTIN", "Léa"_cp, 5), pupil("BERNARD", "Ana", 2)});
  // BERNARD first in the list, with removal; then MARTIN (third), without.
  room.open(1).key(keys::kEnter).key('O').key('O');
  // One move down is enough to reach MARTIN, because BERNARD, chosen with removal, has left the
  // list. The first N keeps MARTIN in the class, the second ends the choice and starts the
  // writing.
  room.sb.ext(keys::kDown).key(keys::kEnter).key('N').key('N').key(keys::kEnter);
  EXPECT_EQ(room.run(), (Started{"eleve_lv", "eleve_lv"}));
  // With no export file on the stick there is nothing to add to, so the question about an existing
  // file must not come up.
  EXPECT_FALSE(room.showed("Il existe déjà un fichier"));
  EXPECT_TRUE(room.showed("Effacer BERNARD Ana de cet ordinateur [O]ui ou [N]on ?"));
  EXPECT_TRUE(room.showed("1 élève sélectionné"));
  EXPECT_TRUE(room.showed(" 2 élèves sélectionnés"));
  EXPECT_TRUE(room.showed("Ecriture des 2 élèves sélectionnés sur la disquette."));
  EXPECT_TRUE(room.showed("Exportation terminée."));
  const ExportFile f = room.exported();
  ASSERT_EQ(f.state, ExportFile::State::valid) << room.screen();
  EXPECT_EQ(f.class_name, "CM1");
  EXPECT_EQ(f.pupils[0], pupil("BERNARD", "Ana", 2));
  EXPECT_EQ(surnames(f.pupils), (std::vector<std::string>{"BERNARD", "MARTIN"}));
  EXPECT_EQ(surnames(room.roster()), (std::vector<std::string>{"DURAND", "MARTIN"}));
}

// The stick holds the export file and nothing else of the suite's: no lock
// file, and no leftover of an export that was killed.
TEST(Export, TheStickHoldsOnlyTheExportFile) {
  Room room({pupil("MARTIN", "Léa"_cp, 5)});
  std::ofstream(room.floppy / ".livralo.exp.new-4242-0") << "left by a killed export";
  room.open(1).key(keys::kEnter).key('N').key('N').key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("Exportation terminée.")) << room.screen();
  std::vector<std::string> on_stick;
  for (const auto& e : fs::directory_iterator(room.floppy))
    on_stick.push_back(e.path().filename().string());
  std::sort(on_stick.begin(), on_stick.end());
  EXPECT_EQ(on_stick, (std::vector<std::string>{kExportFileName}));
}

TEST(Export, APupilWaitingForRemovalIsNoLongerOffered) {
  Room room({pupil("DURAND", "Paul", 3), pupil("BERNARD", "Ana", 2)});
  // BERNARD with removal, then the list again: DURAND alone.
  room.open(1).key(keys::kEnter).key('O').key('O');
  // The keys run out while the second list is waiting, so the run ends there, before any writing.
  room.run();
  EXPECT_NE(screen_row_utf8(room.desk.con.screen(), 6).find("DURAND"), std::string::npos)
      << room.screen();
  // Checks the last screen alone: the earlier ones, such as the first list, did show BERNARD.
  EXPECT_EQ(room.screen().find("BERNARD"), std::string::npos);
  EXPECT_EQ(room.roster().count, 2);  // nothing removed before the writing
}

TEST(Export, RefusesAPupilWithoutExercisesAndAPupilChosenTwice) {
  // A counter of 0 is what makes DURAND a pupil without exercises. MARTIN is chosen without
  // removal and so stays in the list, which is how he can be picked a second time.
  Room room({pupil("DURAND", "Paul", 0), pupil("MARTIN", "Léa"_cp, 5)});
  room.open(1).key(keys::kEnter).key(keys::kEnter);              // DURAND: no exercise
  room.sb.ext(keys::kDown).key(keys::kEnter).key('N').key('O');  // MARTIN, another
  room.sb.ext(keys::kDown).key(keys::kEnter).key(keys::kEnter);  // MARTIN again
  // Leaving the list does not drop the earlier choice: MARTIN still counts, and answering no to
  // another pupil writes him.
  room.sb.key(keys::kEscape).key('N');                           // Escape: the count, then no
  room.run();
  EXPECT_TRUE(room.showed("DURAND Paul n'a pas fait d'exercices."));
  EXPECT_TRUE(room.showed("Inutile de l'exporter."));
  EXPECT_TRUE(room.showed("MARTIN Léa a déjà été choisi(e)."));
  EXPECT_EQ(surnames(room.exported().pupils), (std::vector<std::string>{"MARTIN"}));
}

TEST(Export, ExportingTheOnlyPupilWithRemovalWritesAtOnce) {
  Room room({pupil("MARTIN", "Léa"_cp, 5)});
  // Once the only pupil is waiting for removal nobody is left to offer, so the question about
  // another pupil is skipped and the two Enter keys just pass the screens that follow.
  room.open(1).key(keys::kEnter).key('O').key(keys::kEnter).key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("La classe est vide."));
  EXPECT_FALSE(room.showed("Exporter un autre élève"));
  EXPECT_EQ(surnames(room.exported().pupils), (std::vector<std::string>{"MARTIN"}));
  EXPECT_EQ(room.roster().count, 0);
}

TEST(Export, AppendingStopsAtThirtyNinePupils) {
  Room room(numbered("M", 3));
  // 37 pupils leave room for two: MB and MC bring the file to 39, and MD must be refused.
  room.put_export(write_export_file("", "CE2", 37, 0, numbered("OLD", 37)));
  room.open(1).key(keys::kEnter);  // "Ajouter les élèves aux anciens"
  for (int i = 0; i < 2; ++i) {
    // The list opens with its first name selected each time, and pupils exported without removal
    // stay in it, so the i-th choice needs i moves down.
    for (int d = 0; d < i; ++d) room.sb.ext(keys::kDown);
    room.sb.key(keys::kEnter).key('N').key('O');
  }
  // MD is refused, and the two pupils chosen before are still written.
  room.sb.ext(keys::kDown).ext(keys::kDown).key(keys::kEnter).key(keys::kEnter).key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("des noms au CE2 sur la disquette."));
  EXPECT_TRUE(room.showed("Maximum : 39 élèves dans le fichier d'exportation."));
  const ExportFile f = room.exported();
  ASSERT_EQ(f.pupils.size(), 39u) << room.screen();
  // Index 36 is the last of the old pupils, next to the first new record, where a wrong offset
  // would show.
  EXPECT_EQ(f.pupils[36], numbered("OLD", 37)[36]);
  EXPECT_EQ(f.pupils[37].surname, "MB");
  EXPECT_EQ(f.pupils[38].surname, "MC");
  // Adding also rewrites the class name: the file said CE2 and now carries the class of the last
  // export.
  EXPECT_EQ(f.class_name, "CM1");
}

TEST(Export, AFullFileIsSaidBeforeAnyChoice) {
  Room room(numbered("M", 3));
  const std::string full = write_export_file("", "CE2", 39, 0, numbered("OLD", 39));
  room.put_export(full);
  room.open(1).key(keys::kEnter).key(keys::kEnter);
  EXPECT_EQ(room.run(), (Started{"eleve_lv", "eleve_lv"}));
  EXPECT_TRUE(room.showed("Maximum : 39 élèves dans le fichier d'exportation."));
  // The limit is checked before the list opens, so nobody is asked to choose a pupil who could not
  // be written.
  EXPECT_FALSE(room.showed("Choix de l"));
  EXPECT_FALSE(room.showed("Exportation terminée."));
  EXPECT_EQ(room.export_bytes(), full);
}

TEST(Export, ANewFileOverTenPupilsKeepsTheirLaterRecords) {
  Room room(numbered("M", 3));
  const std::string old = write_export_file("", "CE2", 10, 0, numbered("OLD", 10));
  room.put_export(old);
  room.open(1).ext(keys::kDown).key(keys::kEnter);  // "Créer un nouveau fichier"
  room.sb.key(keys::kEnter).key('N').key('O').ext(keys::kDown).key(keys::kEnter).key('N').key('N');
  room.run();
  const std::string now = room.export_bytes();
  EXPECT_EQ(now.substr(2 * kRec, 2), "2 ");
  EXPECT_EQ(surnames(read_export_file(now).pupils), (std::vector<std::string>{"MB", "MC"}));
  // The two new pupils end with record 5; what follows is still the old file, byte for byte,
  // although K now says 2.
  EXPECT_EQ(now.substr(5 * kRec), old.substr(5 * kRec));
}

// The stick fails while the file is written: the error screen, the stick's
// file and the roster as they were, the pupil chosen for removal still there.
TEST(Export, AFailedWritingLosesNobody) {
  const struct {
    const char* what;
    files::System calls;
    const char* message;
  } cases[] = {
      {"full", test::full_drive_calls(100), "Disque plein"},
      {"read-only", test::read_only_drive_calls(), "Disquette protégée"},
  };
  for (const auto& c : cases) {
    Room room({pupil("MARTIN", "Léa"_cp, 5), pupil("DURAND", "Paul", 3)});
    const std::string old = write_export_file("", "CE2", 1, 0, numbered("OLD", 1));
    room.put_export(old);
    room.mounted.reset();
    files::ScopedSystem seam(room.desk.pf.sys, test::on_drive(room.floppy, c.calls));
    room.open(1).ext(keys::kDown).key(keys::kEnter);
    room.sb.ext(keys::kDown).key(keys::kEnter).key('O').key('N');
    room.run();
    EXPECT_TRUE(room.showed(c.message)) << c.what << "\n" << room.screen();
    EXPECT_EQ(room.export_bytes(), old) << c.what;
    EXPECT_EQ(room.roster().count, 2) << c.what;
    std::vector<std::string> on_stick;
    for (const auto& e : fs::directory_iterator(room.floppy))
      on_stick.push_back(e.path().filename().string());
    EXPECT_EQ(on_stick, (std::vector<std::string>{kExportFileName})) << c.what;
  }
}

// Another computer renames the pupil while the file is written: nobody else
// is removed in that record, and the teacher is told.
TEST(Export, RemovalIsByNameUnderTheLock) {
  Room room({pupil("MARTIN", "Léa"_cp, 5), pupil("DURAND", "Paul", 3)});
  room.mounted.reset();
  files::System calls = test::mounted_calls();
  const auto real = calls.renameat;
  calls.renameat = [&](int from_dir, const char* from, int to_dir, const char* to) {
    room.set_class({pupil("MARTINEZ", "Léa"_cp, 5), pupil("DURAND", "Paul", 3)});
    return real(from_dir, from, to_dir, to);
  };
  files::ScopedSystem seam(room.desk.pf.sys, test::on_drive(room.floppy, calls));
  room.open(1).ext(keys::kDown).key(keys::kEnter).key('O').key('N');
  room.run();
  EXPECT_TRUE(room.showed("MARTIN Léa n'est plus dans la classe")) << room.screen();
  EXPECT_EQ(surnames(room.roster()), (std::vector<std::string>{"MARTINEZ", "DURAND"}));
  EXPECT_EQ(surnames(room.exported().pupils), (std::vector<std::string>{"MARTIN"}));
}

// --- Import ---

TEST(Import, AddsAPupilWithItsMarksAndAsksForAnother) {
  Room room({pupil("DURAND", "Paul", 3)});
  room.put_export(
      write_export_file("", "CE2", 2, 0, {pupil("ZOLA", "Emile", 9), pupil("ABEL", "Rose", 4)}));
  room.open(2).key(keys::kEnter).key('O').ext(keys::kDown).key(keys::kEnter).key('N');
  // The file holds ZOLA before ABEL but the list is alphabetical, so the first Enter takes ABEL.
  // An imported pupil stays in the list, hence the move down to reach ZOLA.
  EXPECT_EQ(room.run(), (Started{"eleve_lv", "eleve_lv"}));
  // The title gives the class recorded in the file, not CM1, the class that receives the pupils.
  EXPECT_TRUE(room.showed("CHOIX DE L'ELEVE A IMPORTER - CLASSE CE2 (LIVRALO)"));
  EXPECT_TRUE(room.showed("Ecriture de ABEL Rose"));
  EXPECT_TRUE(room.showed("Importer un autre élève"));
  const Roster r = room.roster();
  // New pupils go after the existing ones in the order they were imported. The count is asserted
  // first because the next lines index by it.
  ASSERT_EQ(r.count, 3);
  EXPECT_EQ(r.records[1], pupil("ABEL", "Rose", 4));
  EXPECT_EQ(r.records[2], pupil("ZOLA", "Emile", 9));
}

TEST(Import, APupilAlreadyInTheClassIsReplacedOnlyOnYes) {
  for (const char answer : {'N', 'O'}) {
    Room room({pupil("DURAND", "Paul", 3), pupil("ABEL", "Rose", 1)});
    // Differs from the pupil in the class by its counter and two marks, so the final comparison
    // tells which record was kept.
    PupilRecord newer = pupil("ABEL", "Rose", 12);
    newer.marks[2] = '1';
    newer.marks[3] = '0';
    room.put_export(write_export_file("", "CE2", 1, 0, {newer}));
    room.open(2).key(keys::kEnter).key(static_cast<uint16_t>(answer)).key(keys::kEscape);
    room.run();
    EXPECT_TRUE(room.showed("ABEL Rose est déjà inscrit dans la classe CE2")) << answer;
    EXPECT_TRUE(room.showed("On le remplace par le nouveau  [O]ui ou [N]on ?")) << answer;
    EXPECT_FALSE(room.showed("Importer un autre élève")) << answer;
    const Roster r = room.roster();
    // Replacing overwrites the record where it stands: with either answer the class keeps two
    // pupils and ABEL stays second.
    EXPECT_EQ(r.count, 2) << answer;
    EXPECT_EQ(r.records[1], answer == 'O' ? newer : pupil("ABEL", "Rose", 1)) << answer;
  }
}

TEST(Import, AClassOfThirtyNineIsRefusedBeforeTheList) {
  Room room(numbered("M", 39));
  const std::vector<PupilRecord> in_class = numbered("M", 39);
  // The pupil in the file is already in the class, so even an import that could have been a
  // replacement is refused when the class is full.
  room.put_export(write_export_file("", "CE2", 1, 0, {in_class[0]}));
  room.open(2).key(keys::kEnter);
  room.run();
  EXPECT_TRUE(room.showed("Importation impossible - Classe limitée à 39 élèves."));
  // No list between the title and the refusal.
  const int title = room.sb.first("CHOIX DE L'ELEVE A IMPORTER - CLASSE CE2 (LIVRALO)");
  const int refusal = room.sb.first("Importation impossible");
  // A title that was not found gives a negative index, which the cast in the loop would turn into
  // a huge one. The search starts at the title because the program's own name list, shown earlier,
  // does contain MB.
  ASSERT_GE(title, 0);
  for (int i = title; i <= refusal; ++i)
    EXPECT_EQ(room.sb.screens[static_cast<std::size_t>(i)].find("MB"), std::string::npos);
  EXPECT_EQ(room.roster().records[0], in_class[0]);
}

TEST(Import, NothingToImportFromTheStick) {
  // The signature stays intact and K becomes 45, above the limit of 39, so the file is reported as
  // damaged and not as missing.
  const std::string damaged = [] {
    std::string b = write_export_file("", "CE2", 1, 0, numbered("P", 1));
    b.replace(2 * kRec, 2, "45");
    return b;
  }();
  const struct {
    const char* what;
    // No value means that nothing is put on the stick, which is not the same as an empty file.
    std::optional<std::string> file;
    const char* message;
  } cases[] = {
      {"no file", std::nullopt,
       "Il n'y a pas de fichier contenant des noms en LIVRALO sur la disquette."},
      {"no pupil in it", write_export_file("", "CE2", 0, 0, {}),
       "Vous devez exporter à partir d'un autre ordinateur avant d'importer."},
      {"damaged", damaged, "Le fichier livralo.exp de la disquette est abîmé."},
  };
  for (const auto& c : cases) {
    Room room({pupil("DURAND", "Paul", 3)});
    if (c.file) room.put_export(*c.file);
    room.open(2).key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"eleve_lv", "eleve_lv"})) << c.what;
    EXPECT_TRUE(room.showed(c.message)) << c.what << "\n" << room.screen();
    EXPECT_EQ(room.roster().count, 1) << c.what;
    EXPECT_EQ(fs::exists(room.exp), c.file.has_value()) << c.what;  // the probe creates nothing
  }
}

// A file far larger than any export file is damage, not a system error; on
// export it is replaced, as any file that is no export file is.
TEST(Import, AnOversizedFileIsDamaged) {
  const std::string huge =
      write_export_file("", "CE2", 1, 0, numbered("P", 1)) + std::string(kExportReadLimit, ' ');
  {
    Room room({pupil("DURAND", "Paul", 3)});
    room.put_export(huge);
    room.open(2).key(keys::kEnter);
    EXPECT_EQ(room.run(), (Started{"eleve_lv", "eleve_lv"}));
    EXPECT_TRUE(room.showed("Le fichier livralo.exp de la disquette est abîmé.")) << room.screen();
    EXPECT_TRUE(room.showed("Aucun élève n'a été importé."));
    EXPECT_FALSE(room.showed("Erreur système"));
    EXPECT_EQ(room.roster().count, 1);
  }
  {
    Room room({pupil("DURAND", "Paul", 3)});
    room.put_export(huge);
    room.open(1).key(keys::kEnter).key('N').key('N').key(keys::kEnter);
    room.run();
    EXPECT_FALSE(room.showed("Erreur système")) << room.screen();
    EXPECT_FALSE(room.showed("Il existe déjà un fichier"));
    EXPECT_TRUE(room.showed("Exportation terminée.")) << room.screen();
    EXPECT_EQ(surnames(room.exported().pupils), (std::vector<std::string>{"DURAND"}));
  }
}

// A mark that no activity gives never reaches the class.
TEST(Import, AFileWithAMarkOutOfRangeImportsNobody) {
  Room room({pupil("DURAND", "Paul", 3)});
  std::string bytes = write_export_file("", "CE2", 1, 0, {pupil("ABEL", "Rose", 4)});
  bytes.replace(3 * kRec + 33 + 4, 2, "31");  // Séparer on text 1
  room.put_export(bytes);
  room.open(2).key(keys::kEnter).key(keys::kEnter).key('N');
  room.run();
  EXPECT_TRUE(room.showed("Le fichier livralo.exp de la disquette est abîmé.")) << room.screen();
  EXPECT_TRUE(room.showed("Aucun élève n'a été importé."));
  EXPECT_EQ(surnames(room.roster()), (std::vector<std::string>{"DURAND"}));
}

TEST(Import, AWriteProtectedStickStillImports) {
  Room room({pupil("DURAND", "Paul", 3)});
  room.put_export(write_export_file("", "CE2", 1, 0, {pupil("ABEL", "Rose", 4)}));
  room.mounted.reset();
  files::ScopedSystem seam(room.desk.pf.sys,
                           test::on_drive(room.floppy, test::read_only_drive_calls()));
  room.open(2).key(keys::kEnter).key('N');
  room.run();
  EXPECT_EQ(room.roster().count, 2) << room.screen();
}

TEST(Import, AMissingStickIsDiskNotReady) {
  Room room({pupil("DURAND", "Paul", 3)});
  // No drive calls replace the mount here: the floppy folder exists but has nothing mounted on it,
  // and the drive check takes that for an absent disk.
  room.mounted.reset();
  room.open(2).key(keys::kEscape);
  room.run();
  EXPECT_TRUE(room.showed("Disque non prêt")) << room.screen();
}

}  // namespace
}  // namespace lv

// Changes to a class's texts under its lock: marks moved with the texts on a
// deletion, a deletion interrupted between its two replacements completed, and
// changes made meanwhile on another computer never undone.
#include "common/text_library.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/mounts.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

constexpr std::size_t kMarksAt = 33;  // the marks field's offset in a record

const std::vector<ClassText> kThree = {
    {"Un", {"Premier texte."}}, {"Deux", {"Second texte.", "Suite."}}, {"Trois", {"Dernier."}}};

// A class CM1 of three texts and two pupils, each with marks on every text:
// block t of pupil i holds a recognisable pattern and the read marker on text 2.
struct Room {
  test::Rig rig;
  Room() {
    rig.write("classes/CM1.TXT", format_class_texts(kThree));
    Roster r;
    r.count = 2;
    r.records[0] = {"MARTIN", "Léa"_cp, 12, std::string(400, ' ')};
    r.records[1] = {"DURAND", "Théo"_cp, 7, std::string(400, ' ')};
    for (int i = 0; i < 2; ++i)
      for (int t = 1; t <= 3; ++t) {
        for (int k = 1; k <= 11; ++k)
          set_mark(r.records[std::size_t(i)], t, k, (t * 3 + k + i) % 11);
        if (t == 2) set_mark(r.records[std::size_t(i)], t, 0, 0);
      }
    rig.write("classes/CM1.LVE", encode_roster(r));
  }
  std::string roster() const { return rig.read("classes/CM1.LVE"); }
  std::string texts() const { return rig.read("classes/CM1.TXT"); }
  bool journal_left() const {
    return std::filesystem::exists(rig.dir.path / "classes/CM1.LVE.jnl");
  }
};

// Block t (1..10) of record r (1..39), as the file holds it.
std::string block(const std::string& roster, int r, int t) {
  return roster.substr(
      std::size_t(kRecordSize * (r - 1)) + kMarksAt + std::size_t(kBlockSize * (t - 1)),
      kBlockSize);
}

TEST(TextLibrary, DeletingText2Of3MovesTheMarksOfText3AndDropsThoseOfText2) {
  Room room;
  const std::string before = room.roster();
  EXPECT_EQ(delete_class_text(room.rig.pf, "CM1", 2, kThree[1]), TextSave::saved);
  EXPECT_EQ(room.texts(), format_class_texts({kThree[0], kThree[2]}));
  const std::string after = room.roster();
  ASSERT_EQ(after.size(), std::size_t(kRosterSize));
  for (int r = 1; r <= 2; ++r) {
    EXPECT_EQ(block(after, r, 1), block(before, r, 1)) << r;
    EXPECT_EQ(block(after, r, 2), block(before, r, 3)) << r;  // text 3 is now text 2
    EXPECT_EQ(block(after, r, 3), std::string(kBlockSize, ' ')) << r;
    EXPECT_NE(block(before, r, 2), block(before, r, 3)) << "the fixture tells them apart";
    // Names and counters untouched.
    EXPECT_EQ(after.substr(std::size_t(kRecordSize * (r - 1)), kMarksAt),
              before.substr(std::size_t(kRecordSize * (r - 1)), kMarksAt));
  }
  EXPECT_EQ(after.substr(2 * kRecordSize), before.substr(2 * kRecordSize));
  EXPECT_FALSE(room.journal_left());
}

TEST(TextLibrary, AChangeMadeMeanwhileIsNeverUndone) {
  Room room;
  Platform& pf = room.rig.pf;
  // Another computer edited text 2: neither the edit nor the deletion of the
  // text as it was goes through.
  const ClassText other{"Deux bis", {"Autre."}};
  ASSERT_EQ(replace_class_text(pf, "CM1", 2, kThree[1], other), TextSave::saved);
  const std::string roster = room.roster(), texts = room.texts();
  EXPECT_EQ(replace_class_text(pf, "CM1", 2, kThree[1], {"X", {"Y"}}), TextSave::changed);
  EXPECT_EQ(delete_class_text(pf, "CM1", 2, kThree[1]), TextSave::changed);
  EXPECT_EQ(delete_class_text(pf, "CM1", 4, kThree[1]), TextSave::changed);
  EXPECT_EQ(room.texts(), texts);
  EXPECT_EQ(room.roster(), roster);
  // Adding stops at ten texts.
  for (int n = 4; n <= 10; ++n)
    ASSERT_EQ(add_class_text(pf, "CM1", {"T" + std::to_string(n), {"P."}}), TextSave::saved);
  const std::string ten = room.texts();
  EXPECT_EQ(add_class_text(pf, "CM1", {"T11", {"P."}}), TextSave::full);
  EXPECT_EQ(room.texts(), ten);
  EXPECT_EQ(read_texts_for_editing(pf, "CM1").size(), 10u);
}

// The state a crash between the two replacements leaves: the journal, the new
// roster, the old text file.
void crash_between_the_replacements(Room& room, int deleted) {
  TextMove m;
  m.deleted = deleted;
  m.has_roster = true;
  m.old_roster = room.roster();
  m.new_roster = roster_without_text(m.old_roster, deleted);
  m.old_texts = room.texts();
  std::vector<ClassText> rest = kThree;
  rest.erase(rest.begin() + (deleted - 1));
  m.new_texts = format_class_texts(rest);
  ASSERT_EQ(decode_text_move(encode_text_move(m)), m);
  room.rig.write("classes/CM1.LVE.jnl", encode_text_move(m));
  room.rig.write("classes/CM1.LVE", m.new_roster);
}

TEST(TextLibrary, ACrashBetweenTheTwoReplacementsIsCompletedUnderTheLock) {
  Room expected;
  ASSERT_EQ(delete_class_text(expected.rig.pf, "CM1", 2, kThree[1]), TextSave::saved);

  // Completed by the next mark recorded, before the mark goes in.
  {
    Room room;
    crash_between_the_replacements(room, 2);
    ASSERT_TRUE(record_mark(room.rig.pf, "CM1.LVE", 1, "MARTIN", "Léa"_cp, 1, 1, 10));
    EXPECT_FALSE(room.journal_left());
    EXPECT_EQ(room.texts(), expected.texts());
    std::string roster = expected.roster();
    Roster r = decode_roster(roster);
    r.records[0].counter += 1;
    set_mark(r.records[0], 1, 1, 10);
    EXPECT_EQ(room.roster(), encode_roster(r));
  }
  // Completed by a program opening the class; a second look finds nothing to do.
  {
    Room room;
    crash_between_the_replacements(room, 2);
    finish_text_move(room.rig.pf, "CM1");
    finish_text_move(room.rig.pf, "CM1");
    EXPECT_FALSE(room.journal_left());
    EXPECT_EQ(room.texts(), expected.texts());
    EXPECT_EQ(room.roster(), expected.roster());
  }
  // A crash before the roster was replaced: both files are still old.
  {
    Room room;
    const std::string old_roster = room.roster();
    crash_between_the_replacements(room, 2);
    room.rig.write("classes/CM1.LVE", old_roster);
    finish_text_move(room.rig.pf, "CM1");
    EXPECT_EQ(room.texts(), expected.texts());
    EXPECT_EQ(room.roster(), expected.roster());
  }
  // The class replaced whole since (copied from a disk): the move no longer applies.
  {
    Room room;
    crash_between_the_replacements(room, 2);
    const std::string copied = encode_roster(Roster{});
    room.rig.write("classes/CM1.LVE", copied);
    finish_text_move(room.rig.pf, "CM1");
    EXPECT_FALSE(room.journal_left());
    EXPECT_EQ(room.roster(), copied);
    EXPECT_EQ(room.texts(), format_class_texts(kThree));
  }
}

// A class's two files replaced as a pair and cut short after the roster (the
// text file's replacement fails): the next change under the class's lock puts
// the new texts beside the new roster first, and its own change goes on top.
TEST(TextLibrary, APairCutShortAfterTheRosterIsCompletedByTheNextLockHolder) {
  Room room;
  Roster fresh;
  fresh.count = 1;
  fresh.records[0] = {"NOUVEAU", "Eva", 1, std::string(400, ' ')};
  const std::string new_texts = format_class_texts({{"Seul", {"Un texte."}}});
  const auto roster = room.rig.dir.path / "classes/CM1.LVE";
  {
    files::FaultPlan plan(room.rig.pf.sys);
    plan.fail(files::Op::write, 3, ENOSPC);  // journal, roster, then the texts
    files::Lock lock(roster, 5.0, room.rig.pf.sys);
    EXPECT_EQ(test::run_error_code([&] {
                replace_class_pair_locked(roster, room.rig.dir.path / "classes/CM1.TXT",
                                          encode_roster(fresh), new_texts, room.rig.pf.sys);
              }),
              err::kDiskFull);
  }
  EXPECT_TRUE(room.journal_left());
  EXPECT_EQ(room.texts(), format_class_texts(kThree));
  EXPECT_TRUE(record_mark(room.rig.pf, "CM1.LVE", 1, "NOUVEAU", "Eva", 1, 2, 9));
  EXPECT_FALSE(room.journal_left());
  EXPECT_EQ(room.texts(), new_texts);
  EXPECT_EQ(read_roster(room.rig.pf, "CM1.LVE").records[0].counter, 2);
}

TEST(TextLibrary, DamagedJournalsAreRefusedByTheDecoder) {
  TextMove m{2, true, "ab", "cd", "ef", "g"};
  const std::string good = encode_text_move(m);
  EXPECT_EQ(decode_text_move(good), m);
  for (const std::string& bad :
       {std::string(), good.substr(0, good.size() - 1), good + "x",
        std::string("LIVRALO-DELETE 2 3 0 0 0 0\n"), "OTHER" + good.substr(14),
        // Lengths whose sum wraps round to the four bytes that follow.
        std::string("LIVRALO-DELETE 1 0 9223372036854775807 9223372036854775807 2 4\nABCD"),
        std::string("LIVRALO-DELETE 1 1 18446744073709551615 1 2 2\nABCD"),
        std::string("LIVRALO-DELETE 1 1 1 1 1 99999999999999999999\nABCD")})
    EXPECT_FALSE(decode_text_move(bad).has_value()) << bad;
}

// A journal that cannot be read is moved aside as NAME.LVE.jnl.BAD: nothing is
// replaced, and the class goes on (marks record, texts change).
TEST(TextLibrary, ADamagedJournalIsMovedAsideAndTheClassGoesOn) {
  for (const std::string& damaged :
       {std::string("LIVRALO-DELETE 1 0 9223372036854775807 9223372036854775807 2 4\nABCD"),
        std::string("LIVRALO-DELETE 2 1 3\n"), std::string("\x00\xff garbage", 10)}) {
    Room room;
    const std::string roster = room.roster(), texts = room.texts();
    room.rig.write("classes/CM1.LVE.jnl", damaged);
    finish_text_move(room.rig.pf, "CM1");
    EXPECT_FALSE(room.journal_left());
    EXPECT_EQ(room.rig.read("classes/CM1.LVE.jnl.BAD"), damaged);
    EXPECT_EQ(room.roster(), roster);
    EXPECT_EQ(room.texts(), texts);

    room.rig.write("classes/CM1.LVE.jnl", damaged);
    ASSERT_TRUE(record_mark(room.rig.pf, "CM1.LVE", 1, "MARTIN", "Léa"_cp, 1, 1, 10));
    EXPECT_FALSE(room.journal_left());
    EXPECT_EQ(add_class_text(room.rig.pf, "CM1", {"Quatre", {"Encore."}}), TextSave::saved);
  }
}

// A deletion that fails before any file of the class is replaced did not
// happen: its journal goes, the class stays as it was, the error is the
// teacher's to see, and marks record at once.
TEST(TextLibrary, ADeletionFailingBeforeItsFirstReplacementLeavesTheClassAsItWas) {
  // The calls of one deletion: the journal, then the roster, then the texts,
  // each written, flushed, closed, renamed; the directory flushed after each.
  const struct {
    const char* what;
    files::Op op;
    int nth;
    int errnum;
    int code;
  } cases[] = {
      {"the journal's write", files::Op::write, 1, ENOSPC, err::kDiskFull},
      {"the roster's write", files::Op::write, 2, ENOSPC, err::kDiskFull},
      {"the roster's flush", files::Op::fsync, 3, EIO, err::kDeviceIo},
      {"the roster's rename", files::Op::rename, 2, EROFS, err::kAccessRefused},
  };
  for (const auto& c : cases) {
    Room room;
    const std::string roster = room.roster(), texts = room.texts();
    int code = 0;
    {
      files::FaultPlan plan(room.rig.pf.sys);
      plan.fail(c.op, c.nth, c.errnum);
      code = test::run_error_code([&] { delete_class_text(room.rig.pf, "CM1", 2, kThree[1]); });
    }
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_FALSE(room.journal_left()) << c.what;
    EXPECT_EQ(room.roster(), roster) << c.what;
    EXPECT_EQ(room.texts(), texts) << c.what;
    EXPECT_TRUE(record_mark(room.rig.pf, "CM1.LVE", 1, "MARTIN", "Léa"_cp, 3, 1, 10)) << c.what;
    EXPECT_EQ(mark_cell(decode_roster(room.roster()).records[0], 3, 1), "10") << c.what;
  }
}

// One that fails once the roster is replaced is begun: the text editor hears
// so, and the next holder of the lock completes it before its own change.
TEST(TextLibrary, ADeletionFailingAfterTheRosterIsReplacedIsCompletedByTheNextHolder) {
  Room expected;
  ASSERT_EQ(delete_class_text(expected.rig.pf, "CM1", 2, kThree[1]), TextSave::saved);
  for (const files::Op op : {files::Op::write, files::Op::rename}) {
    Room room;
    {
      files::FaultPlan plan(room.rig.pf.sys);
      plan.fail(op, 3, ENOSPC);  // the texts' write or rename
      EXPECT_EQ(delete_class_text(room.rig.pf, "CM1", 2, kThree[1]), TextSave::begun);
    }
    EXPECT_TRUE(room.journal_left());
    EXPECT_EQ(room.roster(), expected.roster());
    EXPECT_EQ(room.texts(), format_class_texts(kThree));
    // The next mark, on text 2 of the class as it now is (the old text 3).
    ASSERT_TRUE(record_mark(room.rig.pf, "CM1.LVE", 1, "MARTIN", "Léa"_cp, 2, 1, 10));
    EXPECT_FALSE(room.journal_left());
    EXPECT_EQ(room.texts(), expected.texts());
    Roster r = decode_roster(expected.roster());
    r.records[0].counter += 1;
    set_mark(r.records[0], 2, 1, 10);
    EXPECT_EQ(room.roster(), encode_roster(r));
  }
}

// The directory's flush failing after a rename: the change is made, and the
// run is told that the disk did not confirm it.
TEST(TextLibrary, AFlushFailingAfterARenameDoesNotUndoTheDeletion) {
  Room expected;
  ASSERT_EQ(delete_class_text(expected.rig.pf, "CM1", 2, kThree[1]), TextSave::saved);
  for (int nth : {2, 4, 6}) {  // after the journal's, the roster's, the texts' rename
    Room room;
    {
      files::FaultPlan plan(room.rig.pf.sys);
      plan.fail(files::Op::fsync, nth, EIO);
      EXPECT_EQ(delete_class_text(room.rig.pf, "CM1", 2, kThree[1]), TextSave::saved) << nth;
    }
    EXPECT_FALSE(room.journal_left()) << nth;
    EXPECT_EQ(room.roster(), expected.roster()) << nth;
    EXPECT_EQ(room.texts(), expected.texts()) << nth;
    EXPECT_TRUE(room.rig.pf.write_unconfirmed) << nth;
  }
}

// The same on a real small disk: two texts and three pupils with 40 KiB free,
// room for the journal but not for the new roster beside it.
TEST(TextLibrary, OnANearlyFullDiskAFailedDeletionLeavesMarksRecording) {
  test::Rig rig;
  const std::filesystem::path classes = rig.dir.path / "classes";
  const int status = test::in_own_mount_namespace([&] {
    if (::mount("tmpfs", classes.c_str(), "tmpfs", 0, "size=64k") != 0) return test::kNoMounts;
    const std::vector<ClassText> two = {kThree[0], kThree[1]};
    Roster r;
    r.count = 3;
    r.records[0] = {"MARTIN", "Léa"_cp, 0, std::string(400, ' ')};
    r.records[1] = {"DURAND", "Théo"_cp, 0, std::string(400, ' ')};
    r.records[2] = {"PETIT", "Zoé"_cp, 0, std::string(400, ' ')};
    rig.write("classes/CM1.TXT", format_class_texts(two));
    rig.write("classes/CM1.LVE", encode_roster(r));
    const std::string roster = rig.read("classes/CM1.LVE"), texts = rig.read("classes/CM1.TXT");
    const int code = test::run_error_code([&] { delete_class_text(rig.pf, "CM1", 2, kThree[1]); });
    if (code != err::kDiskFull) return 10;
    if (std::filesystem::exists(classes / "CM1.LVE.jnl")) return 11;
    if (rig.read("classes/CM1.LVE") != roster || rig.read("classes/CM1.TXT") != texts) return 12;
    for (int k = 1; k <= 3; ++k)
      if (!record_mark(rig.pf, "CM1.LVE", k, r.records[std::size_t(k - 1)].surname,
                       r.records[std::size_t(k - 1)].first_name, 2, 1, 10))
        return 13;
    return 0;
  });
  if (status == test::kNoMounts) GTEST_SKIP() << "no mounts here";
  EXPECT_EQ(status, 0);
}

// Temporaries that killed writers left beside a class's files (the roster, the
// journal, the texts) are swept by the next holder of the class's lock, in one
// look at the folder; another class's, which its own lock covers, stay.
TEST(TextLibrary, TheNextHolderOfTheLockSweepsTheClassTemporaries) {
  Room room;
  const std::filesystem::path classes = room.rig.dir.path / "classes";
  const std::vector<std::string> ours = {".CM1.LVE.new-999-0", ".CM1.LVE.jnl.new-999-0",
                                         ".CM1.LVE.jnl.new-998-3", ".CM1.TXT.new-999-1"};
  const std::vector<std::string> theirs = {".CM2.LVE.new-999-0", ".CM2.LVE.jnl.new-999-0"};
  for (const auto& change : std::vector<std::function<void()>>{
           [&] {
             ASSERT_TRUE(record_mark(room.rig.pf, "CM1.LVE", 1, "MARTIN", "Léa"_cp, 1, 1, 9));
           },
           [&] {
             add_class_text(room.rig.pf, "CM1", {"Quatre", {"Encore."}});
           },
       }) {
    for (const auto& name : ours) room.rig.write("classes/" + name, std::string(36000, 'x'));
    for (const auto& name : theirs) room.rig.write("classes/" + name, "x");
    change();
    for (const auto& name : ours) EXPECT_FALSE(std::filesystem::exists(classes / name)) << name;
    for (const auto& name : theirs) EXPECT_TRUE(std::filesystem::exists(classes / name)) << name;
  }
}

}  // namespace
}  // namespace lv

// Changes to a class's texts under its lock: marks moved with the texts on a
// deletion, a deletion interrupted between its two replacements completed, and
// changes made meanwhile on another computer never undone.
#include "common/text_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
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
        std::string("LIVRALO-DELETE 2 3 0 0 0 0\n"), "OTHER" + good.substr(14)})
    EXPECT_FALSE(decode_text_move(bad).has_value()) << bad;
}

}  // namespace
}  // namespace lv

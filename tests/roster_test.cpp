/*
 * Pins down the byte layout of class rosters and the way the roster functions behave on them. The
 * record, file and upgrade tests work on strings in memory: they build bytes with encode_roster or
 * the local old_roster, alter chosen offsets, then check the decoded values or the state. The
 * operation tests go through a test::Rig, writing a file under classes/, calling functions on
 * rig.pf and comparing the file's bytes afterwards. Refusals appear in two ways: as a return
 * value, or as an error code caught by run_error_code. Offsets are written as record index times
 * record size, 433 bytes for the current layout and 232 for the previous one.
 */
#include "common/roster.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::run_error_code;

// Builds the space padding that stands for unused bytes. blanks(400) is a mark area with nothing
// in it: ten texts of 40 bytes each.
std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

// A previous-layout file: 232-byte records, 2-byte counters, 20-byte blocks.
struct OldPupil {
  // Names are given unpadded; old_roster pads or cuts each to its 15-byte field.
  std::string surname, first_name;
  int counter;
  // Ten 20-byte blocks, one per text, each with ten two-digit cells. Activity a of text t starts
  // at (t-1)*20 + (a-1)*2, so text 3, activity 10 is at 58. A shorter string is filled out with
  // spaces.
  std::string marks200;
};
// Writes the pupils from record 0 on and leaves the other records blank. There must be no more
// than 39 pupils when records is 40 or more, since record index 39 is then overwritten with the
// count. Passing 39 or 41 records gives files of other lengths for the state tests.
std::string old_roster(const std::vector<OldPupil>& pupils, int records = 40) {
  std::string out(std::size_t(232 * records), ' ');
  for (std::size_t i = 0; i < pupils.size(); ++i) {
    std::string rec = pupils[i].surname;
    rec.resize(15, ' ');
    std::string first = pupils[i].first_name;
    first.resize(15, ' ');
    rec += first;
    // The counter is stored low byte first in 16 bits. 5000 is 0x1388 and becomes 0x88 0x13; -3
    // becomes 0xFD 0xFF, which lets a test store a negative counter.
    rec += char(pupils[i].counter & 0xff);
    rec += char((pupils[i].counter >> 8) & 0xff);
    std::string marks = pupils[i].marks200;
    marks.resize(200, ' ');
    rec += marks;
    out.replace(i * 232, 232, rec);
  }
  // The count sits in record index 39, so a 39-record file has no place for it. Both bytes must be
  // set even for zero pupils: two spaces left there would read as 0x2020, or 8224, far above the
  // limit of 39.
  if (records >= 40) {
    out[39 * 232] = char(pupils.size());
    out[39 * 232 + 1] = 0;
  }
  return out;
}

TEST(RosterRecord, EncodesTheFieldsByteForByte) {
  PupilRecord p{"DUPONT", "Marie", 12, blanks(400)};
  set_mark(p, 1, 1, 7);
  const std::string rec = encode_record(p);
  // 15 bytes of surname, 15 of first name, 3 of counter and 400 of marks make 433.
  ASSERT_EQ(rec.size(), 433u);
  EXPECT_EQ(rec.substr(0, 15), "DUPONT         ");
  EXPECT_EQ(rec.substr(15, 15), "Marie          ");
  EXPECT_EQ(rec.substr(30, 3), "12 ");
  // The mark area starts at 33, so text 1, activity 1 takes bytes 33 and 34. Marks are zero-padded
  // on the left, while the counter is padded with spaces on the right.
  EXPECT_EQ(rec.substr(33, 2), "07");
  EXPECT_EQ(decode_record(rec), p);
  // A 15-character name fills its field; a 16th character is cut.
  const std::string full = encode_record({"ABCDEFGHIJKLMNO", "Abcdefghijklmnop", 0, blanks(400)});
  EXPECT_EQ(full.substr(0, 30), "ABCDEFGHIJKLMNOAbcdefghijklmno");
  EXPECT_EQ(full.substr(30, 3), "0  ");
}

// The counter field is read leniently: spaces around the number are skipped, reading stops at the
// first character that does not fit, so "4x2" gives 4, and text without a number gives 0. Halves
// go to the even neighbour, so both 1.5 and 2.5 give 2. A negative number gives 0.
TEST(RosterRecord, CounterReadsWithVal) {
  struct Case {
    const char* field;
    int counter;
  };
  const Case cases[] = {{"0  ", 0}, {"999", 999}, {"12 ", 12}, {" 7 ", 7}, {"abc", 0}, {"1.5", 2},
                        {"2.5", 2}, {"4x2", 4},   {"   ", 0},  {"-5 ", 0}, {"+3 ", 3}};
  for (const Case& c : cases) {
    // 30 bytes of blank names, the 3-byte field and 400 bytes of marks give a full 433-byte
    // record, so only the counter varies.
    const std::string rec = blanks(30) + c.field + blanks(400);
    EXPECT_EQ(decode_record(rec).counter, c.counter) << c.field;
  }
}

// A cell's offset is (text-1)*40 + (k-1)*2: text 3, cell 6 is 80 + 10 = 90. Cells 1 to 11 fill the
// first 22 bytes of a text's block.
TEST(RosterRecord, MarkCellsAndReadMarker) {
  PupilRecord p;
  struct Case {
    int text, k, mark;
    std::size_t at;
    const char* cell;
  };
  const Case cases[] = {{1, 1, 0, 0, "00"},
                        {1, 11, 10, 20, "10"},
                        {3, 6, 5, 90, "05"},
                        {10, 11, 9, 380, "09"},
                        {10, 1, 3, 360, "03"}};
  for (const Case& c : cases) {
    // The same record is used for the whole table, so marks from earlier cases are still there.
    // The copy is taken anew for each case to show that they survive.
    const std::string before = p.marks;
    ASSERT_TRUE(set_mark(p, c.text, c.k, c.mark));
    EXPECT_EQ(p.marks.substr(c.at, 2), c.cell);
    EXPECT_EQ(mark_cell(p, c.text, c.k), c.cell);
    EXPECT_EQ(mark_value(mark_cell(p, c.text, c.k)), c.mark);
    // Nothing else changes, byte for byte.
    std::string expect = before;
    expect.replace(c.at, 2, c.cell);
    EXPECT_EQ(p.marks, expect) << c.text << "/" << c.k;
  }
  // A blank cell has no value, which keeps "no mark yet" apart from a mark of 0, stored as "00".
  EXPECT_EQ(mark_value(mark_cell(p, 2, 1)), std::nullopt);
  EXPECT_FALSE(text_read(p, 4));
  // Cell number 0 selects the text's read marker, and the mark passed with it is not stored. The
  // marker is an 'O' in the last byte of the 40-byte block, here 3*40 + 39 = 159.
  ASSERT_TRUE(set_mark(p, 4, 0, 0));
  EXPECT_EQ(p.marks[3 * 40 + 39], 'O');
  EXPECT_TRUE(text_read(p, 4));
  // Texts run from 1 to 10, cells from 0 to 11 and marks from 0 to 10. Each case steps just
  // outside one end of one range, and set_mark reports it by returning false.
  for (auto [t, k, m] :
       {std::tuple{0, 1, 1}, {11, 1, 1}, {1, 12, 1}, {1, -1, 1}, {1, 1, 11}, {1, 1, -1}})
    EXPECT_FALSE(set_mark(p, t, k, m)) << t << "/" << k << "/" << m;
  // Reading a text out of range yields two blanks, the same as a cell without a mark, so a caller
  // cannot tell the two apart.
  EXPECT_EQ(mark_cell(p, 11, 1), "  ");
}

TEST(RosterFile, EncodesCountAndVersionRecords) {
  Roster r;
  // The count is encoded as given: record 1 is left blank although the count includes it, and the
  // file still has the current state. is_sound_roster is the stricter check that looks at the
  // names.
  r.count = 2;
  r.records[0] = {"A", "B", 0, blanks(400)};
  const std::string bytes = encode_roster(r);
  ASSERT_EQ(bytes.size(), std::size_t(kRosterSize));
  // Record indexes 0 to 38 hold pupils, 39 the count and 40 the year, each of the last two padded
  // to a full record. A pupil record not in use is blank apart from the "0" of its counter.
  EXPECT_EQ(bytes.substr(39 * 433, 433), "2" + blanks(432));
  EXPECT_EQ(bytes.substr(40 * 433, 433), "1996" + blanks(429));
  EXPECT_EQ(bytes.substr(433, 433), blanks(30) + "0" + blanks(402));
  EXPECT_EQ(roster_state(bytes), RosterState::current);
  const Roster back = decode_roster(bytes);
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(back.records, r.records);
}

TEST(RosterFile, ReadsWhateverTheDosBufferLeftInUnusedBytes) {
  Roster r;
  r.count = 3;
  r.records[2] = {"DURAND", "Luc", 7, blanks(400)};
  std::string bytes = encode_roster(r);
  // The DOS writer left the last record it wrote after the count and the version.
  const std::string leftover = encode_record(r.records[2]).substr(15);
  // The leftover is a record without its first 15 bytes, 433 - 15 = 418, so it fills the rest of
  // the count and version records exactly. Only those first 15 bytes may decide the state; reading
  // further would reject such files.
  bytes.replace(39 * 433 + 15, 418, leftover);
  bytes.replace(40 * 433 + 15, 418, leftover);
  ASSERT_EQ(roster_state(bytes), RosterState::current);
  const Roster back = decode_roster(bytes);
  EXPECT_EQ(back.count, 3);
  EXPECT_EQ(back.records, r.records);
}

TEST(RosterFile, StatesOfFiles) {
  std::string current = encode_roster(Roster{});
  // Overwrites the whole 15-byte count field, so no digit of the earlier count remains behind a
  // shorter one. The copy leaves current unchanged for the other cases.
  const auto with_count = [&](std::string field) {
    field.resize(15, ' ');
    return std::string(current).replace(39 * 433, 15, field);
  };
  std::string count_40 = current;
  count_40.replace(39 * 433, 2, "40");
  std::string version_95 = current;
  version_95.replace(40 * 433, 4, "1995");
  // The old count is a binary byte, so 40 is written as a number, one above the 39 pupils a roster
  // can hold.
  std::string bad_old_count = old_roster({});
  bad_old_count[39 * 232] = 40;
  struct Case {
    const char* what;
    std::string bytes;
    RosterState state;
  };
  // Length separates the layouts first: 41 records of 433 bytes for the current one, 40 or 41
  // records of 232 bytes for the previous one. An empty file counts as the previous layout, which
  // lets an upgrade turn it into an empty roster. The count and year fields then settle whether a
  // file of the right length is damaged.
  const Case cases[] = {
      {"current", current, RosterState::current},
      {"empty", "", RosterState::previous_layout},
      {"old, 40 records", old_roster({{"A", "B", 1, ""}}), RosterState::previous_layout},
      {"old, 41 records", old_roster({}, 41), RosterState::previous_layout},
      {"old, 39 records", old_roster({}, 39), RosterState::damaged},
      {"old, count 40", bad_old_count, RosterState::damaged},
      {"count 40", count_40, RosterState::damaged},
      // A count that is not a plain decimal number is damage, never 0 or a prefix.
      {"count abc", with_count("abc"), RosterState::damaged},
      {"count 2x", with_count("2x"), RosterState::damaged},
      {"count -1", with_count("-1"), RosterState::damaged},
      {"count +2", with_count("+2"), RosterState::damaged},
      {"count 2.5", with_count("2.5"), RosterState::damaged},
      {"count &H2", with_count("&H2"), RosterState::damaged},
      {"count 1 2", with_count("1 2"), RosterState::damaged},
      {"count blank", with_count(""), RosterState::damaged},
      {"count 39", with_count("39"), RosterState::current},
      {"count 002", with_count("002"), RosterState::current},
      {"version 1995", version_95, RosterState::damaged},
      {"truncated", current.substr(0, 17000), RosterState::damaged},
      {"one byte", "x", RosterState::damaged},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(roster_state(c.bytes), c.state) << c.what;
    // decode_roster takes the current layout only. A file in the previous layout is refused with
    // the same error as a damaged one and has to go through upgrade_previous_layout.
    if (c.state != RosterState::current) {
      EXPECT_EQ(run_error_code([&] { decode_roster(c.bytes); }), err::kInputPastEnd) << c.what;
    }
    if (c.state == RosterState::damaged) {
      EXPECT_EQ(run_error_code([&] { upgrade_previous_layout(c.bytes); }), err::kInputPastEnd)
          << c.what;
    }
  }
}

// A roster from a stick replaces a class's only when every field that the
// programs read from it is one they could have written; bytes past the count,
// in the unused ends of records 40 and 41, and in the marks are not looked at.
TEST(RosterFile, SoundRostersFromElsewhere) {
  Roster r;
  r.count = 2;
  // The literal is split after \x82 because a hex escape takes every hex digit that follows, and
  // the "a" would be read as part of it.
  r.records[0] = {"DURAND",
                  "L\x82"
                  "a",
                  7, blanks(400)};
  r.records[1] = {"N\xa5UNEZ", "Ana", 1, blanks(400)};  // Ñ, the last byte names may hold
  const std::string current = encode_roster(r);
  // The part replaces as many bytes as it holds, so the length and all other offsets stay put.
  // Taking bytes by value leaves the base roster intact and allows nested calls.
  const auto with = [](std::string bytes, std::size_t at, const std::string& part) {
    return bytes.replace(at, part.size(), part);
  };
  const std::string old = old_roster({{"MARTIN", "Paul", 3, ""}});
  // This check is stricter than roster_state: an empty file is a previous-layout roster there but
  // is not sound here. Count "3" fails because it takes in the blank third record. Junk passes
  // where no field is read, as in record index 2 with a count of 2.
  const struct {
    const char* what;
    std::string bytes;
    bool sound;
  } cases[] = {
      {"current", current, true},
      {"current, no pupil", encode_roster(Roster{}), true},
      {"old layout", old, true},
      {"old layout, no pupil", old_roster({}), true},
      {"junk after the count and the year",
       with(with(current, 39 * 433 + 20, "\x01"), 40 * 433 + 20, "\x02"), true},
      {"junk in a record past the count", with(current, 2 * 433, "\x01"), true},
      {"empty", "", false},
      {"zero bytes", std::string(232 * 40, '\0'), false},
      {"year 1996 then more", with(current, 40 * 433 + 4, "5"), false},
      {"count past the pupils", with(current, 39 * 433, "3"), false},
      {"blank surname", with(current, 433, blanks(15)), false},
      {"byte 166 in a first name", with(current, 433 + 20, "\xa6"), false},
      {"control byte in a surname", with(current, 1, "\x09"), false},
      {"old layout, blank surname", with(old, 0, blanks(15)), false},
      {"old layout, byte 31 in a first name", with(old, 16, "\x1f"), false},
      {"old layout, count 40", with(old, 39 * 232, "\x28"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_sound_roster(c.bytes), c.sound) << c.what;
}

TEST(RosterUpgrade, KeepsNamesCountersAndMarks) {
  std::vector<OldPupil> pupils;
  // 39 pupils fill every place, the upper limit of the upgrade. Pupil 5 alone gets a three-digit
  // counter, to be found again as text at the end of the test.
  for (int i = 0; i < 39; ++i)
    pupils.push_back({"NOM" + std::to_string(i), "Prenom", i == 5 ? 150 : i, ""});
  std::string marks(200, ' ');
  marks.replace(0, 2, "07");    // text 1, activity 1
  marks.replace(58, 2, "10");   // text 3, activity 10
  marks.replace(180, 2, "00");  // text 10, activity 1
  pupils[5].marks200 = marks;
  const Roster r = upgrade_previous_layout(old_roster(pupils));
  EXPECT_EQ(r.count, 39);
  EXPECT_EQ(r.records[38].surname, "NOM38");  // all 39 records are pupils: no blank record
  const PupilRecord& p = r.records[5];
  EXPECT_EQ(p.surname, "NOM5");
  EXPECT_EQ(p.first_name, "Prenom");
  EXPECT_EQ(p.counter, 150);
  EXPECT_EQ(mark_cell(p, 1, 1), "07");
  EXPECT_EQ(mark_cell(p, 3, 10), "10");
  EXPECT_EQ(mark_cell(p, 10, 1), "00");
  // The previous layout has ten cells per text and no read marker, so after an upgrade cell 11 is
  // blank and no text counts as read, even where marks were carried over.
  for (int t = 1; t <= 10; ++t) {
    EXPECT_EQ(mark_cell(p, t, 11), "  ");
    EXPECT_FALSE(text_read(p, t));
  }
  const std::string bytes = encode_roster(r);
  EXPECT_EQ(roster_state(bytes), RosterState::current);
  EXPECT_EQ(bytes.substr(5 * 433 + 30, 3), "150");
}

TEST(RosterUpgrade, FewPupilsGetBlankRecordsAfterThem) {
  const Roster r = upgrade_previous_layout(old_roster({{"A", "B", -3, ""}, {"C", "D", 5000, ""}}));
  EXPECT_EQ(r.count, 2);
  EXPECT_EQ(r.records[0].counter, 0);    // a negative old counter starts again at 0
  EXPECT_EQ(r.records[1].counter, 999);  // and a counter above 999 stops there
  for (int i = 2; i < kMaxPupils; ++i) EXPECT_EQ(r.records[std::size_t(i)], PupilRecord{}) << i;
  const Roster empty = upgrade_previous_layout("");
  EXPECT_EQ(empty.count, 0);
  // Comparing encoded bytes shows that upgrading nothing yields exactly a fresh roster, with no
  // trace of the conversion.
  EXPECT_EQ(encode_roster(empty), encode_roster(Roster{}));
}

TEST(RosterOperations, AddRenameDelete) {
  test::Rig rig;
  rig.write("classes/CM1.LVE", encode_roster(Roster{}));
  EXPECT_EQ(add_pupil(rig.pf, "CM1.LVE", "DUPONT", "Marie"), AddPupil::added);
  EXPECT_EQ(add_pupil(rig.pf, "CM1.LVE", "MARTIN", "Paul"), AddPupil::added);
  // The name in lower case reaches the same file: the next call finds this pupil under CM1.LVE. A
  // second pupil is refused only when surname and first name are both taken.
  EXPECT_EQ(add_pupil(rig.pf, "cm1.lve", "DURAND", "Luc"), AddPupil::added);
  EXPECT_EQ(add_pupil(rig.pf, "CM1.LVE", "DURAND", "Luc"), AddPupil::names_taken);
  rename_pupil(rig.pf, "CM1.LVE", 2, "MARTINEZ", "Paulo");
  ASSERT_TRUE(record_mark(rig.pf, "CM1.LVE", 3, "DURAND", "Luc", 1, 1, 8));
  // Deleting record 1 moves the later records down one place, marks and counter included, so
  // MARTINEZ becomes 1 and DURAND 2. Record numbers held by a caller are out of date after this.
  delete_pupil(rig.pf, "CM1.LVE", 1);
  Roster r = read_roster(rig.pf, "CM1.LVE");
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.records[0].surname, "MARTINEZ");
  EXPECT_EQ(r.records[1].surname, "DURAND");
  EXPECT_EQ(mark_cell(r.records[1], 1, 1), "08");
  EXPECT_EQ(r.records[2], r.records[1]);  // the record past the end keeps a stale copy
  const auto pupils = load_pupils(r);
  ASSERT_EQ(pupils.size(), 2u);
  // Record numbers count from 1 and the vector from 0, so the second pupil carries record 2. The
  // counter is 1 from the single mark stored before the deletion.
  EXPECT_EQ(pupils[1].record, 2);
  EXPECT_EQ(pupils[1].counter, 1);
  // Deleting the last pupil only lowers the count.
  const std::string before = rig.read("classes/CM1.LVE");
  delete_pupil(rig.pf, "CM1.LVE", 2);
  const std::string after = rig.read("classes/CM1.LVE");
  EXPECT_EQ(after.substr(0, 39 * 433), before.substr(0, 39 * 433));
  EXPECT_EQ(read_roster(rig.pf, "CM1.LVE").count, 1);
  // Record 2 still holds a pupil's bytes, but the count is now 1. The bound is the count, not what
  // the record contains.
  EXPECT_EQ(run_error_code([&] { delete_pupil(rig.pf, "CM1.LVE", 2); }), err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { rename_pupil(rig.pf, "CM1.LVE", 0, "X", "Y"); }),
            err::kInputPastEnd);
}

TEST(RosterOperations, AFortiethPupilIsRefused) {
  test::Rig rig;
  Roster r;
  // The names are blank, yet the class is full: the count alone decides, and a refusal leaves the
  // file as it was.
  r.count = 39;
  rig.write("classes/CM1.LVE", encode_roster(r));
  const std::string before = rig.read("classes/CM1.LVE");
  EXPECT_EQ(add_pupil(rig.pf, "CM1.LVE", "X", "Y"), AddPupil::class_full);
  EXPECT_EQ(rig.read("classes/CM1.LVE"), before);
}

TEST(RosterOperations, RecordMark) {
  test::Rig rig;
  Roster r;
  r.count = 2;
  r.records[0] = {"DUPONT", "Marie", 998, blanks(400)};
  r.records[1] = {"MARTIN", "Paul", 3, blanks(400)};
  set_mark(r.records[0], 2, 4, 6);
  rig.write("classes/CM1.LVE", encode_roster(r));
  const std::string before = rig.read("classes/CM1.LVE");
  // Starting from 998, the first mark brings the counter to 999 and the next two leave it there.
  // Repeating the same mark shows that the counter follows the calls, not the change in the cell.
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 3, 6, 0));
  ASSERT_TRUE(record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 3, 0, 0));
  const std::string after = rig.read("classes/CM1.LVE");
  // Only the counter, cell 6 and the read marker of text 3 changed.
  std::string expect = before;
  // Record 1 starts at byte 0, so its counter is at 30 and its marks at 33. Text 3 begins 80 bytes
  // into them, cell 6 another 10 on, giving 123, and its marker 39 on, giving 152.
  expect.replace(30, 3, "999");
  expect.replace(33 + 80 + 10, 2, "00");
  expect[33 + 80 + 39] = 'O';
  EXPECT_EQ(after, expect);
  // The counter is held at 999 while marks are still stored.
  ASSERT_TRUE(record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 3, 7, 10));
  const PupilRecord p = read_pupil(rig.pf, "CM1.LVE", 1);
  EXPECT_EQ(p.counter, 999);
  EXPECT_EQ(mark_cell(p, 3, 7), "10");
  EXPECT_EQ(mark_cell(p, 2, 4), "06");
}

TEST(RosterOperations, RecordMarkWritesNothingWhenItCannot) {
  test::Rig rig;
  Roster r;
  r.count = 1;
  r.records[0] = {"DUPONT", "Marie", 0, blanks(400)};
  // A filled record beyond the count, as a deletion leaves behind. Its names match the call below,
  // so only the count check can refuse it.
  r.records[1] = {"STALE", "Copy", 0, blanks(400)};
  rig.write("classes/CM1.LVE", encode_roster(r));
  const std::string before = rig.read("classes/CM1.LVE");
  // The names passed must match those in the record, which protects against a record number that
  // has shifted to another pupil. A mismatch returns false, whereas a bad record or text number
  // raises an error.
  EXPECT_FALSE(record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Paul", 1, 1, 5));
  EXPECT_EQ(run_error_code([&] { record_mark(rig.pf, "CM1.LVE", 2, "STALE", "Copy", 1, 1, 5); }),
            err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 11, 1, 5); }),
            err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { read_pupil(rig.pf, "CM1.LVE", 2); }), err::kInputPastEnd);
  EXPECT_EQ(rig.read("classes/CM1.LVE"), before);
  // The exercise program never creates a roster.
  EXPECT_EQ(run_error_code([&] { record_mark(rig.pf, "CE2.LVE", 1, "A", "B", 1, 1, 5); }),
            err::kFileNotFound);
  EXPECT_EQ(run_error_code([&] { read_pupil(rig.pf, "CE2.LVE", 1); }), err::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(rig.dir.path / "classes/CE2.LVE"));
  // A name with a path in it is refused as a bad file name, not looked up and reported as missing.
  EXPECT_EQ(run_error_code([&] { read_pupil(rig.pf, "../CM1.LVE", 1); }), err::kBadFileName);
}

TEST(RosterOperations, DamagedRostersAreNeverWritten) {
  test::Rig rig;
  std::string bytes = encode_roster(Roster{});
  // Count 45 is above 39. Every operation that would rewrite the file must stop at this, since
  // saving would turn a damaged roster into one that looks valid.
  bytes.replace(39 * 433, 2, "45");
  rig.write("classes/CM1.LVE", bytes);
  EXPECT_EQ(check_roster(rig.pf, "CM1.LVE"), RosterState::damaged);
  EXPECT_EQ(run_error_code([&] { add_pupil(rig.pf, "CM1.LVE", "A", "B"); }), err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { upgrade_roster(rig.pf, "CM1.LVE"); }), err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { reset_marks_only(rig.pf, "CM1.LVE"); }), err::kInputPastEnd);
  EXPECT_EQ(rig.read("classes/CM1.LVE"), bytes);
}

TEST(RosterOperations, Resets) {
  test::Rig rig;
  Roster r;
  r.count = 2;
  r.records[0] = {"DUPONT", "Marie", 12, blanks(400)};
  r.records[1] = {"MARTIN", "Paul", 3, blanks(400)};
  r.records[2] = {"STALE", "Copy", 3, blanks(400)};
  set_mark(r.records[1], 5, 5, 5);
  rig.write("classes/CM1.LVE", encode_roster(r));
  // Clears counters and marks of the pupils within the count and keeps their names. The record
  // past the count is left alone, as the comparison with records[2] shows.
  reset_marks_only(rig.pf, "CM1.LVE");
  Roster after = read_roster(rig.pf, "CM1.LVE");
  EXPECT_EQ(after.count, 2);
  EXPECT_EQ(after.records[1], (PupilRecord{"MARTIN", "Paul", 0, blanks(400)}));
  EXPECT_EQ(after.records[2], r.records[2]);
  // Unlike the reset before it, this one also wipes records past the count: the file equals a
  // fresh roster byte for byte.
  reset_names_and_marks(rig.pf, "CM1.LVE");
  EXPECT_EQ(rig.read("classes/CM1.LVE"), encode_roster(Roster{}));
}

TEST(RosterOperations, UpgradeInPlace) {
  test::Rig rig;
  EXPECT_EQ(check_roster(rig.pf, "CM1.LVE"), RosterState::previous_layout);  // no classes dir
  rig.write("classes/CM1.LVE", old_roster({{"DUPONT", "Marie", 150, "05"}}));
  EXPECT_EQ(check_roster(rig.pf, "CM1.LVE"), RosterState::previous_layout);
  // True means that the file was converted, false that it was already current, so a repeated call
  // does no harm to marks.
  EXPECT_TRUE(upgrade_roster(rig.pf, "CM1.LVE"));
  EXPECT_EQ(check_roster(rig.pf, "CM1.LVE"), RosterState::current);
  EXPECT_FALSE(upgrade_roster(rig.pf, "CM1.LVE"));
  const PupilRecord p = read_pupil(rig.pf, "CM1.LVE", 1);
  EXPECT_EQ(p.counter, 150);
  EXPECT_EQ(mark_cell(p, 1, 1), "05");
  // A missing or empty file becomes an empty valid roster.
  EXPECT_TRUE(upgrade_roster(rig.pf, "CE2.LVE"));
  EXPECT_EQ(rig.read("classes/CE2.LVE"), encode_roster(Roster{}));
  rig.write("classes/CE1.LVE", "");
  EXPECT_TRUE(upgrade_roster(rig.pf, "CE1.LVE"));
  EXPECT_EQ(rig.read("classes/CE1.LVE"), encode_roster(Roster{}));
}

// The class folder's flush failing once the new roster has its name: the
// change is made and is no error; the run is told that the disk did not confirm it.
TEST(RosterOperations, AFlushFailingAfterTheRenameIsNotAnError) {
  test::Rig rig;
  Roster r;
  r.count = 1;
  r.records[0].surname = "DUPONT";
  r.records[0].first_name = "Marie";
  rig.write("classes/CM1.LVE", encode_roster(r));
  {
    files::FaultPlan plan(rig.pf.sys);
    // Flushes are counted from 1 within the plan. The second comes after the rename, when the new
    // file is already in place, so record_mark still returns true and write_unconfirmed carries
    // the warning.
    plan.fail(files::Op::fsync, 2, EIO);  // the file's own flush passes, the folder's fails
    EXPECT_TRUE(record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 1, 6, 7));
  }
  EXPECT_EQ(mark_cell(read_pupil(rig.pf, "CM1.LVE", 1), 1, 6), "07");
  EXPECT_TRUE(rig.pf.write_unconfirmed);
  // The file's own flush failing is a failed change, as before.
  rig.pf.write_unconfirmed = false;
  {
    // With the first flush failing, the rename is not reached: the mark stays 07 instead of
    // becoming 09, and write_unconfirmed stays false because nothing was changed. The inner block
    // ends the plan before the file is read again.
    files::FaultPlan plan(rig.pf.sys);
    plan.fail(files::Op::fsync, 1, EIO);
    EXPECT_EQ(test::run_error_code(
                  [&] { record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 1, 6, 9); }),
              err::kDeviceIo);
  }
  EXPECT_EQ(mark_cell(read_pupil(rig.pf, "CM1.LVE", 1), 1, 6), "07");
  EXPECT_FALSE(rig.pf.write_unconfirmed);
}

}  // namespace
}  // namespace lv

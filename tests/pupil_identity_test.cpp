// The pupil's identity travels from the name choice to every mark: another
// computer may delete or import pupils meanwhile, and records then shift.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "exercise/driver.h"
#include "exercise/score_recording.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/programs.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::run_error_code;

constexpr const char* kRoster = "CM1.LVE";

PupilRecord pupil(const char* surname, const char* first) {
  PupilRecord p;
  p.surname = cp850::from_utf8(surname);
  p.first_name = cp850::from_utf8(first);
  return p;
}

// MARTIN Léa, BERNARD Tom, PETIT Julie in records 1 to 3, none with a mark yet,
// a one-paragraph text to copy, and a hand-off file naming no pupil.
void write_class(Platform& pf) {
  Roster r;
  r.count = 3;
  r.records[0] = pupil("MARTIN", "Léa");
  r.records[1] = pupil("BERNARD", "Tom");
  r.records[2] = pupil("PETIT", "Julie");
  std::filesystem::create_directories(pf.data_dir / "classes");
  write_roster(pf, kRoster, r);
  files::write_file_atomic(pf.data_dir / "classes/CM1.TXT",
                           format_class_texts({{"Le chat", {"Le chat dort. "}}}));
  write_handoff(pf, HandOff{0, 1, 1, 0, 0, 2, 1, kRoster});
}

std::string roster_bytes(Platform& pf) {
  return files::read_file(roster_path(pf, kRoster));
}

// A class of three where a record shifts under a pupil: BERNARD Tom chooses his name and a text in
// the pupil program; before the exercise program starts, another computer
// deletes MARTIN Léa, so that Tom now lives in record 1 and PETIT Julie in
// record 2. The greeting and the mark must still be Tom's.
TEST(PupilIdentity, TheMarkFollowsThePupilWhenRecordsShiftBeforeTheExerciseProgram) {
  test::Rig rig;
  write_class(rig.pf);
  ProgramTable programs = suite_programs();
  programs["activ_lv"] = [](Platform& pf) {
    delete_pupil(pf, kRoster, 1);  // another computer, meanwhile
    exercise::activ_lv_main(pf);
  };
  ScriptedBackend& s = rig.sb;
  s.key(13);          // eleve_lv: BERNARD Tom, first in the list
  s.key(13).key(13);  // text 1, "oui"
  s.key(13);          // activ_lv: the advice box
  s.ext(80).key(13);  // "Recopier"
  s.ext(80).key(13);  // its second mode
  for (char c : std::string("Le chat dort.")) s.key(static_cast<uint8_t>(c));
  s.key(13);           // the Enter prompt after the copy
  s.after(3).key(13);  // the prompt after the mark is stored
  // The advice box waits again at the end: "Lire" is still to do.
  test::run_programs(rig.pf, programs, "eleve_lv");
  EXPECT_EQ(s.remaining(), 0u);
  EXPECT_NE(rig.screen().find("Tom, un conseil :"), std::string::npos) << rig.screen();
  const Roster r = read_roster(rig.pf, kRoster);
  ASSERT_EQ(r.count, 2);
  EXPECT_EQ(r.records[0].surname, "BERNARD");
  EXPECT_EQ(mark_cell(r.records[0], 1, 1), "10");
  EXPECT_EQ(r.records[0].counter, 1);
  EXPECT_EQ(r.records[1], pupil("PETIT", "Julie")) << "Julie's record is untouched";
}

// The exercise program at start-up, for each kind of identity file: the pupil
// it greets, or the error screen's "Élève introuvable dans la classe".
TEST(PupilIdentity, StartUpFindsThePupilByTheNamesOrFallsBackToTheRecordNumber) {
  struct Case {
    const char* what;
    int identity_record;  // 0: no identity file
    const char* surname;  // in the identity file
    const char* first;
    const char* greeting;  // empty: the error screen
  };
  const Case cases[] = {
      {"names found in their new record", 2, "BERNARD", "Tom", "Tom, un conseil :"},
      {"names found where they were", 2, "PETIT", "Julie", "Julie, un conseil :"},
      {"names in no record", 2, "DURAND", "Luc", ""},
      // Written by something else than the pupil program: the record number alone.
      {"no identity file", 0, "", "", "Julie, un conseil :"},
      {"identity of another record", 3, "BERNARD", "Tom", "Julie, un conseil :"},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    write_class(rig.pf);
    HandOff h{0, 1, 1, 2, 0, 1, 1, kRoster};
    if (c.identity_record != 0) {
      write_identity(rig.pf, {c.identity_record,
                              name_fields(cp850::from_utf8(c.surname), cp850::from_utf8(c.first))});
    }
    write_handoff(rig.pf, h);
    delete_pupil(rig.pf, kRoster, 1);
    const std::string before = roster_bytes(rig.pf);
    test::run_programs(rig, "activ_lv");
    if (*c.greeting != '\0') {
      EXPECT_NE(rig.screen().find(c.greeting), std::string::npos) << c.what << "\n" << rig.screen();
    } else {
      EXPECT_GT(rig.find_on_row(12, "Élève introuvable dans la classe"), 0) << c.what;
    }
    EXPECT_TRUE(roster_bytes(rig.pf) == before) << c.what;
  }
}

// Before each mark the record is looked for again, under the roster's lock:
// records may shift while the pupil works.
TEST(PupilIdentity, EachMarkGoesToTheRecordHoldingTheNamesOrNowhere) {
  for (const bool still_there : {true, false}) {
    test::ExerciseDesk<test::Row23Recorder> d;
    write_class(d.pf);
    // Tom's run started with him in record 2.
    d.st.roster_name = kRoster;
    d.st.class_name = "CM1";
    d.st.texts = load_class_texts(d.pf, "CM1", ParagraphForm::trimmed);
    d.st.text_number = 1;
    d.st.pupil_number = 2;
    d.st.ui.surname = "BERNARD";
    d.ui.first_name = "Tom";
    d.st.pupil_names = name_fields("BERNARD", "Tom");
    delete_pupil(d.pf, kRoster, still_there ? 1 : 2);
    const std::string before = roster_bytes(d.pf);
    d.st.mark = 8;
    if (still_there) {
      d.sb.after(1.5).key(13);
      record_score(d.st, 6);
      const Roster r = read_roster(d.pf, kRoster);
      EXPECT_EQ(mark_cell(r.records[0], 1, 6), "08");
      EXPECT_EQ(r.records[1], pupil("PETIT", "Julie"));
      // The menu's grade letters are read from the same record.
      load_marks(d.st);
      EXPECT_EQ(d.st.mark_cells[5], "08");
      EXPECT_EQ(d.st.pupil_number, 1);
    } else {
      EXPECT_EQ(run_error_code([&] { record_score(d.st, 6); }), err::kBadRecordNumber);
      EXPECT_EQ(run_error_code([&] { load_marks(d.st); }), err::kBadRecordNumber);
      EXPECT_TRUE(roster_bytes(d.pf) == before);
    }
  }
}

// The identity file holds the names' bytes as they are, commas and quotes included.
TEST(PupilIdentity, TheFileKeepsAnyBytesOfTheNames) {
  test::Rig rig;
  const PupilIdentity id{7, name_fields("D'ARC, \"JO\"", "Zoé"_cp)};
  write_identity(rig.pf, id);
  EXPECT_EQ(read_identity(rig.pf), id);
  EXPECT_EQ(parse_identity(format_identity(id)), id);
  for (const std::string& bad :
       std::vector<std::string>{"", "7\r\n", "x\r\n" + id.names + "\r\n", "7\r\n" + id.names,
                                "7\r\n" + id.names + "!\r\n"})
    EXPECT_FALSE(parse_identity(bad)) << bad;
}

}  // namespace
}  // namespace lv

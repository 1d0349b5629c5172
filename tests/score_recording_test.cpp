// The results screen and the recording of a mark in the pupil's record.
#include "exercise/score_recording.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/error_screen.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv::exercise {
namespace {

using test::Row23Recorder;

// A class of two pupils; the exercise state names the second, DURAND Théo.
struct Desk : test::ExerciseDesk<Row23Recorder> {
  explicit Desk(int counter = 5) {
    std::filesystem::create_directories(dir.path / "classes");
    Roster r;
    r.count = 2;
    r.records[0] = {"MARTIN", "Léa"_cp, 12, std::string(400, ' ')};
    r.records[1] = {"DURAND", "Théo"_cp, counter, std::string(400, ' ')};
    for (int t = 1; t <= 10; ++t) set_mark(r.records[1], t, 1, t - 1);  // Recopier: 0..9
    write_roster(pf, "CM1.LVE", r);
    files::write_file_atomic(
        dir.path / "classes/CM1.TXT",
        format_class_texts(
            {{"Un", {"Un."}}, {"Deux", {"Deux."}}, {"Trois", {"Trois.", "Encore."}}}));
    st.class_name = "CM1";
    st.texts = load_class_texts(pf, "CM1", ParagraphForm::trimmed);
    st.pupil_number = 2;
    st.roster_name = "CM1.LVE";
    st.ui.surname = "DURAND";
    ui.first_name = "Théo"_cp;
    st.text_number = 3;
  }
  std::string roster_bytes() const {
    std::ifstream in(dir.path / "classes/CM1.LVE", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  PupilRecord pupil() { return read_pupil(pf, "CM1.LVE", 2); }
  std::string text_at(int r, int c, int n) const {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(con.char_at(r, c + i));
    return cp850::to_utf8(bytes);
  }
};

constexpr std::size_t kMarksAt = 33;  // the marks field's offset in a record

TEST(ScoreRecording, LireTwiceCountsTwoExercisesAndLeavesTheReadMarker) {
  Desk d;
  d.sb.after(1.5).key(13).after(1.5).key(13);  // after the timed waits
  record_score(d.st, 0);
  record_score(d.st, 0);
  const PupilRecord p = d.pupil();
  EXPECT_EQ(p.counter, 7);
  EXPECT_TRUE(text_read(p, 3));
  EXPECT_FALSE(text_read(p, 2));
  EXPECT_FALSE(d.sb.showed("Enregistrement")) << "Lire records no mark";
  EXPECT_EQ(d.sb.remaining(), 0u);
}

TEST(ScoreRecording, AMarkGoesIntoItsCellAndNowhereElse) {
  const struct {
    int counter, k, mark;
    const char* cell;
    int counter_after;
  } cases[] = {{5, 6, 7, "07", 6},
               {5, 1, 10, "10", 6},
               {5, 11, 0, "00", 6},
               {998, 4, 3, "03", 999},
               {999, 4, 3, "03", 999}};
  for (const auto& c : cases) {
    Desk d(c.counter);
    const std::string before = d.roster_bytes();
    d.st.mark = c.mark;
    d.sb.after(1.5).key(13);
    record_score(d.st, c.k);
    const std::string after = d.roster_bytes();
    EXPECT_EQ(mark_cell(d.pupil(), 3, c.k), c.cell) << c.k;
    EXPECT_EQ(d.pupil().counter, c.counter_after) << c.counter;
    EXPECT_TRUE(d.sb.showed("Enregistrement de la note")) << c.k;
    // Every byte but the counter and the cell is as it was.
    const std::size_t rec = kRecordSize;
    const std::size_t cell = rec + kMarksAt + 2 * kBlockSize + 2 * std::size_t(c.k - 1);
    std::string masked_before = before, masked_after = after;
    for (std::string* s : {&masked_before, &masked_after}) {
      s->replace(rec + 30, 3, "###");
      s->replace(cell, 2, "##");
    }
    EXPECT_EQ(masked_before, masked_after) << c.k;
    EXPECT_EQ(after.size(), std::size_t(kRosterSize));
  }
}

TEST(ScoreRecording, WithoutAPupilNothingIsWrittenOrShown) {
  Desk d;
  d.st.pupil_number = 0;
  const std::string before = d.roster_bytes();
  d.st.mark = 8;
  record_score(d.st, 3);  // no script: it must not wait
  EXPECT_EQ(d.roster_bytes(), before);
  EXPECT_TRUE(d.sb.seen.empty());
}

TEST(ScoreRecording, ARecordThatNoLongerHoldsThePupilIsNotWritten) {
  Desk d;
  delete_pupil(d.pf, "CM1.LVE", 1);  // another computer removed MARTIN Léa
  add_pupil(d.pf, "CM1.LVE", "PETIT", "Zoé"_cp);
  const std::string before = d.roster_bytes();
  d.st.mark = 9;
  EXPECT_THROW(with_error_screen(d.ui, [&] { record_score(d.st, 2); }), ScriptExhausted);
  EXPECT_EQ(d.roster_bytes(), before);
  EXPECT_EQ(d.text_at(12, 25, 32), "Élève introuvable dans la classe");
}

// A class locked past the deadline is no write-protected disk: the pupil is
// told the class is in use and may try again with the mark kept, or give the
// mark up and go back to the menu. Nothing is written without the lock.
TEST(ScoreRecording, AClassInUseOffersToTryAgainWithTheMarkKept) {
  {
    Desk d;
    d.st.mark = 7;
    // Held for 8 s: the first try gives up at 5 s, the second gets the lock.
    const test::LockHolder frozen(d.dir.path / "classes/CM1.LVE", 8, d.pf.sys);
    d.sb.key(13).after(1.5).key(13);
    record_score(d.st, 6);
    EXPECT_EQ(mark_cell(d.pupil(), 3, 6), "07");
    EXPECT_EQ(d.pupil().counter, 6);
    EXPECT_TRUE(d.sb.showed("Enregistrement de la note"));
    EXPECT_EQ(d.sb.remaining(), 0u);
  }
  {
    Desk d;
    const std::string before = d.roster_bytes();
    d.st.mark = 7;
    const test::LockHolder frozen(d.dir.path / "classes/CM1.LVE", 0, d.pf.sys);
    d.sb.key(27);
    record_score(d.st, 6);  // back to the menu: no Enter prompt to wait for
    EXPECT_NE(screen_row_utf8(d.con.screen(), 12).find("occupée par un autre ordinateur"),
              std::string::npos)
        << screen_row_utf8(d.con.screen(), 12);
    EXPECT_EQ(d.roster_bytes(), before);
    EXPECT_EQ(d.sb.remaining(), 0u);
  }
}

TEST(ScoreRecording, AMarkForATextChangedMeanwhileIsNotWritten) {
  // The pupil works on text 3, "Trois", while the teacher changes the class's texts.
  const struct {
    const char* name;
    std::function<void(Desk&)> change;
  } cases[] = {
      {"text 2 deleted: text 3 is now another one",
       [](Desk& d) {
         ASSERT_EQ(delete_class_text(d.pf, "CM1", 2, read_texts_for_editing(d.pf, "CM1")[1]),
                   TextSave::saved);
       }},
      {"text 3 edited",
       [](Desk& d) {
         const ClassText before = read_texts_for_editing(d.pf, "CM1")[2];
         ASSERT_EQ(replace_class_text(d.pf, "CM1", 3, before, {"Trois", {"Trois.", "Autre."}}),
                   TextSave::saved);
       }},
      {"text 3 deleted, the last one", [](Desk& d) {
         ASSERT_EQ(delete_class_text(d.pf, "CM1", 3, read_texts_for_editing(d.pf, "CM1")[2]),
                   TextSave::saved);
       }}};
  for (const auto& c : cases) {
    Desk d;
    c.change(d);
    const std::string before = d.roster_bytes();
    d.st.mark = 9;
    EXPECT_THROW(with_error_screen(d.ui, [&] { record_score(d.st, 2); }), ScriptExhausted)
        << c.name;
    EXPECT_EQ(d.roster_bytes(), before) << c.name;
    EXPECT_EQ(d.text_at(12, 20, 41), "Le texte a été modifié pendant l'exercice") << c.name;
    // Enter there sends the pupil back to choose the text again.
    d.sb.key(13);
    try {
      error_screen(d.ui, err::kTextChanged);
      ADD_FAILURE() << c.name;
    } catch (const StartProgram& s) {
      EXPECT_EQ(s.name, "eleve_lv") << c.name;
    }
  }
  // The text as it was loaded: the mark goes in.
  Desk d;
  d.st.mark = 9;
  d.sb.after(1.5).key(13);
  record_score(d.st, 2);
  EXPECT_EQ(mark_cell(d.pupil(), 3, 2), "09");
}

// A mark whose roster has taken its name is stored, even when the class
// folder's flush then fails: no error screen, the Enter prompt as after any
// mark, and row 23 saying once that the disk did not confirm the write.
TEST(ScoreRecording, AFlushFailingAfterTheRenameStillEndsOnTheEnterPrompt) {
  Desk d;
  d.st.mark = 7;
  d.sb.after(1.5).key(13).after(1.5).key(13);
  {
    files::FaultPlan plan(d.pf.sys);
    plan.fail(files::Op::fsync, 3, EIO);  // the roster's, the history's, then the folder's
    record_score(d.st, 6);
  }
  EXPECT_EQ(mark_cell(d.pupil(), 3, 6), "07");
  EXPECT_FALSE(d.sb.showed("ATTENTION"));
  EXPECT_NE(d.row(23).find("Écriture non confirmée par le disque"), std::string::npos) << d.row(23);
  EXPECT_NE(d.row(23).find("◄─┘"), std::string::npos) << d.row(23);
  record_score(d.st, 5);
  EXPECT_EQ(mark_cell(d.pupil(), 3, 5), "07");
  EXPECT_EQ(d.row(23).find("confirmée"), std::string::npos) << "said once: " << d.row(23);
  EXPECT_EQ(d.sb.remaining(), 0u);
}

TEST(ResultsScreen, LevelGaugeAndPercentage) {
  const struct {
    const char* name;
    int mark;
    int box_col, box_width;
    const char* level;
    int level_fg;
  } cases[] = {
      {"Séparer", 8, 35, 9, "En cours d'acquisition", 14},
      {"Recopier", 10, 34, 12, "Acquis", 10},
      {"Compter", 0, 35, 9, "Non acquis", 12},
      {"Reconstituer", 4, 32, 16, "Non acquis", 12},
  };
  for (const auto& c : cases) {
    test::Rig rig;
    ExerciseState st{rig.ui};
    rig.ui.activity_title = cp850::from_utf8(c.name);
    results_screen(st, c.mark);
    EXPECT_EQ(rig.text_at(2, 36, 9), "RESULTATS") << c.name;
    // The name's box: lower half blocks on row 5, from box_col to box_col + width + 1.
    EXPECT_EQ(rig.text_at(5, c.box_col - 1, 1), " ") << c.name;
    EXPECT_EQ(rig.text_at(5, c.box_col, 1), "▄") << c.name;
    EXPECT_EQ(rig.text_at(5, c.box_col + c.box_width + 1, 1), "▄") << c.name;
    EXPECT_EQ(rig.text_at(5, c.box_col + c.box_width + 2, 1), " ") << c.name;
    EXPECT_EQ(rig.bg_at(6, c.box_col + c.box_width + 2), 0) << c.name << ": its shadow";
    const std::string name = c.name;
    const int name_col = rig.find_on_row(6, name);
    EXPECT_EQ(rig.fg_at(6, name_col), 0) << c.name;
    EXPECT_EQ(rig.bg_at(6, name_col), 7) << c.name;
    const int level_col = rig.find_on_row(10, c.level);
    ASSERT_GT(level_col, 0) << c.name;
    EXPECT_EQ(rig.fg_at(10, level_col), c.level_fg) << c.name;
    for (int i = 1; i <= 10; ++i) {
      const int col = 21 + 4 * (i - 1);
      EXPECT_EQ(rig.text_at(13, col, 4), i <= c.mark ? "████" : "    ") << c.name << " " << i;
      EXPECT_EQ(rig.fg_at(13, col), i <= c.mark ? 15 : 0) << c.name << " " << i;
    }
    const std::string percent = "Pourcentage de réussite : " + std::to_string(10 * c.mark) + " %";
    EXPECT_GT(rig.find_on_row(16, percent), 0) << c.name << ": " << rig.row(16);
    EXPECT_GT(rig.find_on_row(18, "(" + std::to_string(c.mark) + " sur 10)"), 0) << c.name;
  }
}

TEST(LoadMarks, CellsNamesAndTheReadFlag) {
  Desk d;
  d.st.ui.surname.clear();
  d.ui.first_name.clear();
  load_marks(d.st);
  EXPECT_EQ(d.st.ui.surname, "DURAND");
  EXPECT_EQ(d.ui.first_name, "Théo"_cp);
  EXPECT_EQ(d.st.mark_cells[0], "02");
  EXPECT_EQ(d.st.mark_cells[1], "  ");
  EXPECT_EQ(d.st.text_read, 0);
  d.st.text_read = 1;  // "Lire" was done in this run
  load_marks(d.st);
  EXPECT_EQ(d.st.text_read, 1) << "never set back to 0";
}

TEST(LoadMarks, ARecordThatNowHoldsAnotherPupilIsRefused) {
  Desk d;
  load_marks(d.st);
  delete_pupil(d.pf, "CM1.LVE", 1);
  add_pupil(d.pf, "CM1.LVE", "PETIT", "Zoé"_cp);  // record 2 is now PETIT Zoé
  try {
    load_marks(d.st);
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, err::kBadRecordNumber);
  }
  EXPECT_EQ(d.st.ui.surname, "DURAND");
}

}  // namespace
}  // namespace lv::exercise

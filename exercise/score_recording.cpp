// The results screen of a scored activity, the recording of its mark in the
// pupil's record, and the reading of the marks back for the menu.
#include "exercise/score_recording.h"

#include <string>

#include "common/error_screen.h"
#include "common/history.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "common/toolkit.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/errors.h"

namespace lv::exercise {
namespace {

constexpr int kMessageRow = 23;
constexpr int kGaugeRow = 13, kGaugeCol = 21, kGaugeStep = 4;
const std::string kGaugeBlock(4, static_cast<char>(219));

struct Level {
  std::string text;
  int colour;
};

Level level_of(const Palette& p, int mark) {
  if (mark >= 9) return {"Acquis", p.light_green};
  if (mark >= 5) return {"En cours d'acquisition", p.yellow};
  return {"Non acquis", p.light_red};
}

// The activity's name in a grey box under the title bar.
void show_activity_name(Ui& ui, const std::string& name) {
  const int length = static_cast<int>(name.size());
  const int margin = length % 2 == 0 ? 4 : 2;
  shadow_box(ui, 5, 38 - length / 2, length + margin, 2, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  centred_message(ui, 6, ui.pal.black, name);
}

// Ten cells of four columns in a red box, the first `mark` of them filled.
void show_gauge(Ui& ui, int mark) {
  Console& con = ui.con;
  shadow_box(ui, kGaugeRow - 1, kGaugeCol - 1, 40, 2, ui.pal.red);
  for (int i = 1; i <= 10; ++i) {
    con.locate(kGaugeRow, kGaugeCol + kGaugeStep * (i - 1));
    if (i <= mark) {
      con.color(ui.pal.white);
      con.print(kGaugeBlock);
    } else {
      con.color(ui.pal.black, ui.pal.black);
      con.print("    ");
    }
  }
  con.newline();
}

// The text may have been edited or deleted on another computer since this run
// loaded it: its marks would then land on another text.
void check_text_unchanged(const ExerciseState& st) {
  const ClassText& loaded = st.texts.at(static_cast<std::size_t>(st.text_number - 1));
  if (!class_text_unchanged(st.ui.pf, st.class_name, st.text_number, loaded,
                            ParagraphForm::trimmed))
    throw RunError(err::kTextChanged, "text " + std::to_string(st.text_number) + " has changed");
}

}  // namespace

void results_screen(ExerciseState& st, int mark) {
  Ui& ui = st.ui;
  const std::string name = ui.activity_title;
  ui.activity_title = "resultats";
  title_frame(ui);
  show_activity_name(ui, name);

  const Level level = level_of(ui.pal, mark);
  ui.con.color(-1, ui.pal.blue);
  centred_message(ui, 10, level.colour, level.text);

  show_gauge(ui, mark);

  ui.con.color(-1, ui.pal.blue);
  centred_message(ui, 16, ui.pal.white,
                  "Pourcentage de réussite :"_cp + basic_number(10.0 * mark) + " %");
  centred_message(ui, 18, ui.pal.white, "(" + basic_number_bare(mark) + " sur 10)");
}

namespace {

RunError pupil_not_found(const ExerciseState& st) {
  return RunError(err::kBadRecordNumber,
                  "record " + std::to_string(st.pupil_number) + " no longer holds the pupil");
}

// Records the mark in the pupil's record, found under the roster's lock:
// records shift when another computer deletes or imports pupils, and a mark
// must never land on another pupil. With the names from the pupil program the
// record is the one holding them; without, the record number must still hold
// the names read at start-up.
void record_for_pupil(ExerciseState& st, int k) {
  Ui& ui = st.ui;
  int record = st.pupil_number;
  const auto check = [&] { check_text_unchanged(st); };
  // A mark also goes to the class's history; "Lire" gives none.
  const AfterMark to_history = [&](const std::filesystem::path& roster_file, const PupilRecord& p) {
    if (k >= 1)
      append_history(roster_file, history_mark(p, st.text_number, st.text_title, k, st.mark),
                     ui.pf.sys);
  };
  if (!st.pupil_names.empty())
    record = record_mark_by_names(ui.pf, st.roster_name, st.pupil_names, st.pupil_number,
                                  st.text_number, k, st.mark, check, to_history);
  else if (!record_mark(ui.pf, st.roster_name, st.pupil_number, st.ui.surname, ui.first_name,
                        st.text_number, k, st.mark, check, to_history))
    record = 0;
  if (record == 0) throw pupil_not_found(st);
  st.pupil_number = record;
}

// The pupil's record as the file holds it now, found as record_for_pupil finds it.
PupilRecord current_record(ExerciseState& st) {
  if (st.pupil_names.empty()) {
    const PupilRecord p = read_pupil(st.ui.pf, st.roster_name, st.pupil_number);
    const bool known = !st.ui.surname.empty() || !st.ui.first_name.empty();
    if (known && (p.surname != st.ui.surname || p.first_name != st.ui.first_name))
      throw pupil_not_found(st);
    return p;
  }
  const Roster r = read_roster(st.ui.pf, st.roster_name);
  const int record = find_by_names(r, st.pupil_names, st.pupil_number);
  if (record == 0) throw pupil_not_found(st);
  st.pupil_number = record;
  return r.records[static_cast<std::size_t>(record - 1)];
}

// Stores the mark under the roster's lock. While another computer keeps the
// class, the pupil may try again with the mark in hand; false when the pupil
// gives the mark up.
bool store_mark(ExerciseState& st, int k) {
  Ui& ui = st.ui;
  for (;;) {
    try {
      record_for_pupil(st, k);
      return true;
    } catch (const RunError& e) {
      if (e.code != err::kClassInUse) throw;
    }
    const Screen shown = ui.con.screen();
    if (!retry_screen(ui, err::kClassInUse)) return false;
    ui.con.screen() = shown;
  }
}

}  // namespace

void record_score(ExerciseState& st, int k) {
  if (st.pupil_number == 0) return;
  Ui& ui = st.ui;
  ui.con.color(-1, ui.pal.black);
  if (k >= 1) centred_message(ui, kMessageRow, ui.pal.grey, "Enregistrement de la note");
  ui.pf.write_unconfirmed = false;  // only this mark's own writes are told
  if (!store_mark(st, k)) return;
  timed_wait(ui, 0.5);
  ui.con.color(-1, ui.pal.black);
  blank_row23(ui, -1, -1);
  if (ui.pf.write_unconfirmed) {
    // The mark is stored (the new roster has its name); only the folder's
    // flush failed. Said once, left of the Enter symbol.
    ui.pf.write_unconfirmed = false;
    ui.con.locate(23, 2);
    ui.con.color(ui.pal.light_red);
    ui.con.print("Écriture non confirmée par le disque"_cp);
  }
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
}

void load_marks(ExerciseState& st) {
  // Once the run knows its pupil, the record must still hold that pupil: another
  // computer may have deleted or imported pupils meanwhile, and the grades shown
  // and the marks stored must not become someone else's.
  const PupilRecord p = current_record(st);
  st.ui.surname = p.surname;
  st.ui.first_name = p.first_name;
  for (int k = 1; k <= kScoredActivities; ++k)
    st.mark_cells[static_cast<std::size_t>(k - 1)] = mark_cell(p, st.text_number, k);
  // Raised here, never lowered: "Lire" may have raised it during this run.
  if (text_read(p, st.text_number)) st.text_read = 1;
}

}  // namespace lv::exercise

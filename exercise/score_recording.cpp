// The results screen of a scored activity, the recording of its mark in the
// pupil's record, and the reading of the marks back for the menu.
#include "exercise/score_recording.h"

#include <string>

#include "common/roster.h"
#include "common/toolkit.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/errors.h"

namespace lv {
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

void record_score(ExerciseState& st, int k) {
  if (st.pupil_number == 0) return;
  Ui& ui = st.ui;
  ui.con.color(-1, ui.pal.black);
  if (k >= 1) centred_message(ui, kMessageRow, ui.pal.grey, "Enregistrement de la note");
  // The record is checked under the roster's lock: records shift when another
  // computer deletes or imports pupils, and a mark must never land on another pupil.
  if (!record_mark(ui.pf, st.roster_name, st.pupil_number, st.surname, ui.first_name,
                   st.text_number, k, st.mark))
    throw RunError(err::kBadRecordNumber,
                   "record " + std::to_string(st.pupil_number) + " no longer holds the pupil");
  timed_wait(ui, 0.5);
  ui.con.color(-1, ui.pal.black);
  blank_row23(ui, -1, -1);
  enter_prompt(ui, ui.pal.black, false);
}

void load_marks(ExerciseState& st) {
  const PupilRecord p = read_pupil(st.ui.pf, st.roster_name, st.pupil_number);
  // Once the run knows its pupil, the record must still hold that pupil: another
  // computer may have deleted or imported pupils meanwhile, and the grades shown
  // and the marks stored must not become someone else's.
  const bool known = !st.surname.empty() || !st.ui.first_name.empty();
  if (known && (p.surname != st.surname || p.first_name != st.ui.first_name))
    throw RunError(err::kBadRecordNumber,
                   "record " + std::to_string(st.pupil_number) + " no longer holds the pupil");
  st.surname = p.surname;
  st.ui.first_name = p.first_name;
  for (int k = 1; k <= kScoredActivities; ++k)
    st.mark_cells[static_cast<std::size_t>(k - 1)] = mark_cell(p, st.text_number, k);
  // Raised here, never lowered: "Lire" may have raised it during this run.
  if (text_read(p, st.text_number)) st.text_read = 1;
}

}  // namespace lv

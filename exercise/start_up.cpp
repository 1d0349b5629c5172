// The exercise program's start-up: the hand-off file taken and rewritten, the
// pupil's record found, the class's texts read and the current one taken.
#include "exercise/start_up.h"

#include <string>

#include "common/handoff.h"
#include "common/results_table.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/errors.h"

namespace lv::exercise {
namespace {

constexpr int kMessageRow = 23;

// Reads the hand-off file and rewrites it at once with entry flag 2, so that any
// restart of this program shows no advice box.
void take_handoff(ExerciseState& st) {
  const HandOff h = read_handoff(st.ui.pf);
  HandOff rewritten = h;
  rewritten.entry_flag = 2;
  write_handoff(st.ui.pf, rewritten);
  st.text_number = h.text;
  st.paragraph_count = h.paragraphs;
  st.pupil_number = h.pupil;
  st.entry_flag = h.entry_flag;
  st.roster_name = h.roster_name;
  // The colour flag went back to the file as read; this program works in colour.
  st.ui.colour_flag = 1;
}

// The pupil's record, when the pupil program left its identity file with this
// hand-off: the one holding the names chosen, wherever records have moved since
// (looked for under the roster's lock). A hand-off file written by something
// else names its record by number alone.
void find_pupil_record(ExerciseState& st) {
  if (st.pupil_number == 0) return;
  const auto id = read_identity(st.ui.pf);
  if (!id || id->record != st.pupil_number) return;
  const int record = locate_pupil(st.ui.pf, st.roster_name, id->names, st.pupil_number);
  if (record == 0)
    throw RunError(err::kBadRecordNumber,
                   "no record holds the pupil chosen in record " + std::to_string(st.pupil_number));
  st.pupil_names = id->names;
  st.pupil_number = record;
}

// The class has no text yet: the teacher is sent to the text editor.
[[noreturn]] void no_text_screen(ExerciseState& st) {
  Ui& ui = st.ui;
  ui.con.beep();
  ui.activity_title.clear();
  title_frame(ui);
  centred_message(ui, 10, ui.pal.light_red,
                  "Il n'y a pas de texte associé à la classe "_cp + st.class_name + " !");
  centred_message(ui, 14, ui.pal.yellow, "Vous allez devoir en introduire un ou plusieurs.");
  centred_message(ui, 16, ui.pal.yellow, "-> Gestion des textes : option 'Ajouter'");
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kMessageRow, ui.pal.grey, "Tapez " + enter_symbol());
  key_wait(ui);
  ui.con.cls();
  start_program(ui.pf, programs::kEditor);
}

// The paragraphs of the current text into the paragraph array. A text number or
// a paragraph count that the class file does not hold only comes from a damaged
// hand-off file: it is refused rather than read past the tables.
void take_current_text(ExerciseState& st) {
  const int count = static_cast<int>(st.texts.size());
  if (st.text_number < 1 || st.text_number > count)
    throw RunError(err::kInputPastEnd, "hand-off text " + std::to_string(st.text_number) +
                                           " not among the class's " + std::to_string(count));
  const ClassText& text = st.texts[static_cast<std::size_t>(st.text_number - 1)];
  const int held = static_cast<int>(text.paragraphs.size());
  if (st.paragraph_count < 1 || st.paragraph_count > held)
    throw RunError(err::kInputPastEnd, "hand-off paragraph count " +
                                           std::to_string(st.paragraph_count) + " for a text of " +
                                           std::to_string(held));
  st.paragraphs.assign(text.paragraphs.begin(), text.paragraphs.begin() + st.paragraph_count);
  st.text_title = text.title;
}

}  // namespace

void start_up(ExerciseState& st) {
  Ui& ui = st.ui;
  ui.con.color(-1, ui.pal.black);
  ui.con.border(ui.pal.black);
  ui.con.cls();
  ui.con.show_cursor(false);
  take_handoff(st);
  find_pupil_record(st);
  st.activity_names = activity_names();
  st.line_width = 80;
  st.class_name = class_name_of(st.roster_name);
  finish_text_move(ui.pf, st.class_name);  // a deletion of a text cut short by a crash
  st.texts = load_class_texts(ui.pf, st.class_name, ParagraphForm::trimmed);
  if (st.texts.empty()) no_text_screen(st);
  take_current_text(st);
}

}  // namespace lv::exercise

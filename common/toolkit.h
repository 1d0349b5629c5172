// The screen, keyboard and mouse routines every screen is built from.
//
// Durations: a wait argument v lasts 2 * v seconds of the clock (the DOS
// routines counted half-seconds); such arguments are named `v`, real seconds
// end in `_s`.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/ui.h"
#include "platform/console.h"

namespace lv {

// Fixed strings (CP850): the Enter symbol (17, 196, 217) and the arrow legends.
const std::string& enter_symbol();
// 24, " ", 25, " puis ", Enter symbol.
const std::string& vertical_arrow_legend();
// 24, " ", 25, " ", 27, " ", 26, " puis ", Enter symbol.
const std::string& four_arrow_legend();
// The pupil program's up-and-down legend: the same with a blank at each end.
const std::string& pupils_vertical_arrow_legend();

// --- Screen routines ---

// Column where a centred text of `length` starts: INT(41 - length / 2).
int centred_column(std::size_t length);
// Colour c, the text centred on the row, a line end, then foreground white.
void centred_message(Ui& ui, int row, int colour, std::string_view text);
// Filled box with half-block edges and a black shadow, drawn on blue: covers rows
// r..r+h and columns c..c+w+2, its inside columns c..c+w+1.
void shadow_box(Ui& ui, int row, int col, int width, int height, int colour);
// Clears the screen and shows ui.activity_title in capitals in the title bar
// (exercise program); the pupil program passes its title (its own variant).
void title_frame(Ui& ui);
void title_frame(Ui& ui, std::string_view title);
// Lays words out in lines from row r with margin m and frames them in grey.
void text_panel(Ui& ui, const std::vector<std::string>& words, int row, int margin);
// Shows a - b + 1 at the right end of row 21.
void corner_counter(Ui& ui, int a, int b);
// The word between two blanks centred on the row, white on green (black on grey
// when the colour flag is not 1): a second try keeps the word in view so.
void word_in_view(Ui& ui, int row, std::string_view word);
// Blanks row 23 in the colours given (-1 keeps the current one), which stay set;
// the cursor is left after the blanks.
void blank_row23(Ui& ui, int fg, int bg);
// Blanks rows first..last from column `col` over `width` columns, in the
// colours in force.
void blank_rows(Ui& ui, int first, int last, int col = 1, int width = 80);
// How row 23 is blanked: on black, or in the colours the caller has set.
enum class Row23Blank { on_black, in_colours_set };
// Blanks the message row, the cursor back at its start.
void clear_row23(Ui& ui, Row23Blank how = Row23Blank::on_black);
// "Des chiffres !" and "Des lettres !" on row 23 for a moment.
void digits_warning(Ui& ui, Row23Blank how = Row23Blank::on_black);
void letters_warning(Ui& ui, Row23Blank how = Row23Blank::on_black);
void error_flash_at_cursor(Ui& ui);
void error_flash_row23(Ui& ui);
void exact_flash_at_cursor(Ui& ui);
void exact_flash_row23(Ui& ui);
// Brown box addressed to the pupil, then the Enter-key prompt. Raises n when a
// pupil is named, turns l1 to small letters then, and empties the three lines.
void summary_box(Ui& ui, int& n, std::string& l1, std::string& l2, std::string& l3);

// --- Waits and prompts ---

// Waits 2v seconds; nothing cuts it short. Doubles the caller's v, as it always did.
void pause(Ui& ui, double& v);
// The same for a constant argument.
void pause_for(Ui& ui, double v);
// Up to 2v seconds; a key (consumed) or a click (after a pause of 0.2) ends it.
void timed_wait(Ui& ui, double v);
// The next key, clicks passed over; the buffer is not emptied first.
Key next_key(Console& con);
// Only the left button clicks: a press of the right button alone is no input.
bool right_button_only(const Event& e);
// The next key or left-button click; the buffer is not emptied first.
Event next_event(Console& con);
// Empties the buffer and waits for a key; the mouse is not looked at.
Key key_wait(Ui& ui);
// Empties the buffer and waits for a key or a click (13 after a pause of 0.5).
int key_or_click_wait(Ui& ui);
// What Escape does at an Enter-key prompt (unless the screen style leaves for
// the launcher): nothing more than any key, or the quit prompt.
enum class PromptEscape { ends_prompt, quit_prompt };
// The Enter symbol on row 23; any key or click ends it.
void enter_prompt(Ui& ui, int background, PromptEscape escape);
// "[Echap] = fin ... = paragraphe suivant" on row 23, then a key wait.
int paragraph_prompt(Ui& ui);
// "[O]ui ou [N]on ?" at the cursor. Returns 'O', 'N', 27 or 13 (the pupil
// program's variant: only 'O', 'N' and 27).
int yes_no_prompt(Ui& ui);
// "Quitter" on row 23; "O" restarts ui.self_program, anything else restores row
// 23 and returns.
void quit_prompt(Ui& ui, int restore_colour);
// Whether a choice list stands in a shadow box of its colour.
enum class ListFrame { none, boxed };
// A list of items to choose from with the arrows, Enter or a click. Returns the
// item number from 1, or 0 for Escape where the screen style says so.
// The highlight starts on item `start` (a question whose answer loses data
// starts on its safe answer).
int choice_list(Ui& ui, int top, int col, const std::vector<std::string>& items, int colour,
                ListFrame frame, int legend_row, int legend_col, int start = 1);
// Row 23 columns of a drawn legend that a click stands for; 0 for none.
struct LegendSpan {
  int first = 0, last = 0;
};
// What a typed entry takes beyond its characters; by default none of it.
struct EntryOptions {
  bool star_is_help = false;  // "*" ends the entry at once, as the call for help
  LegendSpan star_legend{};   // a click there is "*"
  bool blank_first = false;   // the field is blanked first whatever codes it takes
  Row23Blank warnings = Row23Blank::on_black;
};
// One-line entry at the cursor of at most max_len characters with codes lo..hi.
// Returns the text trimmed and in capitals, or "*" (see EntryOptions).
std::string typed_entry(Ui& ui, int fg, int bg, int max_len, int lo, int hi,
                        const EntryOptions& opts = {});
// Whole seconds since a start on the console's clock, as the second counters of
// the screens show them. They are counted against the very instants (start + n)
// that a wait for the next second ends at, so that rounding never holds the
// count back (4.6 - 3.6 is a hair under 1, which would wait on the same second
// for ever).
struct SecondCounter {
  double start_s = 0;
  int whole_s = 0;
};
SecondCounter start_counting(Console& con);
// Brings the count up to the clock and returns it.
int elapsed_whole_seconds(Console& con, SecondCounter& c);
// When the next whole second falls.
inline double next_second_s(const SecondCounter& c) {
  return c.start_s + c.whole_s + 1;
}
// Shows elapsed whole seconds in a small red box until Enter, space, a click or
// the limit; returns them.
double reading_timer(Ui& ui, int row, int col, int limit_s);

}  // namespace lv

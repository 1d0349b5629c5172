// Screen routines of the toolkit: centred lines, boxes, title frames, the text
// panel, the corner counter, the message row and its transient messages.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/toolkit.h"
#include "common/words.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv {
namespace {

// Draws straight onto the console, whose cursor and colours are the state the routines share: a
// colour set by one stays in force for the next, and -1 leaves that half of the pair alone. Title
// frames lay the green bars on rows 2 and 21 and the blue work area between them, and panels,
// boxes and flashes are drawn over that. The message routines use row 23, wait through timed_wait,
// then erase or put back what they covered.
constexpr char kLowerHalf = static_cast<char>(220);
constexpr char kUpperHalf = static_cast<char>(223);
constexpr char kFullBlock = static_cast<char>(219);

// A negative count gives an empty string; cast unchecked to size_t it would ask for an enormous
// one.
std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ');
}

// The title as the title bar shows it: some accented letters to plain capitals first.
std::string title_bar_text(std::string_view title, bool fold_a_grave) {
  std::string t(title);
  // The bytes are compared in CP850, one char per letter, and folded before to_upper sees them.
  // Only the exercise program's title bar also folds the a grave.
  const char e_acute = "é"_cp[0], e_grave = "è"_cp[0], a_grave = "à"_cp[0];
  for (char& c : t) {
    if (c == e_acute || c == e_grave) c = 'E';
    if (fold_a_grave && c == a_grave) c = 'A';
  }
  return to_upper(t);
}

void draw_title_bar(Ui& ui, const std::string& text) {
  Console& con = ui.con;
  con.color(-1, ui.pal.green);
  con.locate(2, 1);
  con.print(blanks(80));
  // centred_message changes only the foreground, so the green background set above still holds for
  // the bar on row 21.
  centred_message(ui, 2, ui.pal.black, text);
  con.locate(21, 1);
  con.print(blanks(80));
  con.color(ui.pal.white, ui.pal.blue);
  // The text window confines cls to rows 3 to 20, so both green bars survive it. It must be reset
  // afterwards, or later output to rows 21 and 23 would fall outside the window.
  con.view_print(3, 20);
  con.cls();
  con.view_print_reset();
}

}  // namespace

int centred_column(std::size_t length) {
  // Rounds down as BASIC's INT does: 14 characters start at column 34, and 5 give 38.5, so 38.
  // Exactly 80 start at column 1; a longer text gives a column below 1, so callers keep to 80.
  return static_cast<int>(std::floor(41.0 - static_cast<double>(length) / 2.0));
}

void centred_message(Ui& ui, int row, int colour, std::string_view text) {
  ui.con.color(colour);
  ui.con.locate(row, centred_column(text.size()));
  ui.con.print(text);
  ui.con.newline();
  ui.con.color(ui.pal.white);
}

void shadow_box(Ui& ui, int row, int col, int width, int height, int colour) {
  Console& con = ui.con;
  con.color(colour, ui.pal.blue);
  con.locate(row, col);
  con.print(std::string(static_cast<std::size_t>(width + 2), kLowerHalf));
  for (int r = row + 1; r <= row + height - 1; ++r) {
    con.locate(r, col);
    con.print(std::string(static_cast<std::size_t>(width + 2), kFullBlock));
  }
  con.locate(row + height, col);
  // The bottom edge is drawn in two parts: this corner keeps blue under its half block, while the
  // rest, printed below on black, shows the shadow in its lower half.
  con.print(std::string(1, kUpperHalf));
  con.color(-1, ui.pal.black);
  for (int r = row + 1; r <= row + height; ++r) {
    // A box reaching the right edge has no column left for its side shadow.
    if (col + width + 2 <= kCols) {
      con.locate(r, col + width + 2);
      con.print(" ");
    }
  }
  con.color(colour, ui.pal.black);
  con.locate(row + height, col + 1);
  con.print(std::string(static_cast<std::size_t>(width + 1), kUpperHalf));
  // Leaves white on black, not the box's colour: a caller sets the background again before writing
  // inside.
  con.color(ui.pal.white);
}

void title_frame(Ui& ui) {
  Console& con = ui.con;
  // A text window still in force would limit the cls below to its own rows.
  con.view_print_reset();
  con.color(-1, ui.pal.black);
  con.border(ui.pal.black);
  con.cls();
  draw_title_bar(ui, title_bar_text(ui.activity_title, true));
}

void title_frame(Ui& ui, std::string_view title) {
  Console& con = ui.con;
  con.view_print_reset();
  con.color(-1, ui.pal.black);
  con.cls();
  draw_title_bar(ui, title_bar_text(title, false));
}

namespace {

// One laid-out word of the text panel: its row offset, column and text, with
// the blank that follows it unless it fills its line or ends one short.
struct PanelWord {
  int line;
  int col;
  std::string text;
  bool blank_after = false;
};

// Lays the words out as the panel does: a word goes to a new line when it does
// not fit; none is followed by a blank when it fills the line or ends one short.
// A word longer than the line is cut to the line width. `end_line` is the row
// offset of the cursor once the last word is printed.
std::vector<PanelWord> panel_layout(const std::vector<std::string>& words, int width, int x,
                                    int& end_line, bool& wrapped_at_end) {
  std::vector<PanelWord> out;
  int line = 0;
  int col = x;
  int s = 0;
  wrapped_at_end = false;
  for (std::string w : words) {
    wrapped_at_end = false;
    if (static_cast<int>(w.size()) > width) w.resize(static_cast<std::size_t>(width));
    const int len = static_cast<int>(w.size());
    // s counts the columns used on the line, blanks included. With width 10, "chat" makes 4 and
    // its blank 5; "noir" then makes 9, one short of the width, so it gets no blank and "dort"
    // opens the next line.
    s += len;
    if (s > width) {
      ++line;
      col = x;
      s = len;
    }
    out.push_back({line, col, w, s < width - 1});
    if (s == width) {
      s = 0;
      ++line;
      col = x;
      wrapped_at_end = x == 1;  // printed into column 80: the cursor wrapped by itself
    } else if (s == width - 1) {
      s = 0;
      ++line;
      col = x;
    } else {
      col += len + 1;
      s += 1;
    }
  }
  end_line = line;
  return out;
}

}  // namespace

void text_panel(Ui& ui, const std::vector<std::string>& words, int row, int margin) {
  Console& con = ui.con;
  const int width = 80 - 2 * margin;
  const int x = margin == 0 ? 1 : margin;
  con.show_cursor(false);
  int end_line = 0;
  bool wrapped_at_end = false;
  // Layout comes before drawing because the panel's height depends on the number of lines, and the
  // background must be down before the words.
  const auto placed = panel_layout(words, width, x, end_line, wrapped_at_end);
  // The panel stays inside the work area, whatever the paragraph's length.
  const int k = std::min(end_line + 2, 21 - row);
  if (x > 1) {
    shadow_box(ui, row - 1, x - 2, width + 2, k, ui.pal.grey);
    con.color(ui.pal.black, ui.pal.grey);
  } else {
    con.color(ui.pal.black, ui.pal.grey);
    for (int r = row - 2; r <= row + k - 2; ++r) {
      con.locate(r, 1);
      con.print(blanks(80));
    }
  }
  con.color(ui.pal.black, ui.pal.grey);
  const int last_row = row + k - 2;
  for (const auto& w : placed) {
    // Words are in line order, so the first one below the panel ends the drawing; the rest are not
    // shown.
    if (row + w.line > last_row) break;
    con.locate(row + w.line, w.col);
    con.print(w.blank_after ? w.text + ' ' : w.text);
  }
  con.locate(std::min(row + end_line, last_row), x);
  if (!wrapped_at_end) con.newline();
}

void corner_counter(Ui& ui, int a, int b) {
  Console& con = ui.con;
  con.color(ui.pal.black, ui.pal.green);
  con.locate(21, 76);
  con.print("  ");
  const int n = a - b + 1;
  // A one-digit count starts a column further right so that the units line up: a = 10, b = 3 gives
  // 8 at column 77, a = 12, b = 1 gives 12 at column 76.
  con.locate(21, n <= 9 ? 77 : 76);
  con.print_line(basic_number(n));
  con.color(ui.pal.white, ui.pal.blue);
}

void word_in_view(Ui& ui, int row, std::string_view word) {
  if (ui.colour_flag == 1) {
    ui.con.color(ui.pal.white, ui.pal.green);
  } else {
    ui.con.color(ui.pal.black, ui.pal.grey);
  }
  const std::string shown = " " + std::string(word) + " ";
  // The two added blanks move the start one column left, so the word itself stands where it would
  // if centred alone. The colours stay in force afterwards.
  ui.con.locate(row, centred_column(shown.size()));
  ui.con.print(shown);
}

void blank_row23(Ui& ui, int fg, int bg) {
  Console& con = ui.con;
  con.color(fg, bg);
  con.locate(23, 1);
  con.print(blanks(80));
}

void blank_rows(Ui& ui, int first, int last, int col, int width) {
  for (int r = first; r <= last; ++r) {
    ui.con.locate(r, col);
    ui.con.print(blanks(width));
  }
}

void clear_row23(Ui& ui, Row23Blank how) {
  blank_row23(ui, -1, how == Row23Blank::in_colours_set ? -1 : ui.pal.black);
  ui.con.locate(23, 1);
}

namespace {

// Takes characters without their attributes, so whoever prints them back must choose a single
// colour.
std::string row_chars(Console& con, int row, int cols) {
  std::string s;
  for (int c = 1; c <= cols; ++c) s += static_cast<char>(con.char_at(row, c));
  return s;
}

void warning(Ui& ui, std::string_view text, int saved_cols, int restore_colour, Row23Blank how) {
  Console& con = ui.con;
  con.show_cursor(false);
  // The row must be read before it is cleared. Columns past saved_cols are not kept and stay blank
  // afterwards. The cursor ends after the restored text, which is why read_entry notes its own
  // place and returns to it.
  const std::string saved = row_chars(con, 23, saved_cols);
  clear_row23(ui, how);
  centred_message(ui, 23, ui.pal.light_red, text);
  timed_wait(ui, 1);
  clear_row23(ui, how);
  con.color(restore_colour);
  con.locate(23, 1);
  con.print(saved);
}

void flash_at_cursor(Ui& ui, std::string_view word, int colour, double v, int blank_count) {
  Console& con = ui.con;
  // Noted before printing, since the word and the line end move the cursor; the blanks must start
  // where the word did.
  const int r = con.row(), c = con.col();
  con.color(colour);
  con.print(word);
  con.print(blanks(20));
  con.newline();
  timed_wait(ui, v);
  con.color(ui.pal.white);
  con.locate(r, c);
  con.print(blanks(blank_count));
}

void flash_row23(Ui& ui, std::string_view word, int colour, int blank_count) {
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, 23, colour, word);
  timed_wait(ui, 1);
  // Erases by centring blanks over the word, so the count has to cover its columns: "Erreur"
  // stands on 38 to 43 and 7 blanks cover 37 to 43; "Exact" and 5 blanks both take 38 to 42.
  centred_message(ui, 23, colour, blanks(blank_count));
}

}  // namespace

void digits_warning(Ui& ui, Row23Blank how) {
  warning(ui, "Des chiffres !", 80, ui.pal.grey, how);
}
void letters_warning(Ui& ui, Row23Blank how) {
  warning(ui, "Des lettres !", 40, ui.pal.white, how);
}

void error_flash_at_cursor(Ui& ui) {
  flash_at_cursor(ui, "Erreur", ui.pal.light_red, 1, 7);
}
void error_flash_row23(Ui& ui) {
  flash_row23(ui, "Erreur", ui.pal.light_red, 7);
}
void exact_flash_at_cursor(Ui& ui) {
  flash_at_cursor(ui, "Exact", ui.pal.yellow, 0.5, 6);
}
void exact_flash_row23(Ui& ui) {
  flash_row23(ui, "Exact", ui.pal.yellow, 5);
}

void summary_box(Ui& ui, int& n, std::string& l1, std::string& l2, std::string& l3) {
  title_frame(ui);
  // The 6 extra columns leave a margin round the longest line: 20 characters give w = 26 and x =
  // 27, a box on columns 27 to 54 with the text on 31 to 50.
  const int w = static_cast<int>(std::max({l1.size(), l2.size(), l3.size()})) + 6;
  const int x = static_cast<int>(std::floor(40.0 - w / 2.0));
  const bool named = !ui.first_name.empty();
  if (named) {
    n += 1;
    l1 = to_lower(l1);
  }
  // Keeps the box centred on row 12 for n from 2 to 4. Three lines and a name make n 4: top 6,
  // height 12, rows 6 to 18, with texts on rows 9, 11, 13 and 16.
  const int top = n <= 2 ? 8 : n == 3 ? 7 : 6;
  shadow_box(ui, top, x, w, 2 * n + 4, ui.pal.brown);
  // shadow_box left the background black, and centred_message sets only the foreground.
  ui.con.color(-1, ui.pal.brown);
  if (named) {
    centred_message(ui, top + 3, ui.pal.white, ui.first_name + ",");
    centred_message(ui, top + 5, ui.pal.white, l1);
    centred_message(ui, top + 7, ui.pal.white, l2);
    centred_message(ui, top + 10, ui.pal.white, l3);
  } else {
    centred_message(ui, top + 3, ui.pal.white, l1);
    centred_message(ui, top + 5, ui.pal.white, l2);
    centred_message(ui, top + 8, ui.pal.white, l3);
  }
  enter_prompt(ui, ui.pal.black, PromptEscape::quit_prompt);
  l1.clear();
  l2.clear();
  l3.clear();
}

}  // namespace lv

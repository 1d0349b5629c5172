// A grid of names in columns, filled column by column, picked with the arrows,
// Enter or a click: the pupil list and the transfer program's class chooser.
// Where the names sit is the caller's (`NameGrid`); the wait and the drawing
// of the names are shared, with what differs between the two given as options.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/ui.h"

namespace lv {

// Where n names sit, column by column (pure). Indexes run from 1.
struct NameGrid {
  int n = 0;
  int width = 0;               // the longest name
  int rows = 0;                // names per column
  int first_row = 6;           // screen row of each column's first name
  std::vector<int> first_col;  // first column of each grid column
  int row_of(int index) const;
  int col_of(int index) const;
  // The index of the name at a screen cell, 0 when the cell holds none.
  int index_at(int row, int col) const;
  // Whether a cell on the grid's rows lies beside every column of names.
  bool beside_columns(int row, int col) const;
  // Where a move key leads from `from`, wrapping at both ends; `from` for any
  // other key. Left and right step a column when there are several.
  int moved(int from, int code) const;
};

// What the names redrawn under a click's highlight are: whole entries (the
// blank on each side included, which clears the previous highlight) or the
// names alone.
enum class ClickRedraw { entries, names };

struct NameGridOptions {
  // The highlighted name's colour, on grey.
  int highlight_fg = 0;
  // White on red again after each name drawn.
  bool colours_restored = false;
  // A press of the right button alone is no click.
  bool right_button_ignored = false;
  // A click beside the columns, on the grid's rows, beeps; otherwise it is
  // passed over. A click on an empty cell or off the rows always beeps.
  bool beep_beside_columns = true;
  ClickRedraw click_redraw = ClickRedraw::entries;
  // How long the clicked name is shown alone (a pause_for argument).
  double click_pause = 0.5;
  // A key that ends the grid with kGridLeft.
  std::function<bool(int code)> leaves;
};

// pick_from_grid's result for a key `leaves` takes.
inline constexpr int kGridLeft = -1;

// The names padded with blanks to the longest one's width.
std::vector<std::string> padded_to_longest(const std::vector<std::string>& names);
// The names in white on red, each at its cell.
void draw_grid_names(Ui& ui, const NameGrid& g, const std::vector<std::string>& names);
// Highlights the first name and waits: the chosen index 1..n, 0 for Escape, or
// kGridLeft. `names` are padded to the grid's width. A click on no name beeps
// (beside the columns, as the options say).
int pick_from_grid(Ui& ui, const NameGrid& g, const std::vector<std::string>& names,
                   const NameGridOptions& o);

}  // namespace lv

/*
 * Draws a grid of names and runs the loop that lets the user choose one. NameGrid does the
 * arithmetic between a 1-based index and a screen cell, and pick_from_grid uses it to place
 * entries, resolve clicks and move the highlight. The names vector must hold at least g.n entries,
 * because drawing indexes it without a check.
 */
#include "common/name_grid.h"

#include <algorithm>

#include "common/toolkit.h"

namespace lv {
namespace {

void draw_entry(Ui& ui, const NameGrid& g, const std::vector<std::string>& names,
                const NameGridOptions& o, int index, bool highlighted) {
  const Palette& p = ui.pal;
  if (highlighted)
    ui.con.color(o.highlight_fg, p.grey);
  else
    ui.con.color(p.white, p.red);
  // Starts one column early for the leading blank, so the name itself lands exactly where
  // draw_grid_names puts it.
  ui.con.locate(g.row_of(index), g.col_of(index) - 1);
  ui.con.print(" " + names[static_cast<std::size_t>(index - 1)] + " ");
  if (o.colours_restored) ui.con.color(p.white, p.red);
}

// A click on a name: the others drawn plain, the clicked one highlighted for a
// moment.
int choose_clicked(Ui& ui, const NameGrid& g, const std::vector<std::string>& names,
                   const NameGridOptions& o, int index) {
  if (o.click_redraw == ClickRedraw::entries) {
    for (int i = 1; i <= g.n; ++i) draw_entry(ui, g, names, o, i, false);
  } else {
    draw_grid_names(ui, g, names);
  }
  draw_entry(ui, g, names, o, index, true);
  pause_for(ui, o.click_pause);
  return index;
}

}  // namespace

// With first_row 6 and rows 10, index 12 gives row 6 + 11 % 10 = 7, and col_of picks first_col[11
// / 10], the second column. rows must not be 0.
int NameGrid::row_of(int index) const {
  return first_row + (index - 1) % rows;
}

int NameGrid::col_of(int index) const {
  return first_col[static_cast<std::size_t>((index - 1) / rows)];
}

int NameGrid::index_at(int row, int col) const {
  if (row < first_row || row > first_row - 1 + rows) return 0;
  for (std::size_t k = 0; k < first_col.size(); ++k) {
    // The range takes in width + 1 cells, so the blank after a name counts as part of it, while
    // the one before does not.
    if (col < first_col[k] || col > first_col[k] + width) continue;
    const int index = static_cast<int>(k) * rows + (row - first_row) + 1;
    // The last column may be only partly filled; its empty cells give 0.
    return index <= n ? index : 0;
  }
  return 0;
}

bool NameGrid::beside_columns(int row, int col) const {
  if (row < first_row || row > first_row - 1 + rows) return false;
  for (const int c : first_col)
    if (col >= c && col <= c + width) return false;
  return true;
}

// Overshooting does not keep the row: with 25 names in rows of 10, right from 18 gives 28 and
// lands on 1, and left from 3 gives -7 and lands on 25.
int NameGrid::moved(int from, int code) const {
  int to = from;
  const bool columns = first_col.size() > 1;
  if (code == keys::kUp) to = from - 1;
  if (code == keys::kDown) to = from + 1;
  if (columns && code == keys::kLeft) to = from - rows;
  if (columns && code == keys::kRight) to = from + rows;
  if (to > n) return 1;
  if (to < 1) return n;
  return to;
}

std::vector<std::string> padded_to_longest(const std::vector<std::string>& names) {
  std::size_t longest = 0;
  for (const std::string& s : names) longest = std::max(longest, s.size());
  std::vector<std::string> padded = names;
  for (std::string& s : padded) s.resize(longest, ' ');
  return padded;
}

void draw_grid_names(Ui& ui, const NameGrid& g, const std::vector<std::string>& names) {
  ui.con.color(ui.pal.white, ui.pal.red);
  for (int i = 1; i <= g.n; ++i) {
    ui.con.locate(g.row_of(i), g.col_of(i));
    ui.con.print(names[static_cast<std::size_t>(i - 1)]);
  }
}

int pick_from_grid(Ui& ui, const NameGrid& g, const std::vector<std::string>& names,
                   const NameGridOptions& o) {
  Console& con = ui.con;
  int current = 1;
  draw_entry(ui, g, names, o, current, true);
  for (;;) {
    con.set_locks(false, false);
    con.flush_input();
    const auto e = con.wait_event(-1);
    if (!e || (o.right_button_ignored && right_button_only(*e))) continue;
    if (e->is_click()) {
      const int at = g.index_at(e->click.row, e->click.col);
      if (at > 0) return choose_clicked(ui, g, names, o, at);
      if (o.beep_beside_columns || !g.beside_columns(e->click.row, e->click.col)) con.beep();
      continue;
    }
    // Codes are compared, so capital H, P, K and M move the highlight too.
    const int code = e->key.code;
    if (code == keys::kEscape) return 0;
    // Asked after Escape but before Enter, so the caller's predicate can claim Enter but not
    // Escape.
    if (o.leaves && o.leaves(code)) return kGridLeft;
    if (code == keys::kEnter) return current;
    // The old entry is drawn plain before the new one is highlighted. For a key that moves nothing
    // both are the same entry, and this order leaves it highlighted.
    draw_entry(ui, g, names, o, current, false);
    current = g.moved(current, code);
    draw_entry(ui, g, names, o, current, true);
  }
}

}  // namespace lv

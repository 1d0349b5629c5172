// The pupil list. The highlight is kept as a position only: its row and column
// follow from the grid, which is what the moves and their wraps amount to.
#include "pupils/pupil_list.h"

#include <algorithm>
#include <string>

#include "common/toolkit.h"

namespace lv {
namespace {

constexpr int kFirstRow = 6;
constexpr int kFrameRow = 5;
constexpr int kFrameHeight = 14;
constexpr int kMaxRows = 13;
constexpr int kColumnStep = 28;  // three columns sit 28 apart

// The keys that call the teacher's utilities from the name list: "*" and the
// keys that stand beside it or share it on French keyboards.
bool is_star_key(int code) {
  return code == 42 || code == 36 || code == 56 || code == 230 || code == 43;
}

struct PupilList {
  PupilGrid grid;
  std::vector<std::string> entries;  // padded to the longest
  int current = 1;
};

void draw_entry(Ui& ui, const PupilList& l, int position, bool highlighted) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  if (highlighted)
    con.color(ui.colour_flag == 0 ? p.black : p.red, p.grey);
  else
    con.color(p.white, p.red);
  con.locate(l.grid.row_of(position), l.grid.col_of(position) - 1);
  con.print(" " + l.entries[static_cast<std::size_t>(position - 1)] + " ");
  con.color(ui.pal.white, ui.pal.red);
}

void draw_list(Ui& ui, const PupilList& l) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  con.color(p.white);
  shadow_box(ui, kFrameRow, l.grid.entry_col[0] - 2, l.grid.frame_width, kFrameHeight, p.red);
  con.color(p.white, p.red);
  for (int i = 1; i <= l.grid.n; ++i) {
    con.locate(l.grid.row_of(i), l.grid.col_of(i));
    con.print(l.entries[static_cast<std::size_t>(i - 1)]);
  }
  con.color(p.grey, p.black);
  const std::string legend =
      l.grid.columns == 1 ? pupils_vertical_arrow_legend() : four_arrow_legend();
  centred_message(ui, 23, p.grey, legend + std::string(20, ' ') + "[Echap]=Fin");
  draw_entry(ui, l, 1, true);
}

// The position a move key leads to from `from`, wrapping at both ends.
int moved(const PupilGrid& g, int from, int code) {
  int to = from;
  if (code == keys::kUp) to = from - 1;
  if (code == keys::kDown) to = from + 1;
  if (g.columns > 1 && code == keys::kLeft) to = from - g.rows;
  if (g.columns > 1 && code == keys::kRight) to = from + g.rows;
  if (to > g.n) return 1;
  if (to < 1) return g.n;
  return to;
}

// A chosen cell: shown highlighted alone for a moment.
int choose_clicked(Ui& ui, PupilList& l, int position) {
  for (int i = 1; i <= l.grid.n; ++i) draw_entry(ui, l, i, false);
  draw_entry(ui, l, position, true);
  pause_for(ui, 0.5);
  return position;
}

// What a click gives: a position, or 0 to keep waiting (after a beep for a
// click beside the entries).
int position_of_click(Ui& ui, const PupilGrid& g, const Click& c) {
  if (c.row < kFirstRow || c.row > kFirstRow - 1 + g.rows) {
    ui.con.beep();
    return 0;
  }
  const int at = g.position_at(c.row, c.col);
  if (at == 0) ui.con.beep();
  return std::max(at, 0);
}

}  // namespace

int PupilGrid::row_of(int position) const {
  return kFirstRow + (position - 1) % rows;
}

int PupilGrid::col_of(int position) const {
  return entry_col[static_cast<std::size_t>((position - 1) / rows)];
}

int PupilGrid::position_at(int row, int col) const {
  if (row < kFirstRow || row > kFirstRow - 1 + rows) return -1;
  for (int k = 0; k < columns; ++k) {
    const int c = entry_col[static_cast<std::size_t>(k)];
    if (col < c || col > c + entry_width) continue;
    const int position = k * rows + (row - kFirstRow) + 1;
    return position <= n ? position : 0;
  }
  return -1;
}

PupilGrid pupil_grid(int n, int entry_width, ColumnSet set) {
  PupilGrid g;
  g.n = n;
  g.entry_width = entry_width;
  const bool set1 = set == ColumnSet::name_choice;
  if (n <= kMaxRows) {
    g.columns = 1;
    g.rows = kMaxRows;
    g.entry_col = {set1 ? 28 : 31};
    g.frame_width = entry_width + 4;
  } else if (n <= 2 * kMaxRows) {
    g.columns = 2;
    g.rows = (n + 1) / 2;
    g.entry_col = set1 ? std::vector<int>{15, 45} : std::vector<int>{18, 47};
    g.frame_width = g.entry_col[1] + entry_width - g.entry_col[0] + 4;
  } else {
    g.columns = 3;
    g.rows = (n + 2) / 3;
    g.entry_col = {5, 5 + kColumnStep, 5 + 2 * kColumnStep};
    const int c1 = g.entry_col[0], c3 = g.entry_col[2];
    int width = c3 + entry_width - c1 + 4;
    if (entry_width + c3 + 4 > 79) width = 80 - c1;
    g.frame_width = width - 1;
  }
  return g;
}

int pick_pupil(Ui& ui, const std::vector<std::string>& entries, StarKey star, ColumnSet set) {
  Console& con = ui.con;
  PupilList l;
  l.entries = entries;
  std::size_t longest = 0;
  for (const std::string& e : entries) longest = std::max(longest, e.size());
  for (std::string& e : l.entries) e.resize(longest, ' ');
  l.grid = pupil_grid(static_cast<int>(entries.size()), static_cast<int>(longest), set);
  if (l.grid.n == 0) return 0;
  draw_list(ui, l);

  for (;;) {
    con.set_locks(false, false);
    con.flush_input();
    const auto e = con.wait_event(-1);
    if (!e) continue;
    if (e->is_click()) {
      const int at = position_of_click(ui, l.grid, e->click);
      if (at > 0) return choose_clicked(ui, l, at);
      continue;
    }
    // Codes are compared, so capital H, P, K and M move the highlight too.
    const int code = e->key.code;
    if (code == keys::kEscape) return 0;
    if (star == StarKey::picks && is_star_key(code)) return kPickStar;
    draw_entry(ui, l, l.current, false);
    l.current = moved(l.grid, l.current, code);
    draw_entry(ui, l, l.current, true);
    if (code == keys::kEnter) return l.current;
  }
}

}  // namespace lv

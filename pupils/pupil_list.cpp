// The pupil list: where its entries sit, its frame and its legend; the moves,
// clicks and highlight are the toolkit's name grid.
#include "pupils/pupil_list.h"

#include <algorithm>
#include <string>

#include "common/toolkit.h"

namespace lv::pupils {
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

void draw_list(Ui& ui, const PupilGrid& g, const std::vector<std::string>& entries) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  con.color(p.white);
  shadow_box(ui, kFrameRow, g.first_col[0] - 2, g.frame_width, kFrameHeight, p.red);
  draw_grid_names(ui, g, entries);
  con.color(p.grey, p.black);
  const std::string legend =
      g.first_col.size() == 1 ? pupils_vertical_arrow_legend() : four_arrow_legend();
  centred_message(ui, 23, p.grey, legend + std::string(20, ' ') + "[Echap]=Fin");
}

}  // namespace

PupilGrid pupil_grid(int n, int entry_width, ColumnSet set) {
  PupilGrid g;
  g.n = n;
  g.width = entry_width;
  g.first_row = kFirstRow;
  const bool set1 = set == ColumnSet::name_choice;
  if (n <= kMaxRows) {
    g.rows = kMaxRows;
    g.first_col = {set1 ? 28 : 31};
    g.frame_width = entry_width + 4;
  } else if (n <= 2 * kMaxRows) {
    g.rows = (n + 1) / 2;
    g.first_col = set1 ? std::vector<int>{15, 45} : std::vector<int>{18, 47};
    g.frame_width = g.first_col[1] + entry_width - g.first_col[0] + 4;
  } else {
    g.rows = (n + 2) / 3;
    g.first_col = {5, 5 + kColumnStep, 5 + 2 * kColumnStep};
    const int c1 = g.first_col[0], c3 = g.first_col[2];
    int width = c3 + entry_width - c1 + 4;
    if (entry_width + c3 + 4 > 79) width = 80 - c1;
    g.frame_width = width - 1;
  }
  return g;
}

int pick_pupil(Ui& ui, const std::vector<std::string>& entries, StarKey star, ColumnSet set) {
  const std::vector<std::string> padded = padded_to_longest(entries);
  const int longest = padded.empty() ? 0 : static_cast<int>(padded[0].size());
  const PupilGrid g = pupil_grid(static_cast<int>(entries.size()), longest, set);
  if (g.n == 0) return 0;
  draw_list(ui, g, padded);
  NameGridOptions o;
  o.highlight_fg = ui.colour_flag == 0 ? ui.pal.black : ui.pal.red;
  o.colours_restored = true;
  o.beep_beside_columns = false;
  o.click_redraw = ClickRedraw::entries;
  o.click_pause = 0.5;
  if (star == StarKey::picks) o.leaves = is_star_key;
  const int picked = pick_from_grid(ui, g, padded, o);
  return picked == kGridLeft ? kPickStar : picked;
}

}  // namespace lv::pupils

// The class lists of classes/ and of drive A:, read from the directories
// themselves, and the class chooser: a grid of up to 39 names in one to three
// columns, picked with the arrows, Enter or a click.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "common/toolkit.h"
#include "common/words.h"
#include "platform/files.h"
#include "transfer/program.h"

namespace lv::transfer {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxClasses = 39;
constexpr int kFirstRow = 6;
constexpr int kBoxRow = 5;
constexpr int kBoxHeight = 14;

}  // namespace

std::vector<std::string> class_names(const std::vector<std::string>& file_names) {
  std::set<std::string> found;  // capitals, ascending codes
  for (const std::string& file : file_names) {
    if (!files::is_dos_name(file)) continue;
    const std::string name = to_upper(file);
    const auto dot = name.find('.');
    if (dot == std::string::npos || name.substr(dot + 1) != "LVE") continue;
    found.insert(name.substr(0, dot));
  }
  std::vector<std::string> out(found.begin(), found.end());
  if (out.size() > kMaxClasses) out.resize(kMaxClasses);
  return out;
}

std::vector<std::string> disk_classes(Platform& pf) {
  const fs::path dir = pf.data_dir / "classes";
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    if (ec.value() == ENOENT || ec.value() == ENOTDIR) return {};
    throw RunError(files::data_error_from_errno(ec.value()), "cannot list " + dir.string(),
                   dir.string());
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec)
      throw RunError(files::data_error_from_errno(ec.value()), "cannot list " + dir.string(),
                     dir.string());
    if (it->symlink_status(ec).type() == fs::file_type::regular)
      names.push_back(it->path().filename().string());
  }
  return class_names(names);
}

std::vector<std::string> floppy_classes(const drive::Drive& d) {
  return class_names(d.file_names());
}

// --- The grid ---

int ClassGrid::row_of(int index) const {
  return kFirstRow + (index - 1) % rows;
}

int ClassGrid::col_of(int index) const {
  return first_col[static_cast<std::size_t>((index - 1) / rows)];
}

int ClassGrid::index_at(int row, int col) const {
  if (row < kFirstRow || row > kFirstRow - 1 + rows) return 0;
  for (std::size_t k = 0; k < first_col.size(); ++k) {
    if (col < first_col[k] || col > first_col[k] + width) continue;
    const int index = static_cast<int>(k) * rows + (row - kFirstRow) + 1;
    return index <= n ? index : 0;
  }
  return 0;
}

int ClassGrid::moved(int from, int code) const {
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

ClassGrid class_grid(int n, int width) {
  ClassGrid g;
  g.n = n;
  g.width = width;
  if (n <= 13) {
    g.rows = n;
    g.first_col = {35};
    g.box_width = width + 4;
  } else if (n <= 26) {
    g.rows = (n + 1) / 2;
    g.first_col = {22, 50};
    g.box_width = width + 32;
  } else {
    g.rows = (n + 2) / 3;
    g.first_col = {10, 38, 66};
    g.box_width = width + 70 > 79 ? 69 : width + 59;
  }
  return g;
}

namespace {

struct Chooser {
  ClassGrid grid;
  std::vector<std::string> names;  // padded to the longest
  int current = 1;
};

void draw_name(Ui& ui, const Chooser& c, int index, bool highlighted) {
  const Palette& p = ui.pal;
  if (highlighted)
    ui.con.color(ui.colour_flag == 1 ? p.red : p.black, p.grey);
  else
    ui.con.color(p.white, p.red);
  ui.con.locate(c.grid.row_of(index), c.grid.col_of(index) - 1);
  ui.con.print(" " + c.names[static_cast<std::size_t>(index - 1)] + " ");
}

void draw_names(Ui& ui, const Chooser& c) {
  ui.con.color(ui.pal.white, ui.pal.red);
  for (int i = 1; i <= c.grid.n; ++i) {
    ui.con.locate(c.grid.row_of(i), c.grid.col_of(i));
    ui.con.print(c.names[static_cast<std::size_t>(i - 1)]);
  }
}

void draw_chooser(Ui& ui, const Chooser& c) {
  const Palette& p = ui.pal;
  shadow_box(ui, kBoxRow, c.grid.first_col[0] - 2, c.grid.box_width, kBoxHeight, p.red);
  draw_names(ui, c);
  const std::string& arrows =
      c.grid.first_col.size() == 1 ? vertical_arrow_legend() : transfer_four_arrow_legend();
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey, arrows + std::string(20, ' ') + "[Echap] = Fin");
  draw_name(ui, c, c.current, true);
}

// A click on a name: the names again, the clicked one highlighted for a second.
int choose_clicked(Ui& ui, Chooser& c, int index) {
  draw_names(ui, c);
  draw_name(ui, c, index, true);
  pause_for(ui, 0.5);
  return index;
}

}  // namespace

int choose_class(Ui& ui, const std::vector<std::string>& names) {
  Console& con = ui.con;
  Chooser c;
  c.names = names;
  std::size_t longest = 0;
  for (const std::string& s : names) longest = std::max(longest, s.size());
  for (std::string& s : c.names) s.resize(longest, ' ');
  c.grid = class_grid(static_cast<int>(names.size()), static_cast<int>(longest));
  if (c.grid.n == 0) return 0;
  draw_chooser(ui, c);
  for (;;) {
    con.set_locks(false, false);
    con.flush_input();
    const auto e = con.wait_event(-1);
    if (!e || right_button_only(*e)) continue;
    if (e->is_click()) {
      const int at = c.grid.index_at(e->click.row, e->click.col);
      if (at > 0) return choose_clicked(ui, c, at);
      con.beep();
      continue;
    }
    // Codes are compared, so capital H, P, K and M move the highlight too.
    const int code = e->key.code;
    if (code == keys::kEscape) return 0;
    if (code == keys::kEnter) return c.current;
    draw_name(ui, c, c.current, false);
    c.current = c.grid.moved(c.current, code);
    draw_name(ui, c, c.current, true);
  }
}

}  // namespace lv::transfer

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

// Three columns of 13 rows; the names then take rows 6 to 18, in a box that starts on row 5.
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
    // A directory that does not exist yet counts as one without classes; other failures to open it
    // reach the caller as a RunError.
    if (ec.value() == ENOENT || ec.value() == ENOTDIR) return {};
    throw RunError(files::data_error_from_errno(ec.value()), "cannot list " + dir.string(),
                   dir.string());
  }
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec)
      throw RunError(files::data_error_from_errno(ec.value()), "cannot list " + dir.string(),
                     dir.string());
    // symlink_status does not follow links, so a link to a class file is left out, like a
    // directory.
    if (it->symlink_status(ec).type() == fs::file_type::regular)
      names.push_back(it->path().filename().string());
  }
  return class_names(names);
}

std::vector<std::string> floppy_classes(const drive::Drive& d) {
  return class_names(d.file_names());
}

// --- The chooser ---

ClassGrid class_grid(int n, int width) {
  ClassGrid g;
  g.n = n;
  g.width = width;
  g.first_row = kFirstRow;
  if (n <= 13) {
    g.rows = n;
    g.first_col = {35};
    g.box_width = width + 4;
  } else if (n <= 26) {
    // Rounded up so that an odd count fits: 15 names take 8 rows.
    g.rows = (n + 1) / 2;
    g.first_col = {22, 50};
    g.box_width = width + 32;
  } else {
    g.rows = (n + 2) / 3;
    g.first_col = {10, 38, 66};
    // Names of 8 characters give 78, within 79, so the box is 67 wide; from 10 characters on it
    // stays at 69.
    g.box_width = width + 70 > 79 ? 69 : width + 59;
  }
  return g;
}

namespace {

void draw_chooser(Ui& ui, const ClassGrid& g, const std::vector<std::string>& names) {
  const Palette& p = ui.pal;
  shadow_box(ui, kBoxRow, g.first_col[0] - 2, g.box_width, kBoxHeight, p.red);
  draw_grid_names(ui, g, names);
  const std::string& arrows =
      g.first_col.size() == 1 ? vertical_arrow_legend() : transfer_four_arrow_legend();
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey, arrows + std::string(20, ' ') + "[Echap] = Fin");
}

}  // namespace

// Returns a position counted from 1, which the callers lower by one to index their list. 0, which
// they treat as a cancelled transfer, also comes back for an empty list, before anything is drawn.
int choose_class(Ui& ui, const std::vector<std::string>& names) {
  const std::vector<std::string> padded = padded_to_longest(names);
  // Once padded, the names share one length, so the first one gives the longest.
  const int longest = padded.empty() ? 0 : static_cast<int>(padded[0].size());
  const ClassGrid g = class_grid(static_cast<int>(names.size()), longest);
  if (g.n == 0) return 0;
  draw_chooser(ui, g, padded);
  NameGridOptions o;
  o.highlight_fg = ui.colour_flag == 1 ? ui.pal.red : ui.pal.black;
  o.right_button_ignored = true;
  o.click_redraw = ClickRedraw::names;
  o.click_pause = 0.5;
  return pick_from_grid(ui, g, padded, o);
}

}  // namespace lv::transfer

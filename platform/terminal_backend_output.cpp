// The screen on the terminal: only the cells that changed are sent; a window
// smaller than 80 x 25 shows a message instead until it is made big enough.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp850.h"
#include "platform/terminal_backend_impl.h"
#include "platform/terminal_backend_looks.h"

namespace lv {
namespace {

constexpr const char* kTooSmallMessage =
    "Agrandissez la fenêtre : 80 colonnes sur 25 lignes au moins.";

constexpr const char* kSizeRequest = "\x1b[8;25;80t";
constexpr int kSizeRequestWait_ms = 300;

constexpr const char* kTooSmallMessageAscii =
    "Agrandissez la fenetre : 80 colonnes sur 25 lignes au moins.";

}  // namespace

void TerminalBackend::Impl::draw(const Screen& s) {
  std::array<cchar_t, kCols> run{};
  for (int r = 0; r < kRows; ++r) {
    const std::size_t base = static_cast<std::size_t>(r) * kCols;
    int first = 0;
    int last = kCols - 1;
    if (shown_valid) {
      while (first < kCols && s.cells[base + first] == shown[base + first]) ++first;
      if (first == kCols) continue;
      while (s.cells[base + last] == shown[base + last]) --last;
    }
    // One span per row: curses itself sends only the cells that differ.
    for (int c = first; c <= last; ++c) {
      const Cell& model_cell = s.cells[base + c];
      const Cell cell = plain_blocks   ? plain_block_cell(model_cell)
                        : solid_blocks ? full_block_cell(model_cell, bright_backgrounds)
                                       : model_cell;
      const wchar_t text[2] = {glyphs[cell.ch], L'\0'};
      const CellLook& look = looks[cell.attr];
      setcchar(&run[static_cast<std::size_t>(c - first)], text, look.attrs, look.pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, r, first, run.data(), last - first + 1);
    std::copy(s.cells.begin() + static_cast<long>(base + first),
              s.cells.begin() + static_cast<long>(base + last + 1),
              shown.begin() + static_cast<long>(base + first));
  }
  shown_valid = true;
}

void TerminalBackend::Impl::place_cursor(const Screen& s) {
  const int visibility = s.cursor_visible ? 1 : 0;
  if (s.cursor_visible) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, std::clamp(s.row, 1, kRows) - 1, std::clamp(s.col, 1, kCols) - 1);
  } else {
    leaveok(stdscr, TRUE);
  }
  if (visibility != cursor_visibility) {
    curs_set(visibility);
    cursor_visibility = visibility;
  }
}

// A tall cursor (insert) is a block, the usual two scan lines an underline.
void TerminalBackend::Impl::set_cursor_shape(const Screen& s) {
  if (!s.cursor_visible || set_shape == nullptr) return;
  const int shape = s.cursor_end - s.cursor_start >= 3 ? 2 : 4;
  if (shape != cursor_shape) {
    write_out(tiparm(set_shape, shape));
    cursor_shape = shape;
  }
}

void TerminalBackend::Impl::show_too_small_message() {
  werase(stdscr);
  const std::string text = utf8 ? kTooSmallMessage : kTooSmallMessageAscii;
  // Word-wrapped into the width there is, centred.
  std::vector<std::string> lines;
  std::string line;
  std::size_t line_cells = 0;
  const std::size_t width = static_cast<std::size_t>(std::max(COLS, 1));
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    const std::size_t cells = cp850::from_utf8(word).size();
    if (line_cells > 0 && line_cells + 1 + cells > width) {
      lines.push_back(line);
      line.clear();
      line_cells = 0;
    }
    if (line_cells > 0) {
      line += ' ';
      ++line_cells;
    }
    line += word;
    line_cells += cells;
    pos = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int cells = static_cast<int>(cp850::from_utf8(lines[i]).size());
    mvwaddstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - cells) / 2), lines[i].c_str());
  }
  leaveok(stdscr, TRUE);
  curs_set(0);
  cursor_visibility = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

// Shows the message and lets nothing else happen until the window is big
// enough; input typed meanwhile is dropped.
void TerminalBackend::Impl::wait_until_big_enough() {
  // xterm and the terminals that follow it resize their window on request
  // (CSI 8 ; rows ; columns t); a short wait for the new size spares the
  // message where the request is honoured.
  write_out(kSizeRequest);
  wtimeout(stdscr, kSizeRequestWait_ms);
  wint_t resized = 0;
  if (wget_wch(stdscr, &resized) == ERR) check_hangup();
  while (too_small()) {
    show_too_small_message();
    wtimeout(stdscr, -1);
    wint_t ch = 0;
    if (wget_wch(stdscr, &ch) == ERR) check_hangup();
  }
  redraw_everything();
}

void TerminalBackend::Impl::redraw_everything() {
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid = false;
  cursor_visibility = -1;
  if (have_model) {
    draw(model);
    place_cursor(model);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace lv

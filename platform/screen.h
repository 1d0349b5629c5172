// The 80 x 25 text screen model: cells, cursor, colours and BASIC print rules.
//
// Print rules (what every screen relies on):
// - Rows and columns count from 1. An attribute is background * 16 + foreground
//   (background 0-7, foreground 0-15).
// - print() writes each byte as a glyph at the cursor with the current colours and
//   moves right. Printing into column 80 moves the cursor to column 1 of the next
//   row at once and remembers it, so a line end right after it adds no empty row.
// - A line end moves to column 1 of the next row.
// - The print window is rows win_top..win_bottom; by default rows 1 to 24. When a
//   line end or a wrap leaves the window's last row, the window scrolls up by one
//   row (the new last row is blank in the current background) and the cursor
//   stays on that last row.
// - Row 25 lies outside the default window, like the function-key line of the
//   DOS screen: a line end or a wrap there never scrolls; the cursor stays on row
//   25 at column 1. So no screen can scroll by accident from its bottom rows.
// - A cursor placed outside the window (by locate) prints where it is; a line end
//   there moves down one row without scrolling, stopping at row 25.
// - cls() clears the print window to the current background and puts the cursor
//   at its top row, column 1.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

constexpr int kRows = 25;
constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct Screen {
  std::array<Cell, kRows * kCols> cells{};
  int row = 1;  // cursor
  int col = 1;
  int fg = 7;
  int bg = 0;
  bool cursor_visible = false;
  int cursor_start = 6;  // scan lines of the cursor block (0-7)
  int cursor_end = 7;
  int win_top = 1;
  int win_bottom = 24;
  bool wrapped = false;  // the last print filled column 80
  int border = 0;        // border colour; no terminal shows it
};

Cell& cell_at(Screen& s, int row, int col);
const Cell& cell_at(const Screen& s, int row, int col);
uint8_t make_attr(int fg, int bg);

void screen_locate(Screen& s, int row, int col);
void screen_color(Screen& s, int fg, int bg);
void screen_print(Screen& s, std::string_view bytes);
void screen_newline(Screen& s);
void screen_cls(Screen& s);
void screen_view_print(Screen& s, int top, int bottom);
void screen_view_print_reset(Screen& s);

// Text of one row as CP850 bytes (80 characters), and as UTF-8.
std::string screen_row_bytes(const Screen& s, int row);
std::string screen_row_utf8(const Screen& s, int row);

}  // namespace lv

/*
 * Applies the print rules to a Screen passed in by the caller; nothing is kept between calls
 * outside it. Printing, wraps and line ends all move down through next_line, which alone decides
 * between scrolling and stepping. The wrapped flag links screen_print to a following
 * screen_newline, and the calls that move the cursor or the window clear it.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/cp850.h"

namespace lv {
namespace {

bool inside_window(const Screen& s) {
  return s.row >= s.win_top && s.row <= s.win_bottom;
}

void scroll_window(Screen& s) {
  // Rows are copied from the top down, so each is read before it is overwritten. A one-row window
  // skips the loop and is only blanked.
  for (int r = s.win_top; r < s.win_bottom; ++r)
    for (int c = 1; c <= kCols; ++c) cell_at(s, r, c) = cell_at(s, r + 1, c);
  const Cell blank{' ', make_attr(s.fg, s.bg)};
  for (int c = 1; c <= kCols; ++c) cell_at(s, s.win_bottom, c) = blank;
}

// Moves the cursor to column 1 of the next row, scrolling the window when needed.
void next_line(Screen& s) {
  s.col = 1;
  if (inside_window(s)) {
    if (s.row == s.win_bottom) {
      scroll_window(s);
    } else {
      ++s.row;
    }
  } else if (s.row < kRows) {
    ++s.row;
  }
}

}  // namespace

Cell& cell_at(Screen& s, int row, int col) {
  // Row 2, column 1 is index 80. Nothing is checked here: the caller must keep to rows 1-25 and
  // columns 1-80.
  return s.cells[(row - 1) * kCols + (col - 1)];
}
const Cell& cell_at(const Screen& s, int row, int col) {
  return s.cells[(row - 1) * kCols + (col - 1)];
}

uint8_t make_attr(int fg, int bg) {
  // Foreground 7 on background 1 gives 0x17.
  return static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15));
}

void screen_locate(Screen& s, int row, int col) {
  s.row = std::clamp(row, 1, kRows);
  s.col = std::clamp(col, 1, kCols);
  s.wrapped = false;
}

void screen_color(Screen& s, int fg, int bg) {
  // A negative colour leaves the current one as it is.
  if (fg >= 0) s.fg = fg & 15;
  if (bg >= 0) s.bg = bg & 7;
}

void screen_print(Screen& s, std::string_view bytes) {
  for (char ch : bytes) {
    cell_at(s, s.row, s.col) = Cell{static_cast<uint8_t>(ch), make_attr(s.fg, s.bg)};
    s.wrapped = false;
    if (s.col == kCols) {
      next_line(s);
      // Set after the move, since it describes the new position; the next byte printed clears it.
      s.wrapped = true;
    } else {
      ++s.col;
    }
  }
}

void screen_newline(Screen& s) {
  if (s.wrapped) {
    s.wrapped = false;
    return;
  }
  next_line(s);
}

void screen_cls(Screen& s) {
  const Cell blank{' ', make_attr(s.fg, s.bg)};
  for (int r = s.win_top; r <= s.win_bottom; ++r)
    for (int c = 1; c <= kCols; ++c) cell_at(s, r, c) = blank;
  if (s.win_top == 1 && s.win_bottom == 24) {
    // A full-screen clear also blanks row 25.
    for (int c = 1; c <= kCols; ++c) cell_at(s, 25, c) = blank;
  }
  s.row = s.win_top;
  s.col = 1;
  s.wrapped = false;
}

void screen_view_print(Screen& s, int top, int bottom) {
  s.win_top = std::clamp(top, 1, kRows);
  // The bottom is held at or below the top row, so the window always has a row: 10 to 5 becomes
  // row 10 alone.
  s.win_bottom = std::clamp(bottom, s.win_top, kRows);
  s.row = s.win_top;
  s.col = 1;
  s.wrapped = false;
}

void screen_view_print_reset(Screen& s) {
  s.win_top = 1;
  s.win_bottom = 24;
  // The cursor stays where it was, unlike in screen_view_print.
  s.wrapped = false;
}

std::string screen_row_bytes(const Screen& s, int row) {
  std::string out(kCols, ' ');
  for (int c = 1; c <= kCols; ++c) out[c - 1] = static_cast<char>(cell_at(s, row, c).ch);
  return out;
}

std::string screen_row_utf8(const Screen& s, int row) {
  return cp850::to_utf8(screen_row_bytes(s, row));
}

}  // namespace lv

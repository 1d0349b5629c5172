// The toolkit's prompts and entries: yes/no, quit, choice list, typed entry and
// the reading timer. Each waits on the console's input with a deadline or none;
// a left click acts as the key that the clicked text shows.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "common/toolkit.h"
#include "common/words.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"

namespace lv {
namespace {

constexpr int kMessageRow = 23;
constexpr uint16_t kYes = 'O', kNo = 'N', kStar = '*';

bool is_plain(const Key& k, uint16_t code) {
  return !k.extended && k.code == code;
}

bool blank_edged(const Ui& ui) {
  return ui.style.list_legend == ListLegend::blank_edged;
}

// --- Yes/no prompt ---

// The answer a click on the prompt gives, or 0 (the click then beeps).
uint16_t answer_of_click(const Click& c, int row, int col) {
  if (c.row != row) return 0;
  if (c.col >= col && c.col <= col + 5) return kYes;
  if (c.col >= col + 10 && c.col <= col + 14) return kNo;
  return 0;
}

bool ends_yes_no(const Ui& ui, uint16_t code) {
  if (code == kYes || code == kNo || code == keys::kEscape) return true;
  // The pupil program's prompt is not ended by Enter.
  return code == keys::kEnter && ui.style.enter_ends_yes_no;
}

// --- Quit prompt ---

struct SavedRow {
  std::array<uint8_t, kCols> chars{};
  std::array<uint8_t, kCols> attrs{};
  bool any_background = false;
};

SavedRow save_row(const Console& con, int row) {
  SavedRow s;
  for (int c = 1; c <= kCols; ++c) {
    s.chars[static_cast<std::size_t>(c - 1)] = con.char_at(row, c);
    s.attrs[static_cast<std::size_t>(c - 1)] = con.attr_at(row, c);
    if ((con.attr_at(row, c) >> 4) != 0) s.any_background = true;
  }
  return s;
}

// Prints the row back on black: each cell in its own foreground when the row
// had no coloured background, else all in grey.
void restore_row(Ui& ui, const SavedRow& s, int row) {
  Console& con = ui.con;
  for (int c = 1; c <= kCols; ++c) {
    const auto i = static_cast<std::size_t>(c - 1);
    con.color(s.any_background ? ui.pal.grey : (s.attrs[i] & 15), ui.pal.black);
    con.locate(row, c);
    con.print(std::string(1, static_cast<char>(s.chars[i])));
  }
}

// --- Choice list ---

void draw_item(Ui& ui, int row, int col, const std::string& item, int fg, int bg) {
  ui.con.color(fg, bg);
  ui.con.locate(row, col - 1);
  ui.con.print(" " + item + " ");
}

struct ChoiceList {
  int top, col, colour;
  std::vector<std::string> items;
  int current = 1;
};

void draw_plain(Ui& ui, const ChoiceList& l, int i) {
  draw_item(ui, l.top + i - 1, l.col, l.items[static_cast<std::size_t>(i - 1)], ui.pal.white,
            l.colour);
}

void draw_highlighted(Ui& ui, const ChoiceList& l, int i) {
  const int fg = ui.colour_flag == 1 ? l.colour : ui.pal.black;
  draw_item(ui, l.top + i - 1, l.col, l.items[static_cast<std::size_t>(i - 1)], fg, ui.pal.grey);
}

void move_to(Ui& ui, ChoiceList& l, int i) {
  draw_plain(ui, l, l.current);
  l.current = i;
  draw_highlighted(ui, l, l.current);
}

// The key a click on the legend stands for (after its pause), or 0. The
// targets are the glyphs: the pupil program's legend begins with a blank, so
// its arrows and Enter symbol stand one column further right.
uint16_t legend_key_of_click(Ui& ui, const Click& c, int legend_row, int legend_col) {
  if (c.row != legend_row) return 0;
  if (blank_edged(ui)) ++legend_col;
  if (c.col == legend_col) {
    pause_for(ui, 0.2);
    return keys::kUp;
  }
  if (c.col == legend_col + 2) {
    pause_for(ui, 0.2);
    return keys::kDown;
  }
  if (c.col >= legend_col + 9 && c.col <= legend_col + 11) {
    pause_for(ui, 0.3);
    return keys::kEnter;
  }
  return 0;
}

// --- Typed entry ---

// A click on row 23 over the drawn "*" legend.
bool click_gives_star(const EntryOptions& opts, const Click& c) {
  const LegendSpan& s = opts.star_legend;
  return c.row == kMessageRow && s.first > 0 && c.col >= s.first && c.col <= s.last;
}

// Cursor back one place, a blank there, the cursor left on it.
void erase_back(Console& con) {
  int row = con.row(), col = con.col() - 1;
  if (col < 1) {
    col = kCols;
    row = row > 1 ? row - 1 : 1;
  }
  con.locate(row, col);
  con.print(" ");
  con.locate(row, col);
}

enum class EntryEnd { typed, star };

struct EntryField {
  int fg, bg, max_len, lo, hi;
  EntryOptions opts;
  int row = 1, col = 1;  // where the entry starts
};

// Reads keys into `typed` until the entry ends; "*" ends it at once.
EntryEnd read_entry(Ui& ui, const EntryField& f, std::string& typed) {
  Console& con = ui.con;
  for (;;) {
    const Event e = next_event(con);
    Key k = e.key;
    if (e.is_click()) {
      if (!click_gives_star(f.opts, e.click)) {
        con.beep();
        continue;
      }
      pause_for(ui, 0.5);
      k = Key{kStar, false};
    }
    if (is_plain(k, keys::kEscape)) {
      quit_prompt(ui, f.bg);
      typed.clear();
      return EntryEnd::typed;
    }
    if (is_plain(k, kStar) && f.opts.star_is_help) return EntryEnd::star;
    if (k.extended) {
      const bool back =
          k.code == keys::kLeft || k.code == keys::kDelete || k.code == keys::kShiftTab;
      if (back && !typed.empty()) {
        erase_back(con);
        typed.pop_back();
      }
      continue;
    }
    if (k.code == keys::kEnter) return EntryEnd::typed;
    if (k.code == keys::kBackspace) {
      if (!typed.empty()) {
        erase_back(con);
        typed.pop_back();
      }
      continue;
    }
    if (k.code == keys::kSpace && f.lo == 33) return EntryEnd::typed;
    if (k.code < f.lo || k.code > f.hi) {
      // The warnings print on row 23; the line end that closes the entry is
      // taken from the field, so that the screen never scrolls.
      const int row = con.row(), col = con.col();
      if (f.lo == '0') {
        digits_warning(ui, f.opts.warnings);
      } else {
        letters_warning(ui, f.opts.warnings);
      }
      con.locate(row, col);
      return EntryEnd::typed;
    }
    if (static_cast<int>(typed.size()) == f.max_len) {
      con.beep();  // the field is full
      continue;
    }
    const std::string ch(1, static_cast<char>(k.code));
    con.print(ch);
    typed += ch;
  }
}

void begin_entry(Ui& ui, const EntryField& f) {
  Console& con = ui.con;
  con.color(f.fg, f.bg);
  con.locate(f.row, f.col);
  con.show_cursor(true);
  // Letter fields start blanked.
  if (f.lo == 'A' || f.opts.blank_first) {
    con.print(std::string(static_cast<std::size_t>(f.max_len), ' '));
    con.locate(f.row, f.col);
  }
}

}  // namespace

int yes_no_prompt(Ui& ui) {
  Console& con = ui.con;
  const int row = con.row(), col = con.col();
  const Palette& p = ui.pal;
  con.color(p.grey);
  con.print("[");
  con.color(p.yellow);
  con.print("O");
  con.color(p.grey);
  con.print("]ui ou [");
  con.color(p.yellow);
  con.print("N");
  con.color(p.grey);
  con.print("]on ?");
  for (;;) {
    const Event e = next_event(con);
    uint16_t code = 0;
    if (e.is_click()) {
      code = answer_of_click(e.click, row, col);
      if (code == 0) {
        con.beep();
        continue;
      }
      pause_for(ui, 0.3);
    } else if (!e.key.extended && e.key.code < 256) {
      // Only characters answer: an extended key's scan code is no letter.
      code = static_cast<uint8_t>(upper_char(static_cast<char>(e.key.code)));
    }
    if (ends_yes_no(ui, code)) return code;
  }
}

void quit_prompt(Ui& ui, int restore_colour) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  // The caller goes on where it was: its cursor place comes back with row 23, so
  // that nothing it prints next lands on row 24 (where a line end scrolls).
  const int row = con.row(), col = con.col();
  mouse_show(con);
  con.show_cursor(false);
  const SavedRow saved = save_row(con, kMessageRow);

  blank_row23(ui, p.grey, p.black);
  con.locate(kMessageRow, 30);
  con.beep();
  con.print("Quitter  ");
  if (yes_no_prompt(ui) == kYes) {
    con.color(-1, p.black);
    con.cls();
    start_program(ui.pf, ui.self_program);
  }
  restore_row(ui, saved, kMessageRow);
  con.color(p.white, restore_colour);
  con.locate(row, col);
}

int choice_list(Ui& ui, int top, int col, const std::vector<std::string>& items, int colour,
                ListFrame frame, int legend_row, int legend_col, int start) {
  Console& con = ui.con;
  const Palette& p = ui.pal;
  const int n = static_cast<int>(items.size());
  if (n == 0) return 0;
  std::size_t longest = 0;
  for (const std::string& s : items) longest = s.size() > longest ? s.size() : longest;
  ChoiceList list{top, col, colour, items};
  list.current = start >= 1 && start <= n ? start : 1;
  for (std::string& s : list.items) s.resize(longest, ' ');
  con.show_cursor(false);

  if (!blank_edged(ui) || legend_row == kMessageRow) con.color(p.grey, p.black);
  con.locate(legend_row, legend_col);
  con.print(blank_edged(ui) ? pupils_vertical_arrow_legend() : vertical_arrow_legend());
  if (frame == ListFrame::boxed)
    shadow_box(ui, top - 1, col - 3, static_cast<int>(longest) + 4, n + 1, colour);
  for (int i = 1; i <= n; ++i) draw_plain(ui, list, i);
  draw_highlighted(ui, list, list.current);

  const int item_width = static_cast<int>(list.items[0].size());
  for (;;) {
    con.set_locks(false, false);
    con.flush_input();
    const Event e = next_event(con);
    uint16_t code = e.key.code;
    if (e.is_click()) {
      const Click& c = e.click;
      if (c.row >= top && c.row <= top + n - 1 && c.col >= col - 1 && c.col <= col + item_width) {
        for (int i = 1; i <= n; ++i) draw_plain(ui, list, i);
        const int chosen = c.row - top + 1;
        draw_item(ui, c.row, col, list.items[static_cast<std::size_t>(chosen - 1)], colour,
                  p.white);
        pause_for(ui, 0.3);
        return chosen;
      }
      code = legend_key_of_click(ui, c, legend_row, legend_col);
      if (code == 0) {
        con.beep();
        continue;
      }
    }
    // Codes are compared, so capital H and P move the cursor as Up and Down do.
    if (code == keys::kEscape) {
      if (ui.style.list_escape == ListEscape::returns_zero) return 0;
      quit_prompt(ui, colour);
    } else if (code == keys::kUp) {
      move_to(ui, list, list.current == 1 ? n : list.current - 1);
    } else if (code == keys::kDown) {
      move_to(ui, list, list.current == n ? 1 : list.current + 1);
    } else if (code == keys::kEnter) {
      return list.current;
    }
  }
}

std::string typed_entry(Ui& ui, int fg, int bg, int max_len, int lo, int hi,
                        const EntryOptions& opts) {
  Console& con = ui.con;
  EntryField field{fg, bg, max_len, lo, hi, opts};
  con.color(fg, bg);
  con.flush_input();
  field.row = con.row();
  field.col = con.col();
  for (;;) {
    begin_entry(ui, field);
    std::string typed;
    if (read_entry(ui, field, typed) == EntryEnd::star) {
      con.show_cursor(false);
      return std::string(1, static_cast<char>(kStar));
    }
    con.newline();
    const std::string result = to_upper(trim(typed));
    if (!result.empty() || hi == 's') {
      con.show_cursor(false);
      return result;
    }
    con.beep();  // nothing typed: the entry starts again
  }
}

double reading_timer(Ui& ui, int row, int col, int limit_s) {
  Console& con = ui.con;
  con.flush_input();
  shadow_box(ui, row - 1, col - 3, 2, 2, ui.pal.red);
  con.color(ui.pal.white, ui.pal.red);
  SecondCounter seconds = start_counting(con);
  for (;;) {
    const int e = elapsed_whole_seconds(con, seconds);
    con.locate(row, e < 10 ? col - 1 : col - 2);
    con.print(e < 1 ? std::string("0") : basic_number_bare(e));
    // At the limit or past it: a quit prompt left open may have outlasted it.
    if (e >= limit_s) return e;
    const auto ev = con.wait_event(next_second_s(seconds));
    if (!ev || right_button_only(*ev)) continue;
    if (ev->is_click()) {
      pause_for(ui, 0.2);
      return e;
    }
    if (is_plain(ev->key, keys::kEnter) || is_plain(ev->key, keys::kSpace)) return e;
    if (is_plain(ev->key, keys::kEscape)) quit_prompt(ui, ui.pal.red);
  }
}

}  // namespace lv

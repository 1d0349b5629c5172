// The two paragraph editors. Both show the text as one string from column 1 of
// the top row, wrapping at column 80 without regard to words, inside a print
// window of rows top - 1 to bottom, and move a block cursor with the arrows or
// the mouse. The cursor editor edits freely; the space editor only adds and
// removes blanks.
#include "text/editors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/toolkit.h"
#include "common/words.h"
#include "platform/cp850.h"

namespace lv {
namespace {

constexpr int kLineCols = 80;
constexpr int kHelpRow = 22;
constexpr int kLegendRow = 23;
// Real seconds a click waits before acting (the pause takes half of it).
constexpr double kClickPause_s = 0.4;
constexpr double kEnterClickPause_s = 0.6;
constexpr uint8_t kFirstTyped = 32, kLastTyped = 165;

constexpr char kArrowUp = 24, kArrowDown = 25, kArrowRight = 26, kArrowLeft = 27;

enum class Action {
  none,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert_mode,
  erase_at,      // Delete
  erase_before,  // Backspace
  space,
  enter,
  escape,
};

// A legend item that a click on row 23 acts as: columns counted from the
// legend's first column (0 for its first character).
struct LegendSpot {
  int first;
  int last;
  Action action;
};

// "Ret.Arr   Suppr   Inser   Origine   Fin   ↑ ↓ ← →     ◄─┘ = valider"
constexpr std::array<LegendSpot, 10> kCursorSpots = {{
    {54, 66, Action::enter},
    {0, 6, Action::erase_before},
    {10, 14, Action::erase_at},
    {18, 21, Action::insert_mode},
    {26, 32, Action::home},
    {36, 38, Action::end},
    {42, 42, Action::up},
    {44, 44, Action::down},
    {46, 46, Action::left},
    {48, 48, Action::right},
}};

// "↑ ↓ ← →    Espace    Ret.Arr   Suppr    ◄─┘ = valider"
constexpr std::array<LegendSpot, 8> kSpaceSpots = {{
    {0, 0, Action::up},
    {2, 2, Action::down},
    {4, 4, Action::left},
    {6, 6, Action::right},
    {11, 16, Action::space},
    {21, 27, Action::erase_before},
    {31, 35, Action::erase_at},
    {40, 52, Action::enter},
}};

std::string arrows_spaced() {
  return std::string{kArrowUp, ' ', kArrowDown, ' ', kArrowLeft, ' ', kArrowRight};
}

std::string cursor_legend() {
  return "Ret.Arr   Suppr   Inser   Origine   Fin   " + arrows_spaced() + " " +
         std::string(4, ' ') + enter_symbol() + " = valider";
}

std::string space_legend() {
  return arrows_spaced() + "    Espace    Ret.Arr   Suppr    " + enter_symbol() + " = valider";
}

// The move or edit an extended key stands for, by its scan code.
Action action_of_scan_code(uint16_t code) {
  switch (code) {
    case keys::kUp:
      return Action::up;
    case keys::kDown:
      return Action::down;
    case keys::kLeft:
      return Action::left;
    case keys::kRight:
      return Action::right;
    case keys::kHome:
      return Action::home;
    case keys::kEnd:
      return Action::end;
    case keys::kPageUp:
      return Action::page_up;
    case keys::kPageDown:
      return Action::page_down;
    case keys::kInsert:
      return Action::insert_mode;
    case keys::kDelete:
      return Action::erase_at;
    default:
      return Action::none;
  }
}

struct Editor {
  Ui& ui;
  std::string& text;
  int top;
  int bottom;
  int bottom_last_col;     // the cursor's last column on the bottom row
  std::size_t max_length;  // a character is added only below this length
  bool blanks_only;        // the space editor
  std::string help;
  std::string legend;
  const LegendSpot* spots;
  std::size_t spot_count;
  bool insert = true;
  int row = 0;
  int col = 1;

  int pos() const { return (row - top) * kLineCols + col; }
  int length() const { return static_cast<int>(text.size()); }

  void show_help_rows(bool blank_first) {
    Console& con = ui.con;
    con.color(-1, ui.pal.black);
    if (blank_first) {
      for (int r : {kHelpRow, kLegendRow}) {
        con.locate(r, 1);
        con.print(std::string(kLineCols, ' '));
      }
    }
    centred_message(ui, kHelpRow, ui.pal.light_green, help);
    show_legend();
  }

  void show_legend() { centred_message(ui, kLegendRow, ui.pal.grey, legend); }

  void open_window() {
    ui.con.color(ui.pal.black, ui.pal.grey);
    ui.con.view_print(top - 1, bottom);
  }

  // Prints the text from (top, 1). It never scrolls the window: a text that
  // fills the whole area has its last cell written in place, since printing
  // into column 80 of the window's last row would scroll.
  void draw(bool clear_first) {
    Console& con = ui.con;
    con.color(ui.pal.black, ui.pal.grey);
    if (clear_first) con.cls();
    con.locate(top, 1);
    const auto cells = static_cast<std::size_t>((bottom - top + 1) * kLineCols);
    if (text.size() < cells) {
      con.print(text);
      return;
    }
    con.print(std::string_view(text).substr(0, cells - 1));
    cell_at(con.screen(), bottom, kLineCols) =
        Cell{static_cast<uint8_t>(text[cells - 1]), make_attr(ui.pal.black, ui.pal.grey)};
  }

  // The range rules, in their order, before every key wait.
  void put_in_range() {
    if (col < 1) {
      col = 1;
      ui.con.beep();
    }
    if (row < top) {
      row = top;
      ui.con.beep();
    }
    if (col > kLineCols) {
      col = 1;
      ++row;
    }
    const int len = length();
    if (pos() > len + 1) {
      row = top + len / kLineCols;
      col = len - kLineCols * (len / kLineCols) + 1;
    }
    // Only a text longer than the area could send the cursor below it.
    row = std::min(row, bottom);
    if (row == bottom) col = std::min(col, bottom_last_col);
  }

  void show_cursor() {
    Console& con = ui.con;
    con.cursor_shape(insert || blanks_only ? 1 : 0, 7);
    con.show_cursor(true);
    con.locate(row, col);
  }

  bool can_add() const { return text.size() + 1 <= max_length; }

  void step_left() {
    if (col == 1 && row > top) {
      --row;
      col = kLineCols;
    } else {
      --col;
    }
  }

  void erase_before() {
    if (row == top && col == 1) return;
    const auto i = static_cast<std::size_t>(pos() - 2);
    if (blanks_only && text[i] != ' ') {
      ui.con.beep();
      return;
    }
    text.erase(i, 1);
    step_left();
    draw(true);
  }

  void erase_at() {
    const auto i = static_cast<std::size_t>(pos() - 1);
    if (i >= text.size()) {
      if (blanks_only) ui.con.beep();
      return;
    }
    if (blanks_only && text[i] != ' ') {
      ui.con.beep();
      return;
    }
    text.erase(i, 1);
    draw(true);
  }

  void add_blank() {
    if (!can_add()) {
      ui.con.beep();
      return;
    }
    text.insert(static_cast<std::size_t>(pos() - 1), 1, ' ');
    ++col;
    draw(false);
  }

  void type_character(char c) {
    if (!can_add()) {
      too_many_characters();
      return;
    }
    const auto i = static_cast<std::size_t>(pos() - 1);
    if (insert || i >= text.size()) {
      text.insert(i, 1, c);
    } else {
      text[i] = c;
    }
    ++col;
    draw(false);
  }

  void too_many_characters() {
    Console& con = ui.con;
    con.beep();
    con.view_print_reset();
    con.color(-1, ui.pal.black);
    con.locate(kLegendRow, 1);
    con.print(std::string(kLineCols, ' '));
    centred_message(ui, kLegendRow, ui.pal.light_red, "Tu as tapé trop de caractères !"_cp);
    key_or_click_wait(ui);
    con.color(-1, ui.pal.black);
    con.locate(kLegendRow, 1);
    con.print(std::string(kLineCols, ' '));
    show_legend();
    open_window();
  }

  // Applies a move or an edit; returns the key that ends the editor, or 0.
  int apply(Action a) {
    switch (a) {
      case Action::up:
        --row;
        break;
      case Action::down:
        ++row;
        break;
      case Action::left:
        step_left();
        break;
      case Action::right:
        ++col;
        break;
      case Action::home:
        col = 1;
        break;
      case Action::end:
        col = kLineCols;
        break;
      case Action::page_up:
        row = top;
        col = 1;
        break;
      case Action::page_down:
        row = bottom;
        col = kLineCols;
        break;
      case Action::insert_mode:
        if (!blanks_only) {
          insert = !insert;
          draw(true);
        }
        break;
      case Action::erase_at:
        erase_at();
        break;
      case Action::erase_before:
        erase_before();
        break;
      case Action::space:
        add_blank();
        break;
      case Action::enter:
        return keys::kEnter;
      case Action::escape:
        return keys::kEscape;
      case Action::none:
        break;
    }
    return 0;
  }

  // What a key stands for; a character the cursor editor types is handled here.
  Action action_of_key(const Key& k) {
    if (k.extended) return action_of_scan_code(k.code);
    switch (k.code) {
      case keys::kEnter:
        return Action::enter;
      case keys::kEscape:
        return Action::escape;
      case keys::kBackspace:
        return Action::erase_before;
      default:
        break;
    }
    if (blanks_only) {
      if (k.code == keys::kSpace) return Action::space;
      // Any other key is read by its code as an extended key's scan code, so
      // the capitals H, P, K, M, G, O, I, Q and S move the cursor or delete.
      const Action a = action_of_scan_code(k.code);
      return a == Action::insert_mode ? Action::none : a;
    }
    if (is_typed(k.code)) type_character(static_cast<char>(k.code));
    return Action::none;
  }

  // The printable characters up to 165, and the accented capitals beyond
  // (À, Î, Ô, È...), without which a text in small letters could not get its
  // capitals back.
  static bool is_typed(int code) {
    if (code >= kFirstTyped && code <= kLastTyped) return true;
    const char c = static_cast<char>(code);
    return code > kLastTyped && code <= 255 && upper_char(c) != lower_char(c);
  }

  // A click on the text moves the cursor there; on the legend it acts as the
  // item under it; anywhere else it beeps.
  Action action_of_click(const Click& c) {
    if (c.row >= top && c.row <= bottom) {
      row = c.row;
      col = c.col;
      pause_for(ui, kClickPause_s / 2);
      return Action::none;
    }
    if (c.row == kLegendRow) {
      const int offset = c.col - centred_column(legend.size());
      for (std::size_t i = 0; i < spot_count; ++i) {
        const LegendSpot& s = spots[i];
        if (offset >= s.first && offset <= s.last) {
          const double wait_s = s.action == Action::enter ? kEnterClickPause_s : kClickPause_s;
          pause_for(ui, wait_s / 2);
          return s.action;
        }
      }
    }
    ui.con.beep();
    return Action::none;
  }

  int run() {
    text = trim_right(text);
    row = top;
    col = 1;
    open_window();
    draw(true);
    for (;;) {
      put_in_range();
      show_cursor();
      const auto e = ui.con.wait_event(-1);
      if (!e) continue;
      Action a = Action::none;
      if (e->is_click()) {
        if (!right_button_only(*e)) a = action_of_click(e->click);
      } else {
        a = action_of_key(e->key);
      }
      if (const int end_key = apply(a); end_key != 0) {
        ui.con.view_print_reset();
        ui.con.show_cursor(false);
        return end_key;
      }
    }
  }
};

}  // namespace

int cursor_editor(Ui& ui, std::string& text, int top, int bottom, std::size_t max_length) {
  Editor ed{ui,
            text,
            top,
            bottom,
            kCursorEditorLastCol,
            max_length,
            false,
            "Avec les flèches, déplace le curseur là où tu veux faire tes modifications."_cp,
            cursor_legend(),
            kCursorSpots.data(),
            kCursorSpots.size()};
  ed.show_help_rows(true);
  return ed.run();
}

int space_editor(Ui& ui, std::string& text, int line_width, int top, int bottom,
                 std::size_t max_length) {
  Editor ed{ui,
            text,
            top,
            bottom,
            line_width - 2,
            max_length,
            true,
            "Avec les flèches, déplace le curseur là où tu veux insérer un espace."_cp,
            space_legend(),
            kSpaceSpots.data(),
            kSpaceSpots.size()};
  // Rows 22 and 23 are written over what the activity left there.
  ed.show_help_rows(false);
  return ed.run();
}

}  // namespace lv

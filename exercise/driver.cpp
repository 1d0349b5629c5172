// The exercise program activ_lv: after its start-up (start_up.cpp), the
// activity menu with the pupil's grade letters, the dispatch to the chosen
// activity and the recording of its mark, until the pupil leaves.
#include "exercise/driver.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "common/handoff.h"
#include "common/mouse.h"
#include "common/program_run.h"
#include "common/results_table.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "common/toolkit.h"
#include "exercise/activities.h"
#include "exercise/score_recording.h"
#include "exercise/start_up.h"
#include "exercise/state.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/errors.h"

namespace lv::exercise {
namespace {

constexpr int kResultsChoice = 42;  // the activity menu's answer for the results key
constexpr int kItemCount = kActivityCount, kItemsPerColumn = 6;
constexpr int kFirstItemRow = 9, kLastItemRow = 19;
constexpr int kLeftBarCol = 25, kRightBarCol = 43;
constexpr int kHelpRow = 22, kMessageRow = 23;
constexpr char kDiamond = 4;
constexpr uint16_t kMicro = 230;  // "µ" in CP850

// --- The menu screen ---

bool pupil_named(const ExerciseState& st) {
  return st.pupil_number != 0;
}

// Shown on each return to the menu until "Lire" is done, in a run started by the
// pupil program only.
void advice_box(ExerciseState& st) {
  Ui& ui = st.ui;
  ui.activity_title = "LIVRALO";
  title_frame(ui);
  shadow_box(ui, 7, 16, 48, 10, ui.pal.brown);
  ui.con.color(-1, ui.pal.brown);
  centred_message(
      ui, 9, ui.pal.grey,
      ui.first_name.empty() ? std::string("Un conseil :") : ui.first_name + ", un conseil :");
  centred_message(ui, 12, ui.pal.white, "commence par l'activité « LIRE »"_cp);
  centred_message(ui, 15, ui.pal.white, "pour t'entraîner et t'imprégner du texte."_cp);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
  ui.con.color(-1, ui.pal.blue);
  ui.con.border(ui.pal.black);
  ui.con.cls();
}

void heading(ExerciseState& st) {
  Ui& ui = st.ui;
  shadow_box(ui, 2, 22, 36, 2, ui.pal.green);
  ui.con.color(-1, ui.pal.green);
  centred_message(ui, 3, ui.pal.white, "ACTIVITES de LIVRALO");
  ui.con.color(-1, ui.pal.blue);
  centred_message(ui, 5, ui.pal.light_green,
                  pupil_named(st) ? ui.first_name + " " + st.ui.surname + " - " + st.class_name
                                  : st.class_name);
  // A long title is cut to the row, never wrapped onto the menu below.
  const std::string number_part = " - texte " + basic_number_bare(st.text_number);
  centred_message(ui, 6, ui.pal.yellow,
                  st.text_title.substr(0, kCols - number_part.size()) + number_part);
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// "[key] = text" on the message row, the key in yellow, on blue.
void key_legend(Ui& ui, int col, std::string_view key, std::string_view rest) {
  Console& con = ui.con;
  con.color(ui.pal.white, ui.pal.blue);
  con.locate(kMessageRow, col);
  con.print("[");
  con.color(ui.pal.yellow);
  con.print(key);
  con.color(ui.pal.white);
  con.print(rest);
}

void menu_frame(ExerciseState& st) {
  Ui& ui = st.ui;
  Console& con = ui.con;
  const Palette& p = ui.pal;
  shadow_box(ui, 7, 22, 36, 14, p.red);

  key_legend(ui, 23, "Echap", "] = Fin");
  centred_message(ui, kHelpRow, p.grey, " " + four_arrow_legend() + " ");
  if (pupil_named(st)) key_legend(ui, 48, "*", "] = Bilan");

  const std::string dash = "─"_cp;
  auto rule = [&](const std::string& joint) {
    return repeated(dash, 17) + joint + repeated(dash, 18);
  };
  con.color(p.grey, p.red);
  con.locate(8, 23);
  con.print(rule("┬"_cp));
  for (int row = kFirstItemRow; row <= kLastItemRow; row += 2) {
    con.locate(row, 23);
    con.print(std::string(17, ' ') + "│"_cp);
  }
  for (int row = kFirstItemRow + 1; row < kLastItemRow; row += 2) {
    con.locate(row, 23);
    con.print(rule("┼"_cp));
  }
  con.locate(20, 23);
  con.print(rule("┴"_cp));
}

int item_row(int item) {
  return kFirstItemRow + 2 * ((item - 1) % kItemsPerColumn);
}

bool in_right_column(int item) {
  return item > kItemsPerColumn;
}

void menu_names(ExerciseState& st) {
  Ui& ui = st.ui;
  ui.con.color(ui.pal.white, ui.pal.red);
  for (int item = 1; item <= kItemCount; ++item) {
    ui.con.locate(item_row(item), in_right_column(item) ? 44 : 26);
    ui.con.print(st.activity_names[static_cast<std::size_t>(item - 1)]);
  }
}

void read_diamond(ExerciseState& st) {
  if (st.text_read != 1) return;
  st.ui.con.color(st.ui.pal.white, st.ui.pal.red);
  st.ui.con.locate(kFirstItemRow, 24);
  st.ui.con.print(std::string(1, kDiamond));
}

// A blank cell shows a black blank; otherwise A (9-10), B (7-8), C (5-6), D.
void grade_letter(Ui& ui, const std::string& cell) {
  const std::optional<int> mark = mark_value(cell);
  const Palette& p = ui.pal;
  if (!mark) {
    ui.con.color(p.black, p.black);
    ui.con.print(" ");
  } else if (*mark >= 9) {
    ui.con.color(p.light_green, p.black);
    ui.con.print("A");
  } else if (*mark >= 7) {
    ui.con.color(p.green, p.black);
    ui.con.print("B");
  } else if (*mark >= 5) {
    ui.con.color(p.yellow, p.black);
    ui.con.print("C");
  } else {
    ui.con.color(p.red, p.black);
    ui.con.print("D");
  }
}

void grade_letters(ExerciseState& st) {
  if (!pupil_named(st)) return;
  for (int item = 2; item <= kItemCount; ++item) {
    st.ui.con.locate(item_row(item), in_right_column(item) ? 42 : 24);
    grade_letter(st.ui, st.mark_cells[static_cast<std::size_t>(item - 2)]);
  }
}

// --- The activity menu ---

struct MenuBars {
  std::array<std::string, kItemCount> bars{};  // " " + padded name + " "
  int current = 1;
};

MenuBars menu_bars(const ExerciseState& st) {
  std::size_t longest = 0;
  for (const std::string& name : st.activity_names) longest = std::max(longest, name.size());
  MenuBars m;
  for (int item = 1; item <= kItemCount; ++item) {
    std::string name = st.activity_names[static_cast<std::size_t>(item - 1)];
    name.resize(in_right_column(item) ? longest : longest - 1, ' ');
    m.bars[static_cast<std::size_t>(item - 1)] = " " + name + " ";
  }
  return m;
}

void draw_bar(Ui& ui, const MenuBars& m, int item, bool highlighted) {
  if (highlighted) {
    ui.con.color(ui.colour_flag == 1 ? ui.pal.red : ui.pal.black, ui.pal.grey);
  } else {
    ui.con.color(ui.pal.white, ui.pal.red);
  }
  ui.con.locate(item_row(item), in_right_column(item) ? kRightBarCol : kLeftBarCol);
  ui.con.print(m.bars[static_cast<std::size_t>(item - 1)]);
}

int item_at(int row, bool right) {
  return (row - 7) / 2 + (right ? kItemsPerColumn : 0);
}

// Where the menu cursor goes for an arrow key; rows step by two and wrap into
// the other column.
int moved(int item, uint16_t code) {
  int row = item_row(item);
  bool right = in_right_column(item);
  switch (code) {
    case keys::kLeft:
      if (!right) row -= 2;
      right = !right;
      break;
    case keys::kRight:
      if (right) row += 2;
      right = !right;
      break;
    case keys::kDown:
      row += 2;
      if (row > kLastItemRow) right = !right;
      break;
    case keys::kUp:
      row -= 2;
      if (row < kFirstItemRow) right = !right;
      break;
    default:
      return item;
  }
  if (row > kLastItemRow) row = kFirstItemRow;
  if (row < kFirstItemRow) row = kLastItemRow;
  return item_at(row, right);
}

bool is_results_key(uint16_t code) {
  return code == '*' || code == '$' || code == '8' || code == kMicro || code == '+';
}

// The key a click stands for, after its pause; nullopt when the click does
// nothing. A click on an item is handled by the caller.
std::optional<uint16_t> key_of_click(Ui& ui, const Click& c) {
  if (c.row == kHelpRow) {
    static constexpr std::array<std::pair<int, uint16_t>, 4> arrows = {
        {{33, keys::kUp}, {35, keys::kDown}, {37, keys::kLeft}, {39, keys::kRight}}};
    for (const auto& [col, code] : arrows) {
      if (c.col == col) {
        pause_for(ui, 0.3);
        return code;
      }
    }
    if (c.col >= 46 && c.col <= 48) {
      pause_for(ui, 0.3);
      return keys::kEnter;
    }
  } else if (c.row == kMessageRow) {
    if (c.col >= 23 && c.col <= 35) {
      pause_for(ui, 0.3);
      return keys::kEscape;
    }
    if (c.col >= 48 && c.col <= 58) {
      pause_for(ui, 0.3);
      return static_cast<uint16_t>('*');
    }
    return std::nullopt;  // the rest of the legend row does nothing
  }
  ui.con.beep();
  return std::nullopt;
}

// The item under a click, or 0.
int item_clicked(const Click& c) {
  if (c.row < kFirstItemRow || c.row > kLastItemRow || (c.row - kFirstItemRow) % 2 != 0) return 0;
  if (c.col >= 25 && c.col <= 37) return item_at(c.row, false);
  if (c.col >= 43 && c.col <= 56) return item_at(c.row, true);
  return 0;
}

// Returns the chosen activity 1..12, 0 for Escape, 42 for the results key.
int activity_menu(ExerciseState& st) {
  Ui& ui = st.ui;
  MenuBars m = menu_bars(st);
  draw_bar(ui, m, m.current, true);
  for (;;) {
    ui.con.set_locks(false, false);
    std::optional<Event> e = ui.con.wait_event(-1);
    if (!e) continue;
    uint16_t code = e->key.code;
    if (e->is_click()) {
      if (right_button_only(*e)) continue;
      if (const int item = item_clicked(e->click); item != 0) {
        for (int i = 1; i <= kItemCount; ++i) draw_bar(ui, m, i, false);
        draw_bar(ui, m, item, true);
        pause_for(ui, 0.5);
        return item;
      }
      const std::optional<uint16_t> key = key_of_click(ui, e->click);
      if (!key) continue;
      code = *key;
    }
    // Codes are compared, so capital H, P, K and M move the cursor as the arrows do.
    if (code == keys::kEnter) return m.current;
    if (code == keys::kEscape) return 0;
    if (is_results_key(code)) {
      if (pupil_named(st)) return kResultsChoice;
      continue;
    }
    const int next = moved(m.current, code);
    if (next != m.current) draw_bar(ui, m, m.current, false);
    m.current = next;
    draw_bar(ui, m, m.current, true);
  }
}

// --- Leaving and running activities ---

void run_activity(ExerciseState& st, int n) {
  Ui& ui = st.ui;
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  ui.activity_title = st.activity_names[static_cast<std::size_t>(n - 1)];
  st.mark = 0;
  if (const ActivityEntry entry = activity_entry(static_cast<ActivityId>(n))) {
    entry(st);
    record_score(st, n - 1);
  }
}

// Escape in the menu: "Quitter  [O]ui ou [N]on ?"; yes goes back to the pupil program.
void leave_prompt(ExerciseState& st) {
  Ui& ui = st.ui;
  Console& con = ui.con;
  blank_row23(ui, -1, ui.pal.blue);
  con.locate(kMessageRow, 30);
  con.color(ui.pal.grey);
  con.beep();
  con.print("Quitter  ");
  if (yes_no_prompt(ui) != 'O') return;
  if (pupil_named(st)) results_table(ui, st.roster_name, st.pupil_number);
  con.cls();
  con.show_cursor(false);
  start_program(ui.pf, programs::kPupils);
}

void draw_menu_screen(ExerciseState& st) {
  Ui& ui = st.ui;
  ui.con.color(-1, ui.pal.blue);
  ui.con.border(ui.pal.black);
  ui.con.cls();
  mouse_reset(ui.con);
  mouse_show(ui.con);
  if (pupil_named(st)) load_marks(st);
  if (st.text_read == 0 && st.entry_flag == 1) advice_box(st);
  heading(st);
  menu_frame(st);
  menu_names(st);
  read_diamond(st);
  grade_letters(st);
}

[[noreturn]] void menu_loop(ExerciseState& st) {
  for (;;) {
    draw_menu_screen(st);
    const int n = activity_menu(st);
    if (n == kResultsChoice) {
      results_table(st.ui, st.roster_name, st.pupil_number);
    } else if (n >= 1 && n <= kItemCount) {
      run_activity(st, n);
    } else {
      leave_prompt(st);
    }
  }
}

}  // namespace

void activ_lv_main(Platform& pf) {
  run_program(pf, ScreenStyle{}, programs::kExercise, [](Ui& ui) {
    ExerciseState st{ui};
    start_up(st);
    menu_loop(st);
  });
}

}  // namespace lv::exercise

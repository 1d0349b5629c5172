// Waits and simple prompts of the toolkit. Every wait blocks on the console's
// input with a deadline; none spins.
#include <string>

#include "common/toolkit.h"
#include "platform/cp850.h"

namespace lv {
Key next_key(Console& con) {
  for (;;) {
    auto e = con.wait_event(-1);
    if (e && e->is_key()) return e->key;
  }
}

bool right_button_only(const Event& e) {
  return e.is_click() && !e.click.left;
}

Event next_event(Console& con) {
  for (;;) {
    auto e = con.wait_event(-1);
    if (e && !right_button_only(*e)) return *e;
  }
}

namespace {

// Waits for a key or a click; a click counts as Enter after a pause of 0.5.
Key next_key_or_click(Ui& ui) {
  for (;;) {
    const auto e = ui.con.wait_event(-1);
    if (!e || right_button_only(*e)) continue;
    if (e->is_click()) {
      pause_for(ui, 0.5);
      return Key{keys::kEnter, false};
    }
    return e->key;
  }
}

}  // namespace

SecondCounter start_counting(Console& con) {
  return SecondCounter{con.now_s(), 0};
}

int elapsed_whole_seconds(Console& con, SecondCounter& c) {
  while (con.now_s() >= next_second_s(c)) ++c.whole_s;
  return c.whole_s;
}

void pause(Ui& ui, double& v) {
  // The routine always doubled its argument in the caller's variable.
  v = 2 * v;
  const double start = ui.con.now_s();
  ui.con.idle_until(start + v);
}

void pause_for(Ui& ui, double v) {
  pause(ui, v);
}

void timed_wait(Ui& ui, double v) {
  Console& con = ui.con;
  con.flush_input();
  const double deadline = con.now_s() + 2 * v;
  for (;;) {
    const auto e = con.wait_event(deadline);
    if (!e) return;
    if (right_button_only(*e)) continue;
    if (e->is_click()) pause_for(ui, 0.2);
    return;
  }
}

Key key_wait(Ui& ui) {
  ui.con.flush_input();
  return next_key(ui.con);
}

int key_or_click_wait(Ui& ui) {
  ui.con.flush_input();
  return next_key_or_click(ui).code;
}

void enter_prompt(Ui& ui, int background, PromptEscape escape) {
  ui.con.color(-1, background);
  centred_message(ui, 23, ui.pal.grey, enter_symbol());
  ui.con.flush_input();
  const Key k = next_key_or_click(ui);
  ui.con.color(ui.pal.white);
  if (k.code != keys::kEscape || k.extended) return;
  // The transfer program leaves for the launcher from every Enter-key prompt.
  if (ui.style.escape_at_prompt_to_launcher) start_program(ui.pf, programs::kLauncher);
  if (escape == PromptEscape::quit_prompt) quit_prompt(ui, ui.pal.black);
}

int paragraph_prompt(Ui& ui) {
  centred_message(ui, 23, ui.pal.grey,
                  "[Echap] = fin" + std::string(7, ' ') + enter_symbol() + " = paragraphe suivant");
  return key_wait(ui).code;
}

}  // namespace lv

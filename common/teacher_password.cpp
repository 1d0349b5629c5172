/*
 * Draws the password screen, takes up to six keys with no way to correct one, and hands the six
 * characters to check_password for the verdict.
 */
#include "common/teacher_password.h"

#include <string>

#include "common/settings.h"
#include "common/toolkit.h"

namespace lv {

bool teacher_password_check(Ui& ui) {
  Console& con = ui.con;
  title_frame(ui, "Mot de passe");
  shadow_box(ui, 9, 35, 10, 4, ui.pal.red);
  con.color(-1, ui.pal.black);
  centred_message(ui, 23, ui.pal.grey, "Tapez le mot de passe puis  " + enter_symbol());
  con.color(ui.pal.white, ui.pal.red);
  con.locate(11, 38);
  con.print("......");
  // Printing moved the cursor past the dots; going back lets each star overwrite one.
  con.locate(11, 38);
  con.show_cursor(true);
  con.flush_input();
  const Settings settings = load_settings(ui.pf.data_dir, ui.pf.sys);
  std::string typed;
  for (int i = 0; i < 6; ++i) {
    const Key k = next_key(con);
    // With the default 5, Ctrl+E as second key is just another character.
    if (i == 0 && !k.extended && k.code == settings.bypass_key) {
      con.show_cursor(false);
      return true;
    }
    con.print("*");
    if (!k.extended && k.code == keys::kEscape) {
      typed.clear();
      break;
    }
    // An extended key counts as a character that no password holds.
    typed += k.extended ? '\0' : static_cast<char>(k.code);
  }
  con.show_cursor(false);
  // Only Escape leaves this empty, since even an extended key appends a character.
  if (typed.empty()) return false;
  const bool granted = check_password(settings, typed);
  if (!granted) {
    con.beep();
    con.color(-1, ui.pal.black);
    centred_message(ui, 23, ui.pal.light_red, "Le mot de passe n'est pas correct.");
  }
  key_wait(ui);
  return granted;
}

}  // namespace lv

/*
 * Runs the red-box dialogue that takes a surname and then a first name, and holds the rules that
 * turn typed text into the stored form. In add mode each field goes through name_typed_entry and
 * then its normalise function, and a refused text brings the same field back. In edit mode
 * field_editor works on the current text and its result is returned as it stands, without
 * normalising. Both editors report Escape in FieldResult, and name_entry turns it into an empty
 * result or a restart that does not return. The duplicate check is separate and is left to the
 * caller.
 */
#include "pupils/name_entry.h"

#include <algorithm>

#include "common/toolkit.h"
#include "common/words.h"
#include "platform/cp850.h"
#include "platform/files.h"

namespace lv::pupils {
namespace {

constexpr int kFieldWidth = 15;
// Parentheses, not braces: braces would build a two-character string from 15 and '.' instead of
// fifteen dots.
const std::string kDotMask(kFieldWidth, '.');

// CP850 accents lie above 127, where a signed char is negative; without the cast é (130) would
// fail every range test.
uint8_t code_of(char c) {
  return static_cast<uint8_t>(c);
}

// ç, é, è and à as the plain letter (small or capital as asked).
char fold_french_letter(char c, bool capital) {
  static const char c_cedilla = "ç"_cp[0], e_acute = "é"_cp[0], e_grave = "è"_cp[0],
                    a_grave = "à"_cp[0];
  if (c == c_cedilla) return capital ? 'C' : 'c';
  if (c == e_acute || c == e_grave) return capital ? 'E' : 'e';
  if (c == a_grave) return capital ? 'A' : 'a';
  return c;
}

// A blank (32), a hyphen (45) and the digits (48 to 57) fall below the range, while é (130), à
// (133), ç (135) and è (138) are inside it. Passing callers may index the first character, since
// an empty text is refused here.
bool starts_acceptably(std::string_view s) {
  return !s.empty() && code_of(s[0]) >= 63 && code_of(s[0]) <= 138;
}

void incorrect_character_notice(Ui& ui) {
  // The prompt under it is longer: blanked first, so that none of it is left
  // on either side of the notice.
  blank_row23(ui, -1, ui.pal.black);
  ui.con.beep();
  centred_message(ui, 23, ui.pal.light_red, "Caractère incorrect... Retapez"_cp);
  pause_for(ui, 1.0);
  blank_row23(ui, -1, ui.pal.black);
  ui.con.color(-1, ui.pal.blue);
}

[[noreturn]] void restart_pupil_program(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  start_program(ui.pf, ui.self_program);
}

void show_field(Ui& ui, int row, int label_col, std::string_view label, std::string_view value) {
  ui.con.color(ui.pal.white, ui.pal.red);
  ui.con.locate(row, label_col);
  ui.con.print(label);
  ui.con.print(value);
}

// The fifteen blanks wipe the dot mask first: "DURAND" alone would leave nine dots behind it.
void show_result(Ui& ui, int row, int col, std::string_view value) {
  ui.con.color(ui.pal.white, ui.pal.red);
  ui.con.locate(row, col);
  ui.con.print(std::string(kFieldWidth, ' '));
  ui.con.locate(row, col);
  ui.con.print(value);
}

// One field: a typed entry (add) or the field editor on the current text (edit).
// An empty result is refused with a beep, in both modes.
FieldResult ask_field(Ui& ui, NameEntryMode mode, std::string_view current, int row, int col) {
  for (;;) {
    ui.con.locate(row, col);
    FieldResult r = mode == NameEntryMode::add
                        ? name_typed_entry(ui, kFieldWidth)
                        : field_editor(ui, std::string(current), kFieldWidth, row, col);
    if (r.escape || !trim(r.text).empty()) return r;
    ui.con.beep();
  }
}

}  // namespace

// Plain small letters are refused, so the text must already be in capitals, as name_typed_entry
// delivers it. "LEFèVRE-DUC" gives "LEFEVRE DUC"; a digit or an apostrophe anywhere refuses the
// whole name.
std::optional<std::string> normalise_surname(std::string_view typed) {
  if (!starts_acceptably(typed)) return std::nullopt;
  std::string out;
  for (char c : typed) {
    const char folded = fold_french_letter(c, true);
    if ((folded >= 'A' && folded <= 'Z') || folded == ' ') {
      out += folded;
    } else if (c == '-') {
      out += ' ';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::optional<std::string> normalise_first_name(std::string_view typed) {
  if (!starts_acceptably(typed)) return std::nullopt;
  std::string out = to_lower(typed);  // the code page's case pairs: "JOSÉ" is "José"
  const char initial = fold_french_letter(out[0], false);
  // Past 'z' there is no plain capital 32 below: ü (129) passes the first test but is refused
  // here, while 'j' (106) becomes 'J' (74).
  if (code_of(initial) > 122) return std::nullopt;
  out[0] = static_cast<char>(initial - 32);
  // The word after the first blank or hyphen gets a capital initial too. Only a
  // small letter is raised: lowering any other code by 32 would turn "-é" into
  // "-b" or a digit into a control character.
  const auto sep = out.find_first_of(" -");
  if (sep != std::string::npos && sep + 1 < out.size()) {
    const char next = fold_french_letter(out[sep + 1], false);
    if (next >= 'a' && next <= 'z') out[sep + 1] = static_cast<char>(next - 32);
  }
  return out;
}

FieldResult name_typed_entry(Ui& ui, int max_length) {
  Console& con = ui.con;
  con.flush_input();
  con.color(ui.pal.white);
  // The field starts wherever the cursor stands on entry, so the caller must place it first, as
  // ask_field does before each attempt.
  const int row = con.row(), col = con.col();
  for (;;) {
    con.locate(row, col);
    con.show_cursor(true);
    std::string typed;
    for (;;) {
      const Key k = next_key(con);
      // Typing only happens at the end of the text, so Left, Delete and Shift-Tab all act as
      // Backspace.
      const bool back = (k.extended && (k.code == keys::kLeft || k.code == keys::kDelete ||
                                        k.code == keys::kShiftTab)) ||
                        (!k.extended && k.code == keys::kBackspace);
      if (!k.extended && k.code == keys::kEscape) {
        con.show_cursor(false);
        return {"", true};
      }
      if (back) {
        if (!typed.empty()) {
          typed.pop_back();
          con.locate(row, col + static_cast<int>(typed.size()));
          con.print(" ");
          con.locate(row, col + static_cast<int>(typed.size()));
        }
        continue;
      }
      if (!k.extended && k.code == keys::kEnter) break;
      if (k.extended || k.code < 32 || k.code > 165) continue;
      if (static_cast<int>(typed.size()) == max_length) {
        con.beep();
        continue;
      }
      typed += static_cast<char>(k.code);
      // The blank after the character clears the mask's next dot under the cursor. With the
      // surname at column 31, the fifteenth letter lands in column 45 and its blank in 46, so the
      // field needs one spare cell.
      con.print(std::string(1, static_cast<char>(k.code)) + " ");
      con.locate(row, col + static_cast<int>(typed.size()));
    }
    const std::string result = files::ascii_upper(trim(typed));
    if (!result.empty()) {
      con.show_cursor(false);
      return {result, false};
    }
    con.beep();
  }
}

// `c` is the cursor's screen column and `p` the matching position in the text, counted from 1. The
// whole field is redrawn before each key, so the key branches only change `t`, `c` or `insert`.
FieldResult field_editor(Ui& ui, std::string t, int max_length, int row, int x) {
  Console& con = ui.con;
  con.flush_input();
  bool insert = false;
  int c = x;
  const auto len = [&t] { return static_cast<int>(t.size()); };
  for (;;) {
    if (insert) {
      con.cursor_shape(7, 7);
    } else {
      con.cursor_shape(0, 7);
    }
    con.show_cursor(true);
    // The moves below may overshoot; these two lines bring the cursor back, at most one cell past
    // the text. With x = 31 and "DURAND", End sets 46, which becomes 37, so p is 7 and the next
    // letter is appended.
    c = std::clamp(c, x, x + max_length);
    c = std::min(c, x + len());
    con.locate(row, x);
    con.print(std::string(static_cast<std::size_t>(max_length + 1), ' '));
    con.locate(row, x);
    con.print(t);
    con.locate(row, c);
    const Key k = next_key(con);
    if (!k.extended && (k.code == keys::kEnter || k.code == keys::kEscape)) {
      con.show_cursor(false);
      // On Escape the text still carries the edits made so far, so callers must test `escape`
      // before using it.
      return {t, k.code == keys::kEscape};
    }
    const int p = c - x + 1;
    if (!k.extended && k.code >= 32 && k.code <= 254) {
      const char ch = static_cast<char>(k.code);
      if (len() >= max_length) {
        con.beep();
        // Inserting into a full field drops its last character to make room. With the cursor after
        // the fifteenth, p - 1 is 15 but the length is now 14, hence the min below: the new
        // character takes the last place.
        if (insert) t.pop_back();
      }
      if (insert) {
        t.insert(static_cast<std::size_t>(std::min(p - 1, len())), 1, ch);
      } else if (p <= len()) {
        t[static_cast<std::size_t>(p - 1)] = ch;
      } else if (len() < max_length) {
        t += ch;
      }
      ++c;
    } else if (!k.extended && k.code == keys::kBackspace) {
      if (c > x) {
        // The character left of the cursor has index p - 2: at c = 33 with x = 31, p is 3 and the
        // second letter goes.
        t.erase(static_cast<std::size_t>(p - 2), 1);
        --c;
      }
    } else if (k.extended) {
      switch (k.code) {
        case keys::kHome:
          c = x;
          break;
        case keys::kLeft:
          --c;
          break;
        case keys::kRight:
          ++c;
          break;
        case keys::kEnd:
          c = x + max_length;
          break;
        case keys::kInsert:
          insert = !insert;
          break;
        case keys::kDelete:
          if (p <= len()) t.erase(static_cast<std::size_t>(p - 1), 1);
          break;
        default:
          break;
      }
    }
  }
}

std::optional<PupilName> name_entry(Ui& ui, NameEntryMode mode, const PupilName& current,
                                    bool empty_class) {
  Console& con = ui.con;
  PupilName result;
  // Surname.
  for (;;) {
    con.set_locks(true, con.num_lock());
    blank_row23(ui, -1, ui.pal.black);
    centred_message(ui, 23, ui.pal.grey, "Tapez le Nom" + std::string(10, ' ') + "[Echap]=Fin");
    // The entry column is the label's column plus its length: 25 + 6 = 31 here, 25 + 9 = 34 for
    // the first name. Changing a label means changing the columns passed to ask_field and
    // show_result too.
    show_field(ui, 11, 25, "NOM : ", mode == NameEntryMode::add ? kDotMask : current.surname);
    const FieldResult r = ask_field(ui, mode, current.surname, 11, 31);
    if (r.escape) {
      if (mode == NameEntryMode::add && empty_class) return std::nullopt;
      // Control does not come back from here, so the text of an escaped field is never taken as a
      // name.
      restart_pupil_program(ui);
    }
    if (mode == NameEntryMode::edit) {
      result.surname = r.text;
      break;
    }
    if (auto s = normalise_surname(r.text)) {
      result.surname = *s;
      show_result(ui, 11, 31, result.surname);
      break;
    }
    incorrect_character_notice(ui);
  }
  // First name.
  for (;;) {
    con.set_locks(false, con.num_lock());
    con.color(-1, ui.pal.black);
    centred_message(ui, 23, ui.pal.grey,
                    "Tapez le Prénom"_cp + std::string(10, ' ') + "[Echap]=Fin");
    show_field(ui, 13, 25, "Prénom : "_cp,
               mode == NameEntryMode::add ? kDotMask : current.first_name);
    const FieldResult r = ask_field(ui, mode, current.first_name, 13, 34);
    if (r.escape) restart_pupil_program(ui);
    if (mode == NameEntryMode::edit) {
      result.first_name = r.text;
      return result;
    }
    // A refusal repeats only this loop; the surname already accepted is kept.
    if (auto f = normalise_first_name(r.text)) {
      result.first_name = *f;
      break;
    }
    incorrect_character_notice(ui);
  }
  show_result(ui, 13, 34, result.first_name);
  blank_row23(ui, -1, ui.pal.black);
  pause_for(ui, 0.5);
  return result;
}

// Compares exact bytes, so a difference in case or accent makes another name. Every entry of
// `pupils` counts, including that of a pupil being renamed if the list holds it.
bool is_duplicate(Ui& ui, const PupilName& name, const std::vector<Pupil>& pupils) {
  // Stored names have no trailing blanks; an edited one may end in some.
  const std::string surname = trim_right(name.surname), first_name = trim_right(name.first_name);
  for (const Pupil& p : pupils) {
    if (trim_right(p.surname) == surname && trim_right(p.first_name) == first_name) {
      duplicate_notice(ui);
      return true;
    }
  }
  return false;
}

void duplicate_notice(Ui& ui) {
  // After a rename the first-name prompt is still there, on the box's red.
  blank_row23(ui, -1, ui.pal.black);
  ui.con.beep();
  centred_message(ui, 23, ui.pal.light_red, "Le nom et le prénom existent déjà."_cp);
  key_wait(ui);
}

}  // namespace lv::pupils

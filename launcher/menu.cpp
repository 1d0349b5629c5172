// The launcher: lists the classes of classes/, lets the teacher create one,
// writes the hand-off file for the chosen class and starts the pupil program,
// the text editor or the transfer program.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/program_run.h"
#include "common/roster.h"
#include "common/teacher_password.h"
#include "common/toolkit.h"
#include "launcher/launcher.h"
#include "platform/cp850.h"
#include "platform/files.h"

namespace lv::launcher {
namespace {

namespace fs = std::filesystem;

constexpr int kClassesPerPage = 14;
constexpr std::size_t kClassNameMax = 8;

enum class Item { pupils = 1, other_class, new_class, texts, transfer, end };

struct Launcher {
  Ui& ui;
  std::vector<std::string> classes;  // capitals, sorted
  std::string current;               // the chosen class, empty when there is none
  std::string notice;                // shown once on row 22 at the next drawing
};

// A class name: a plain DOS name of 1 to 8 characters, without extension.
bool is_class_name(const std::string& name) {
  return !name.empty() && name.size() <= kClassNameMax && name.find('.') == std::string::npos &&
         files::is_dos_name(name + ".LVE");
}

// The classes that have a roster or a text file in classes/, whatever the case
// of their names.
std::vector<std::string> list_classes(Platform& pf) {
  std::set<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(pf.data_dir / "classes", ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = files::ascii_upper(entry.path().filename().string());
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string ext = name.substr(dot + 1), stem = name.substr(0, dot);
    if ((ext == "LVE" || ext == "TXT") && is_class_name(stem)) found.insert(stem);
  }
  return {found.begin(), found.end()};
}

// The hand-off file as it stands, if it can be read at all.
std::optional<HandOff> present_handoff(Platform& pf) {
  return read_handoff_if_any(pf);
}

// The hand-off file for the chosen class, keeping the launcher's carried value.
void write_class_handoff(Launcher& l) {
  if (l.current.empty()) return;
  HandOff h;
  if (const auto old = present_handoff(l.ui.pf)) h.carried = old->carried;
  h.entry_flag = 1;
  h.colour_flag = 1;
  h.roster_name = l.current + ".LVE";
  write_handoff(l.ui.pf, h);
}

// The roster name a hand-off file holds while the computer has no class yet:
// the transfer program reads only its colour flag, and a first class is what it
// is started for on a new computer.
constexpr const char* kNoClassRoster = "AUCUNE.LVE";

[[noreturn]] void start_with_class(Launcher& l, const std::string& program) {
  write_class_handoff(l);
  if (l.current.empty() && !present_handoff(l.ui.pf)) {
    HandOff h;
    h.roster_name = kNoClassRoster;
    write_handoff(l.ui.pf, h);
  }
  l.ui.con.color(-1, l.ui.pal.black);
  l.ui.con.cls();
  start_program(l.ui.pf, program);
}

// --- Screens ---

Item main_menu(Launcher& l) {
  Ui& ui = l.ui;
  const Palette& p = ui.pal;
  title_frame(ui, "LIVRALO");
  shadow_box(ui, 4, 20, 40, 2, p.grey);
  ui.con.color(-1, p.grey);
  centred_message(ui, 5, p.black,
                  l.current.empty() ? "Aucune classe : créez-en une"_cp : "Classe " + l.current);
  if (!l.notice.empty()) {
    ui.con.color(-1, p.black);
    centred_message(ui, 22, p.light_red, l.notice);
    l.notice.clear();
  }
  const std::vector<std::string> items = {"Lecture : travail des élèves"_cp,
                                          "Choisir une autre classe",
                                          "Créer une classe"_cp,
                                          "Gestion des textes",
                                          "Transfert par disquette",
                                          "Fin"};
  const int chosen = choice_list(ui, 9, 28, items, p.red, ListFrame::boxed, 23, 35);
  return chosen == 0 ? Item::end : static_cast<Item>(chosen);
}

// The list of classes, a page at a time; the chosen one becomes current.
void choose_class(Launcher& l) {
  Ui& ui = l.ui;
  if (l.classes.empty()) {
    l.notice = "Il n'y a pas encore de classe : créez-en une."_cp;
    return;
  }
  const std::string more = "Classes suivantes...";
  std::size_t first = 0;
  for (;;) {
    title_frame(ui, "choix de la classe");
    std::vector<std::string> items;
    for (std::size_t i = first; i < l.classes.size() && items.size() < kClassesPerPage; ++i)
      items.push_back(l.classes[i]);
    const bool has_more = first + items.size() < l.classes.size();
    if (has_more || first > 0) items.push_back(more);
    const int chosen = choice_list(ui, 5, 36, items, ui.pal.red, ListFrame::boxed, 23, 35);
    if (chosen == 0) return;
    if (items[static_cast<std::size_t>(chosen - 1)] == more) {
      first = has_more ? first + kClassesPerPage : 0;
      continue;
    }
    l.current = items[static_cast<std::size_t>(chosen - 1)];
    return;
  }
}

// A new class: its name, then an empty roster and a text file of no texts, so
// that the pupil program finds both.
void create_class(Launcher& l) {
  Ui& ui = l.ui;
  const Palette& p = ui.pal;
  title_frame(ui, "Créer une classe"_cp);
  shadow_box(ui, 8, 15, 50, 6, p.red);
  ui.con.color(p.white, p.red);
  ui.con.locate(12, 19);
  ui.con.print("1 à 8 lettres ou chiffres, sans espace"_cp);
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey,
                  "Tapez le nom puis  " + enter_symbol() + std::string(10, ' ') + "[Echap]=Fin");
  ui.con.color(p.white, p.red);
  ui.con.locate(10, 19);
  ui.con.print("Nom de la nouvelle classe : ");
  // From code 32: a blank is taken as a character, to be refused with the rest
  // of the name, where ending the entry would make a class of its first word.
  const std::string name =
      typed_entry(ui, p.yellow, p.red, static_cast<int>(kClassNameMax), 32, 126);
  if (!is_new_class_name(name)) {
    l.notice = "Nom de classe incorrect : " + name;
    return;
  }
  if (std::find(l.classes.begin(), l.classes.end(), name) != l.classes.end()) {
    l.notice = "La classe " + name + " existe déjà."_cp;
    return;
  }
  create_class_files(ui.pf, name);
  l.classes = list_classes(ui.pf);
  l.current = name;
  l.notice = "Classe " + name + " créée."_cp;
}

// The teacher's items: creating a class, the texts and the transfer are behind
// the teacher password, as the pupil program's utilities are.
bool teacher_item(Item item) {
  return item == Item::new_class || item == Item::texts || item == Item::transfer;
}

// Escape and "Fin": "Quitter  [O]ui ou [N]on ?" on row 23, as the other programs
// ask; true to leave.
bool confirm_leaving(Ui& ui) {
  blank_row23(ui, ui.pal.grey, ui.pal.black);
  ui.con.locate(23, 30);
  ui.con.beep();
  ui.con.print("Quitter  ");
  return yes_no_prompt(ui) == 'O';
}

void run_launcher(Ui& ui) {
  Launcher l{ui, list_classes(ui.pf), {}, {}};
  const auto h = present_handoff(ui.pf);
  const std::string from_handoff = h ? files::ascii_upper(class_name_of(h->roster_name)) : "";
  if (std::find(l.classes.begin(), l.classes.end(), from_handoff) != l.classes.end())
    l.current = from_handoff;
  else if (!l.classes.empty())
    l.current = l.classes.front();

  for (;;) {
    const Item item = main_menu(l);
    const bool needs_class = item == Item::pupils || item == Item::texts;
    if (needs_class && l.current.empty()) {
      l.notice = "Il n'y a pas encore de classe : créez-en une."_cp;
      continue;
    }
    if (teacher_item(item) && !teacher_password_check(ui)) {
      ui.con.color(-1, ui.pal.black);
      ui.con.cls();
      continue;
    }
    switch (item) {
      case Item::pupils:
        start_with_class(l, programs::kPupils);
      case Item::other_class:
        choose_class(l);
        break;
      case Item::new_class:
        create_class(l);
        break;
      case Item::texts:
        start_with_class(l, programs::kEditor);
      case Item::transfer:
        start_with_class(l, programs::kTransfer);
      case Item::end:
        if (!confirm_leaving(ui)) break;
        ui.con.color(-1, ui.pal.black);
        ui.con.cls();
        return;
    }
  }
}

}  // namespace

// Classes already on disk keep the wider plain-DOS-name rule of is_class_name.
bool is_new_class_name(const std::string& name) {
  return is_class_name(name) && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

void create_class_files(Platform& pf, const std::string& name) {
  const fs::path dir = pf.data_dir / "classes";
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    throw RunError(files::data_error_from_errno(ec.value()), "classes directory: " + ec.message(),
                   dir.string());
  files::write_file_atomic(files::find_dos(dir, name + ".TXT"), format_class_texts({}), {}, {},
                           pf.sys);
  write_roster(pf, name + ".LVE", Roster{});
}

void menu_main(Platform& pf) {
  run_program(pf, pupil_screen_style(), programs::kLauncher, [](Ui& ui) {
    ui.con.set_locks(false, false);
    run_launcher(ui);
  });
}

}  // namespace lv::launcher

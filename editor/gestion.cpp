// The text editor: the texts of the class named by the hand-off file, listed,
// shown, added (typed or imported from a file), edited and deleted. Every change
// is written under the class's lock (common/text_library); Escape leaves for
// the launcher.
#include "editor/gestion.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/error_screen.h"
#include "common/handoff.h"
#include "common/program_run.h"
#include "common/text_library.h"
#include "common/toolkit.h"
#include "editor/file_chooser.h"
#include "editor/text_editor.h"
#include "editor/text_import.h"
#include "editor/text_rules.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "text/word_list.h"

namespace lv::editor {
namespace {

namespace fs = std::filesystem;

constexpr int kListTop = 7, kMenuCol = 6, kListCol = 30;
// Pages use rows 4 to 19, 16 rows inside the blue work area of rows 3 to 20, so clearing a page
// leaves the title bars alone.
constexpr int kPageTop = 4, kPageBottom = 19;
constexpr int kNoticeRow = 22, kLegendRow = 23;

// The values start at 1 and follow the order of the menu's items, because main_menu casts the
// chosen position straight to an Item. A new entry must go to the same place in both.
enum class Item { add = 1, import, show, edit, remove, end };

// State shared by the screens of one run. The texts are a copy of the class file, read again
// before each menu; the save functions work on the file and not on this list.
struct Gestion {
  Ui& ui;
  std::string class_name;
  std::vector<ClassText> texts;  // paragraphs as their lines
  std::string notice;            // shown once on row 22 at the next drawing (CP850)
};

int count_of(const Gestion& g) {
  return static_cast<int>(g.texts.size());
}

// "Texte" lines of the list: number, title (cut to the room it has), paragraph count.
std::string list_line(const ClassText& t, int number) {
  // Titles are in CP850, one byte a character, so cutting by bytes cannot split a letter. The
  // padding that follows keeps the paragraph counts aligned.
  std::string title = t.title.substr(0, kTitleMax);
  title.resize(kTitleMax, ' ');
  std::string n = std::to_string(number);
  if (n.size() < 2) n = " " + n;
  return n + "  " + title + "  (" + std::to_string(t.paragraphs.size()) + " parag.)";
}

void show_notice(Gestion& g) {
  if (g.notice.empty()) return;
  g.ui.con.color(-1, g.ui.pal.black);
  // A notice of two rows ("\n" between them) starts one row higher.
  const std::size_t cut = g.notice.find('\n');
  if (cut != std::string::npos) {
    centred_message(g.ui, kNoticeRow - 1, g.ui.pal.light_red,
                    g.notice.substr(0, std::min(cut, std::size_t(80))));
    g.notice.erase(0, cut + 1);
  }
  centred_message(g.ui, kNoticeRow, g.ui.pal.light_red, g.notice.substr(0, 80));
  g.notice.clear();
}

void draw_list(Gestion& g) {
  Ui& ui = g.ui;
  ui.con.color(ui.pal.light_cyan, ui.pal.blue);
  if (g.texts.empty()) {
    ui.con.locate(kListTop, kListCol);
    ui.con.print("Aucun texte : choisissez « Ajouter »."_cp);
    return;
  }
  for (int t = 1; t <= count_of(g); ++t) {
    // Ten texts, the most a class may hold, take rows 7 to 16 and so stay in the work area.
    ui.con.locate(kListTop + t - 1, kListCol);
    ui.con.print(list_line(g.texts[std::size_t(t - 1)], t));
  }
}

// The menu beside the list of texts.
Item main_menu(Gestion& g) {
  Ui& ui = g.ui;
  const Palette& p = ui.pal;
  title_frame(ui, "Gestion des textes - classe " + g.class_name);
  const int n = count_of(g);
  centred_message(ui, 4, p.yellow,
                  n == 0   ? std::string("Aucun texte dans la classe")
                  : n == 1 ? std::string("1 texte dans la classe (10 au plus)")
                           : std::to_string(n) + " textes dans la classe (10 au plus)");
  draw_list(g);
  show_notice(g);
  ui.con.color(p.grey, p.black);
  ui.con.locate(kLegendRow, 62);
  ui.con.print("[Echap] = Menu");
  const std::vector<std::string> items = {"Ajouter",  "Importer",  "Voir",
                                          "Modifier", "Supprimer", "Fin"};
  const int chosen =
      choice_list(ui, kListTop, kMenuCol, items, p.red, ListFrame::boxed, kLegendRow, 30);
  return chosen == 0 ? Item::end : static_cast<Item>(chosen);
}

// A text chosen in the list, or 0 for Escape.
int choose_text(Gestion& g, const std::string& what) {
  Ui& ui = g.ui;
  if (g.texts.empty()) {
    g.notice = "La classe n'a pas encore de texte : choisissez « Ajouter »."_cp;
    return 0;
  }
  title_frame(ui, what);
  centred_message(ui, 4, ui.pal.yellow, "Choisissez le texte");
  std::vector<std::string> items;
  for (int t = 1; t <= count_of(g); ++t) items.push_back(list_line(g.texts[std::size_t(t - 1)], t));
  return choice_list(ui, kListTop, 20, items, ui.pal.brown, ListFrame::boxed, kLegendRow, 35);
}

// --- Showing a text ---

// Rows the laid-out words take.
int rows_of(const std::vector<PlacedWord>& laid) {
  // Line offsets start at 0, so a last word on offset 2 means 3 rows. A block without words still
  // takes one row.
  return laid.empty() ? 1 : laid.back().line + 1;
}

void wait_for_next_page(Ui& ui) {
  // The background is set here because the page was drawn on blue and centred_message changes only
  // the foreground.
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kLegendRow, ui.pal.grey, "Tapez  " + enter_symbol());
  key_or_click_wait(ui);
  ui.con.color(-1, ui.pal.black);
  clear_row23(ui);
}

void clear_page(Ui& ui) {
  ui.con.color(ui.pal.white, ui.pal.blue);
  for (int r = kPageTop; r <= kPageBottom; ++r) {
    ui.con.locate(r, 1);
    ui.con.print(std::string(80, ' '));
  }
}

// Lines of text (paragraphs, warnings) laid out from row 4, a blank row between
// two, on as many pages as they need; the last page stays on the screen.
void show_pages(Ui& ui, const std::vector<std::string>& blocks, int colour) {
  clear_page(ui);
  int row = kPageTop;
  for (const std::string& block : blocks) {
    const std::vector<PlacedWord> laid = layout_words(split_word_list(block + " "), 80);
    // A block moves to the next page whole: from row 15, 5 rows end on row 19 and fit, 6 do not.
    // The first condition keeps a block that is too tall for any page from leaving an empty page
    // before it.
    if (row > kPageTop && row + rows_of(laid) - 1 > kPageBottom) {
      wait_for_next_page(ui);
      clear_page(ui);
      row = kPageTop;
    }
    ui.con.color(colour, ui.pal.blue);
    for (const PlacedWord& w : laid) {
      if (row + w.line > kPageBottom) break;  // longer than a page: its end is cut
      ui.con.locate(row + w.line, w.col);
      // Cuts the word at column 80: one placed in column 75 has room for 6 characters.
      ui.con.print(w.text.substr(0, std::size_t(81 - w.col)));
    }
    row += rows_of(laid) + 1;
  }
}

void show_text(Gestion& g, int number) {
  Ui& ui = g.ui;
  const ClassText& t = g.texts[std::size_t(number - 1)];
  title_frame(ui, t.title + " (texte " + std::to_string(number) + ")");
  show_pages(ui, t.paragraphs, ui.pal.white);
  // show_pages returns with its last page still displayed, so without this wait the menu would
  // replace it at once.
  wait_for_next_page(ui);
}

// --- Saving ---

enum class Highlight { yes = 1, no = 2 };

// "oui" / "non" on row 22 after the question; a question whose "oui" loses
// data starts on "non", so that Enter alone keeps everything.
bool yes_in_list(Ui& ui, const std::string& question, Highlight first = Highlight::yes) {
  ui.con.color(ui.pal.yellow, ui.pal.black);
  ui.con.locate(kLegendRow, 10);
  ui.con.print(question);
  return choice_list(ui, kNoticeRow, 50, {"oui", "non"}, ui.pal.black, ListFrame::none, kLegendRow,
                     58, static_cast<int>(first)) == 1;
}

// The text as it will be saved, spacing applied, then the warnings; true when
// the teacher keeps it.
bool confirmed_for_saving(Ui& ui, const std::string& heading, const ClassText& spaced,
                          bool spacing_changed) {
  title_frame(ui, heading);
  std::vector<std::string> blocks = {"Titre : " + spaced.title};
  if (spacing_changed)
    blocks.push_back(
        "(Les espaces autour de la ponctuation ont été mis comme les activités "
        "les attendent.)"_cp);
  for (const std::string& p : spaced.paragraphs) blocks.push_back(p);
  show_pages(ui, blocks, ui.pal.white);
  // Warnings do not block the save: they are shown on pages of their own and change the wording of
  // the question.
  const std::vector<std::string> warnings = activity_warnings(spaced);
  if (!warnings.empty()) {
    // show_pages starts by clearing the page, so the teacher gets time to read the end of the text
    // first.
    wait_for_next_page(ui);
    std::vector<std::string> shown = {"Attention :"};
    shown.insert(shown.end(), warnings.begin(), warnings.end());
    show_pages(ui, shown, ui.pal.yellow);
  }
  return yes_in_list(
      ui, warnings.empty() ? "Enregistrer ce texte ?" : "Enregistrer ce texte quand même ?"_cp);
}

// Said once after a change whose folder the disk did not flush: the change is made.
std::string unconfirmed_note(Ui& ui) {
  if (!ui.pf.write_unconfirmed) return {};
  ui.pf.write_unconfirmed = false;
  return " (écriture non confirmée par le disque)"_cp;
}

// `save`, tried again for as long as the teacher asks while another computer
// holds the class's lock past its deadline; nothing when the teacher gives up.
std::optional<TextSave> saved_or_given_up(Ui& ui,
                                          const std::function<TextSave(const ClassText&)>& save,
                                          const ClassText& text) {
  for (;;) {
    try {
      return save(text);
    } catch (const RunError& e) {
      // Only the lock held by another computer can be retried; any other error goes on to the
      // caller. An empty result means that the teacher gave up, while full and changed come back
      // as ordinary values.
      if (e.code != err::kClassInUse) throw;
      if (!retry_screen(ui, e.code)) return std::nullopt;
    }
  }
}

// The editor, then the check before saving, until the teacher saves or cancels.
// `save` writes the text and returns the notice to show. Ends with
// EditEnd::other_reading when the teacher asks for the file to be read again.
EditEnd edit_and_save(Gestion& g, const std::string& heading, ClassText draft,
                      const std::function<TextSave(const ClassText&)>& save,
                      const std::string& saved_notice, EditorStart start = {}) {
  const ClassText unchanged = draft;
  for (;;) {
    const EditResult typed = edit_text(g.ui, heading, draft, unchanged, start);
    start.notice.clear();
    if (typed.end != EditEnd::finished) return typed.end;
    const ClassText spaced = spaced_text(typed.text);
    draft = spaced;
    if (!confirmed_for_saving(g.ui, heading, spaced, spaced.paragraphs != typed.text.paragraphs))
      continue;
    g.ui.pf.write_unconfirmed = false;  // only this change's own writes are told
    const std::optional<TextSave> result = saved_or_given_up(g.ui, save, spaced);
    if (!result) {
      g.notice = "Rien n'est enregistré."_cp;
      return EditEnd::cancelled;
    }
    switch (*result) {
      case TextSave::saved:
      case TextSave::begun:  // a deletion's only
        g.notice = saved_notice + unconfirmed_note(g.ui);
        break;
      case TextSave::full:
        g.notice = "La classe a déjà 10 textes : rien n'est enregistré."_cp;
        break;
      case TextSave::changed:
        g.notice = "Le texte a été modifié sur un autre poste : rien n'est enregistré."_cp;
        break;
    }
    return EditEnd::finished;
  }
}

bool room_for_one_more(Gestion& g) {
  // Checked before typing starts, to spare the teacher useless work. The save can still answer
  // full, as another computer may add a text in the meantime.
  if (count_of(g) < kMaxTexts) return true;
  g.notice = "La classe a déjà 10 textes : supprimez-en un avant d'en ajouter."_cp;
  return false;
}

void add_typed_text(Gestion& g) {
  if (!room_for_one_more(g)) return;
  // The draft starts empty. The lambda captures by reference, which holds because edit_and_save
  // calls it only before returning.
  edit_and_save(
      g, "Ajouter un texte", {},
      [&](const ClassText& t) { return add_class_text(g.ui.pf, g.class_name, t); },
      "Texte " + std::to_string(count_of(g) + 1) + " ajouté."_cp);
}

void edit_chosen_text(Gestion& g) {
  const int number = choose_text(g, "Modifier un texte");
  if (number == 0) return;
  const ClassText before = g.texts[std::size_t(number - 1)];
  EditorStart start;
  start.notice = limit_problem(before);  // a text written by hand may break a limit already
  edit_and_save(
      g, "Modifier le texte " + std::to_string(number), before,
      [&](const ClassText& t) {
        return replace_class_text(g.ui.pf, g.class_name, number, before, t);
      },
      "Texte " + std::to_string(number) + " modifié ; ses notes sont gardées."_cp, start);
}

// The teacher's home folder, where the chooser starts; the data directory
// when there is none.
fs::path home_folder(const Platform& pf) {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? fs::path(home) : pf.data_dir;
}

// What the editor shows of how the file was read: the reading taken, the key
// for another one, what a document left out, and the limit the text breaks.
EditorStart import_start(const ImportedText& imported, bool another) {
  EditorStart start;
  start.file_status = "Lecture du fichier : " + imported.reading_name + ".";
  if (another) start.file_status += "   [F2] = une autre lecture";
  start.other_reading = another;
  start.dropped = imported.dropped;
  start.notice =
      imported.problem.empty() ? "Texte lu : vérifiez-le, puis [Tab]."_cp : imported.problem;
  return start;
}

// The file read in one way after another, as the teacher asks with F2 (after
// the last reading comes the first again), until the text is saved or given up.
void import_file(Gestion& g, const fs::path& path, const std::string& name) {
  int reading = 0;
  ImportedText imported = import_text_file(path, name, reading);
  if (imported.text.title.empty()) {
    g.notice = imported.problem;
    return;
  }
  std::string refused;  // a reading that gave no text: the one before stays
  for (;;) {
    const bool another = imported.other_reading || reading > 0;
    EditorStart start = import_start(imported, another);
    if (!refused.empty()) start.notice = refused;
    refused.clear();
    const EditEnd end = edit_and_save(
        g, "Importer un texte", imported.text,
        [&](const ClassText& t) { return add_class_text(g.ui.pf, g.class_name, t); },
        "Texte " + std::to_string(count_of(g) + 1) + " importé."_cp, start);
    if (end != EditEnd::other_reading) return;
    const int next = imported.other_reading ? reading + 1 : 0;
    ImportedText again = import_text_file(path, name, next);
    reading = next;
    if (again.text.title.empty()) {
      refused = again.problem;
      again.text = imported.text;
      again.reading_name = imported.reading_name;
    }
    imported = again;
  }
}

void import_text(Gestion& g) {
  if (!room_for_one_more(g)) return;
  Platform& pf = g.ui.pf;
  const std::optional<ChosenFile> file =
      choose_import_file(g.ui, {home_folder(pf), pf.data_dir, pf.drive_a});
  if (!file) return;
  import_file(g, file->path, file->shown);
}

void delete_chosen_text(Gestion& g) {
  const int number = choose_text(g, "Supprimer un texte");
  if (number == 0) return;
  Ui& ui = g.ui;
  const Palette& p = ui.pal;
  const ClassText& t = g.texts[std::size_t(number - 1)];
  title_frame(ui, "Supprimer un texte");
  shadow_box(ui, 7, 8, 62, 7, p.red);
  ui.con.color(-1, p.red);
  centred_message(ui, 9, p.white, "Texte " + std::to_string(number) + " : " + t.title);
  centred_message(ui, 11, p.white, "Ses notes seront effacées chez tous les élèves,"_cp);
  centred_message(ui, 12, p.white, "et les textes suivants prendront un numéro de moins."_cp);
  ui.con.color(-1, p.black);
  if (!yes_in_list(ui, "Supprimer ce texte ?", Highlight::no)) return;
  ui.pf.write_unconfirmed = false;  // only this deletion's own writes are told
  switch (delete_class_text(ui.pf, g.class_name, number, t)) {
    case TextSave::saved:
      g.notice = "Texte " + std::to_string(number) + " supprimé."_cp + unconfirmed_note(ui);
      break;
    case TextSave::begun:
      g.notice = "Suppression commencée : elle sera terminée dès que le disque le permettra."_cp;
      break;
    case TextSave::full:
    case TextSave::changed:
      g.notice = "Le texte a été modifié sur un autre poste : rien n'est supprimé."_cp;
      break;
  }
}

// --- A damaged file ---

// The teacher decides: leave it as it is, or keep a copy and start an empty list.
void damaged_file_screen(Gestion& g) {
  Ui& ui = g.ui;
  const Palette& p = ui.pal;
  title_frame(ui, "Gestion des textes - classe " + g.class_name);
  ui.con.beep();
  shadow_box(ui, 6, 6, 66, 7, p.red);
  ui.con.color(-1, p.red);
  centred_message(ui, 8, p.white, "Le fichier des textes de la classe est endommagé."_cp);
  centred_message(ui, 10, p.white, "Il n'est pas modifié sans votre accord. Vous pouvez le"_cp);
  centred_message(ui, 11, p.white, "remplacer par une liste vide (une copie est gardée)."_cp);
  ui.con.color(-1, p.black);
  if (!yes_in_list(ui, "Le remplacer par une liste vide ?", Highlight::no)) {
    ui.con.color(-1, p.black);
    ui.con.cls();
    start_program(ui.pf, programs::kLauncher);
  }
  const fs::path copy = replace_damaged_texts(ui.pf, g.class_name);
  g.notice = "Copie du fichier endommagé : classes/"_cp + copy.filename().string();
}

void load_texts(Gestion& g) {
  try {
    g.texts = read_texts_for_editing(g.ui.pf, g.class_name);
  } catch (const RunError& e) {
    // Running out of input is taken as the sign of a damaged file; every other error is passed on.
    if (e.code != err::kInputPastEnd) throw;
    damaged_file_screen(g);
    // This second read is outside the try block, so a failure here goes to the caller instead of
    // opening the damage screen again.
    g.texts = read_texts_for_editing(g.ui.pf, g.class_name);
  }
}

void run_gestion(Ui& ui) {
  ui.con.set_locks(false, false);
  const HandOff h = read_handoff(ui.pf);
  Gestion g{ui, class_name_of(h.roster_name), {}, {}};
  // Done once, before the first read, so that the list shows the texts as this call leaves them.
  finish_text_move(ui.pf, g.class_name);
  for (;;) {
    // Read on every turn because the save functions change the file and not g.texts, and other
    // computers may have written to it as well.
    load_texts(g);
    switch (main_menu(g)) {
      case Item::add:
        add_typed_text(g);
        break;
      case Item::import:
        import_text(g);
        break;
      case Item::show:
        if (const int n = choose_text(g, "Voir un texte"); n != 0) show_text(g, n);
        break;
      case Item::edit:
        edit_chosen_text(g);
        break;
      case Item::remove:
        delete_chosen_text(g);
        break;
      case Item::end:
        ui.con.color(-1, ui.pal.black);
        ui.con.cls();
        // There is no break: the loop counts on start_program not coming back.
        start_program(ui.pf, programs::kLauncher);
    }
  }
}

}  // namespace

void gestion_main(Platform& pf) {
  run_program(pf, pupil_screen_style(), programs::kEditor, run_gestion);
}

}  // namespace lv::editor

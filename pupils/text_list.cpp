#include "pupils/text_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/toolkit.h"
#include "platform/basic_format.h"
#include "platform/cp850.h"
#include "text/word_list.h"

namespace lv::pupils {
namespace {

constexpr int kPreviewRows = 16;  // rows of text a screen of the preview holds
constexpr int kLineWidth = 80;
constexpr int kFirstTextRow = 4;
constexpr int kLastTextRow = 20;  // the work area ends above the lower bar of row 21
// The list's box spans columns 27 to the longest title + 33: a longer title is
// cut so that the box ends by column 80.
constexpr std::size_t kListTitleRoom = 47;

// The class has no text: to the text editor with Enter, to the launcher with Escape.
[[noreturn]] void no_text_screen(Ui& ui) {
  const Palette& p = ui.pal;
  title_frame(ui, "LIVRALO");
  shadow_box(ui, 8, 15, 50, 8, p.red);
  ui.con.color(-1, p.red);
  ui.con.beep();
  centred_message(ui, 10, p.white, "Pas de texte associé à la classe !"_cp);
  centred_message(ui, 12, p.white, "Vous devez introduire un ou plusieurs textes.");
  centred_message(ui, 14, p.white, "-> Textes : option 'Ajouter'");
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey, enter_symbol() + " = Gestion des textes         [Echap] = Menu");
  const int key = key_or_click_wait(ui);
  ui.con.color(-1, p.black);
  ui.con.cls();
  start_program(ui.pf, key == keys::kEscape ? programs::kLauncher : programs::kEditor);
}

// The list of texts with their paragraph counts; returns the chosen text (1..n)
// or 0 for Escape.
int choose_in_list(Ui& ui, const std::vector<ClassText>& texts) {
  const Palette& p = ui.pal;
  const int n = static_cast<int>(texts.size());
  const int first = text_list_first_row(n);
  title_frame(ui, "LIVRALO");
  centred_message(
      ui, first - 3, p.yellow,
      basic_number_bare(n) + " texte" + (n > 1 ? "s" : "") + " dans la bibliothèque"_cp);
  ui.con.color(p.light_cyan);
  std::vector<std::string> titles;
  for (int t = 1; t <= n; ++t) {
    const std::string count = basic_number(static_cast<double>(texts[t - 1].paragraphs.size()));
    ui.con.locate(first + t - 1, 18);
    ui.con.print("Texte" + basic_number(t));
    ui.con.locate(first + t - 1, 58 - static_cast<int>(count.size()));
    ui.con.print("(" + basic_number_bare(static_cast<double>(texts[t - 1].paragraphs.size())) +
                 " parag.)");
    titles.push_back(texts[t - 1].title.substr(0, kListTitleRoom));
  }
  return choice_list(ui, first, 30, titles, p.brown, ListFrame::boxed, 23, 35);
}

// Between two screens of the preview: Enter, then the whole text area cleared,
// so that no line of the screen before stays under the new paragraphs.
void next_preview_screen(Ui& ui) {
  const Palette& p = ui.pal;
  ui.con.color(-1, p.black);
  centred_message(ui, 23, p.grey, "Tapez  " + enter_symbol());
  key_or_click_wait(ui);
  ui.con.color(-1, p.black);
  clear_row23(ui);
  ui.con.color(p.white, p.blue);
  for (int r = kFirstTextRow; r <= kLastTextRow; ++r) {
    ui.con.locate(r, 1);
    ui.con.print(std::string(kLineWidth, ' '));
  }
  ui.con.locate(2, 1);
}

// Screen rows the words take once laid out (the row of the final line end when
// there are none).
int laid_out_rows(const std::vector<std::string>& words) {
  int last = 0;
  for (const PlacedWord& w : layout_words(words, kLineWidth)) {
    const int spans = (w.col - 2 + static_cast<int>(w.text.size())) / kLineWidth;
    last = std::max(last, w.line + spans);
  }
  return last + 1;
}

// How many of the words fit in `rows` screen rows, and at least one, so that
// the preview always moves on.
std::size_t words_that_fit(const std::vector<std::string>& words, int rows) {
  return std::max<std::size_t>(words_within_rows(words, rows, kLineWidth), 1);
}

// Prints one paragraph after its two empty lines. A paragraph longer than the
// screens hold continues at a line end on the next screen, each screen within
// the work area.
struct PrintedParagraph {
  bool continued = false;  // it went on over further screens
  int last_screen_rows = 0;
};
PrintedParagraph print_paragraph(Ui& ui, std::vector<std::string> words) {
  for (bool continued = false;; continued = true) {
    ui.con.newline();
    ui.con.newline();
    const int room = kLastTextRow - ui.con.row() + 1;
    if (laid_out_rows(words) <= room) {
      line_layout(ui, words, kLineWidth);
      return {continued, laid_out_rows(words)};
    }
    const auto cut = static_cast<std::ptrdiff_t>(words_that_fit(words, room));
    line_layout(ui, {words.begin(), words.begin() + cut}, kLineWidth);
    words.erase(words.begin(), words.begin() + cut);
    next_preview_screen(ui);
  }
}

// The chosen text paragraph by paragraph, a new screen when fewer than six rows
// are left. Rows are counted from the paragraph's length, as they always were;
// but a paragraph whose lines would run past the work area (row 20) also waits
// for the next screen: below it lie the lower bar, the confirmation rows and,
// from row 24, a line end that would scroll the title bar away. A paragraph
// that does not fit even on a screen of its own continues on the next ones.
void preview_text(Ui& ui, const ClassText& text, int number) {
  const std::string number_part = " (texte " + basic_number_bare(number) + ")";
  title_frame(ui, text.title.substr(0, kLineWidth - number_part.size()) + number_part);
  ui.con.color(ui.pal.white, ui.pal.blue);
  ui.con.locate(2, 1);
  int rows_left = kPreviewRows;
  for (const std::string& paragraph : text.paragraphs) {
    const std::vector<std::string> words = split_word_list(paragraph);
    const bool first_on_screen = rows_left == kPreviewRows;
    const int last_row = ui.con.row() + 2 + laid_out_rows(words) - 1;
    if (rows_left < 6 || (!first_on_screen && last_row > kLastTextRow)) {
      rows_left = kPreviewRows;
      next_preview_screen(ui);
    }
    const PrintedParagraph printed = print_paragraph(ui, words);
    if (printed.continued)
      rows_left = kPreviewRows - (printed.last_screen_rows + 2);
    else
      rows_left -= static_cast<int>(paragraph.size()) / kLineWidth + 2;
  }
}

// "D'accord ?" with oui / non; true for "oui".
bool confirmed(Ui& ui) {
  const Palette& p = ui.pal;
  ui.con.color(p.yellow, p.black);
  ui.con.locate(23, 20);
  ui.con.print("D'accord ?  ");
  ui.con.color(p.grey, p.black);
  ui.con.locate(23, 50);
  ui.con.print(pupils_vertical_arrow_legend());
  return choice_list(ui, 22, 38, {"oui", "non"}, p.black, ListFrame::none, 23, 50) == 1;
}

}  // namespace

int text_list_first_row(int n) {
  if (n > 7) return 8;
  if (n >= 4) return 9;
  return 10;
}

void text_choice(PupilProgram& prog) {
  Ui& ui = prog.ui;
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  const std::vector<ClassText> texts =
      load_class_texts(ui.pf, prog.class_name, ParagraphForm::as_read);
  if (texts.empty()) no_text_screen(ui);

  int chosen = 0;
  for (;;) {
    chosen = choose_in_list(ui, texts);
    if (chosen == 0) {
      ui.con.color(-1, ui.pal.black);
      ui.con.cls();
      start_program(ui.pf, programs::kPupils);
    }
    preview_text(ui, texts[chosen - 1], chosen);
    if (confirmed(ui)) break;
  }

  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  HandOff h = prog.handoff;
  h.text = chosen;
  h.paragraphs = static_cast<int>(texts[chosen - 1].paragraphs.size());
  h.spare = 0;
  h.entry_flag = 1;
  h.colour_flag = ui.colour_flag;
  // The pupil's names first, so that a hand-off naming this pupil never goes
  // with the names of another.
  if (h.pupil >= 1 && h.pupil <= static_cast<int>(prog.pupils.size())) {
    const Pupil& p = prog.pupils[static_cast<std::size_t>(h.pupil - 1)];
    write_identity(ui.pf, {h.pupil, name_fields(p.surname, p.first_name)});
  }
  write_handoff(ui.pf, h);
}

}  // namespace lv::pupils

/*
 * Lets the teacher edit one text on the full screen, then hands back either the trimmed text or
 * just the way the editor was left. The text lives in a list of strings, and a loop scrolls to the
 * cursor, repaints the screen, waits for an event, turns it into an action and applies it.
 * Drawing, cursor moves and clicks share one wrapping function and compute the rows afresh, so an
 * edit has no stored layout to update. The cursor is a field and a position in it; screen
 * coordinates are derived from these and the scroll offsets.
 */
#include "editor/text_editor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/toolkit.h"
#include "editor/text_rules.h"
#include "platform/cp850.h"

namespace lv::editor {
namespace {

constexpr int kTitleRow = 4, kTitleLabelCol = 3, kTitleCol = 11;
// The title's field is one cell longer than the longest title; a longer one
// widens it to the end of the row (and scrolls past that).
constexpr int kTitleField = static_cast<int>(kTitleMax) + 1;
// 80 - 11 = 69 cells, columns 11 to 79; column 80 stays free for the arrow that says the title
// goes on.
constexpr int kTitleRoom = 80 - kTitleCol;
constexpr int kStatusRow = 5;
constexpr int kAreaTop = 6, kAreaBottom = 20;
constexpr int kAreaRows = kAreaBottom - kAreaTop + 1;
constexpr int kNumberCol = 1, kTextCol = 5;
constexpr int kWidth = 75;  // columns 5 to 79; column 80 shows that more lies above or below
constexpr int kDroppedRow = 21, kNoticeRow = 22, kLegendRow = 23, kHintRow = 24;
constexpr char kMoreAbove = 24, kMoreBelow = 25, kMoreRight = 26, kMoreLeft = 27;
// 60 is also the character code of "<", so this is compared only for keys flagged as extended;
// otherwise typing "<" would trigger it.
constexpr uint16_t kF2 = 60;

// Keys and clicks are both reduced to these. Two need more data, left in the editor beforehand:
// `type` reads `typed`, `place` reads `click_row` and `click_col`.
enum class Action {
  none,
  type,
  left,
  right,
  up,
  down,
  home,
  end,
  erase_before,
  erase_at,
  new_paragraph,
  finish,
  cancel,
  other_reading,
  place,
};

struct LegendItem {
  int col;
  const char* text;  // UTF-8
  Action action;
};

// Row 23: each item acts on a click as its key does.
const std::array<LegendItem, 3>& legend_items() {
  // On screen the items take columns 2 to 17, 24 to 52 and 60 to 76. A longer wording must not run
  // into the next item, because a click goes to the first item that covers it.
  static const std::array<LegendItem, 3> items = {{
      {2, "[Tab] = terminer", Action::finish},
      {24, "[Entrée] = nouveau paragraphe", Action::new_paragraph},
      {60, "[Echap] = annuler", Action::cancel},
  }};
  return items;
}

// Control codes, 127 and 255 are refused. In CP850, 255 is a no-break space: it looks blank, but
// the wrapping breaks only after ' '.
bool typable(uint16_t code) {
  return code >= 32 && code <= 254 && code != 127;
}

// The row of a wrapped paragraph that holds position `pos`.
std::size_t row_holding(const std::vector<std::size_t>& starts, std::size_t pos) {
  // upper_bound gives the first row that starts after `pos`, so the row before it holds `pos`.
  // With starts {0, 70}, position 69 is on row 0 and 70 on row 1. As starts[0] is 0, the
  // subtraction cannot go below zero.
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), pos) -
                                  starts.begin()) -
         1;
}

// The last position the cursor takes on row r: on the blank that ends it, or
// after the last character on the last row.
std::size_t row_last(const std::vector<std::size_t>& starts, std::size_t r, std::size_t size) {
  // With starts {0, 70}, row 0 ends at 69: position 70 already belongs to row 1, and a cursor put
  // there would show one row too low.
  return r + 1 < starts.size() ? starts[r + 1] - 1 : size;
}

// Field 0 is the title, fields 1 to n the paragraphs.
struct TextEditor {
  Ui& ui;
  std::string heading;
  // Holds at least two strings, the title and one paragraph; joins never touch the title, so this
  // stays true. One byte is one screen cell, which lets positions serve as columns.
  std::vector<std::string> fields;
  // Built from the caller's `unchanged` text, not from the draft, so changes made before an
  // earlier return to the caller still count as changes when the editor reopens.
  std::vector<std::string> initial;
  EditorStart start;
  std::size_t field = 0;
  // Runs from 0 to the field's size inclusive, the last value being the place after the final
  // character. Whatever changes `field` must set this too.
  std::size_t pos = 0;
  int scroll = 0;        // the paragraph area's first row, counted over all paragraphs
  int title_scroll = 0;  // the title's first character shown
  std::string notice;
  uint8_t typed = 0;
  int click_row = 0, click_col = 0;

  std::size_t paragraphs() const { return fields.size() - 1; }
  std::string& current() { return fields[field]; }

  std::vector<std::size_t> starts_of(std::size_t f) const {
    return wrapped_row_starts(fields[f], kWidth);
  }
  // At least 1, since an empty paragraph still takes a row for the cursor.
  int rows_of(std::size_t f) const { return static_cast<int>(starts_of(f).size()); }
  // Adds up the rows of the paragraphs before f; the title is not counted. Paragraphs of 3, 1 and
  // 2 rows start at rows 0, 3 and 4, and asking for one past the last field gives the total, 6.
  int first_row_of(std::size_t f) const {
    int r = 0;
    for (std::size_t i = 1; i < f; ++i) r += rows_of(i);
    return r;
  }
  int total_rows() const { return first_row_of(fields.size()); }
  int title_width() const { return fields[0].size() > kTitleMax ? kTitleRoom : kTitleField; }

  // The message appears at the next drawing and lasts until the next event, when run() clears it.
  void say(const std::string& message) {
    ui.con.beep();
    notice = message;
  }

  // --- Drawing ---

  void draw() {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    title_frame(ui, heading);
    con.color(p.yellow, p.blue);
    con.locate(kTitleRow, kTitleLabelCol);
    con.print("Titre :");
    draw_title();
    if (!start.file_status.empty()) {
      con.color(p.light_cyan, p.blue);
      con.locate(kStatusRow, kTextCol);
      con.print(start.file_status.substr(0, 75));
    }
    draw_paragraphs();
    // Drawn before the notice, because a notice of two rows also uses this row and must come out
    // on top.
    if (!start.dropped.empty()) {
      con.color(-1, p.green);
      centred_message(ui, kDroppedRow, p.black, start.dropped.substr(0, 80));
    }
    con.color(-1, p.black);
    con.locate(kNoticeRow, 1);
    con.print(std::string(80, ' '));
    draw_notice();
    con.locate(kLegendRow, 1);
    con.print(std::string(80, ' '));
    con.color(p.grey, p.black);
    for (const LegendItem& item : legend_items()) {
      con.locate(kLegendRow, item.col);
      con.print(cp850::from_utf8(item.text));
    }
    if (paragraphs() > std::size_t(kMaxParagraphs)) {
      // A text read from a file may hold more: how to bring them down.
      const std::string hint =
          "Trop de paragraphes : [Retour arrière] au début de l'un le joint au précédent."_cp;
      con.color(p.yellow, p.black);
      con.locate(kHintRow, centred_column(hint.size()));
      con.print(hint);
    }
  }

  // The notice on row 22; one of two rows ("\n" between them) starts on row 21.
  void draw_notice() {
    if (notice.empty()) return;
    const Palette& p = ui.pal;
    const std::size_t cut = notice.find('\n');
    ui.con.color(-1, p.black);
    if (cut != std::string::npos)
      centred_message(ui, kDroppedRow, p.light_red,
                      notice.substr(0, std::min(cut, std::size_t(80))));
    const std::string last = cut == std::string::npos ? notice : notice.substr(cut + 1);
    centred_message(ui, kNoticeRow, p.light_red, last.substr(0, 80));
  }

  // The title in its field; the characters past the limit in red, so that the
  // teacher sees what to shorten.
  void draw_title() {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    const std::string& title = fields[0];
    const int width = title_width();
    for (int i = 0; i < width; ++i) {
      const std::size_t at = std::size_t(title_scroll + i);
      con.color(at >= kTitleMax && at < title.size() ? p.red : p.black, p.grey);
      con.locate(kTitleRow, kTitleCol + i);
      con.print(std::string(1, at < title.size() ? title[at] : ' '));
    }
    con.color(p.yellow, p.blue);
    // The mark goes in column 10, the one cell left between the label (columns 3 to 9) and the
    // field.
    if (title_scroll > 0) {
      con.locate(kTitleRow, kTitleCol - 1);
      con.print(std::string(1, kMoreLeft));
    }
    // Equality counts too: a title of 69 characters in 69 cells shows all its letters, but the
    // cursor's place after the last one is still out of view.
    if (std::size_t(title_scroll + width) <= title.size())
      cell_at(con.screen(), kTitleRow, 80) =
          Cell{static_cast<uint8_t>(kMoreRight), make_attr(p.yellow, p.blue)};
    // Shown beside the narrow field only; the widened one covers this part of the row.
    if (width == kTitleField) {
      con.color(p.light_cyan, p.blue);
      con.locate(kTitleRow, kTitleCol + kTitleField + 2);
      con.print("(" + std::to_string(kTitleMax) + " caractères au plus)"_cp);
    }
  }

  void draw_paragraphs() {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    int row = 0;
    for (std::size_t f = 1; f < fields.size(); ++f) {
      const std::string& text = fields[f];
      const std::vector<std::size_t> starts = starts_of(f);
      for (std::size_t r = 0; r < starts.size(); ++r, ++row) {
        // `row` also counts the rows out of view, so that scrolling is a plain shift: with scroll
        // 4, row 10 lands on screen row 6 + 10 - 4 = 12.
        const int screen_row = kAreaTop + row - scroll;
        if (screen_row < kAreaTop || screen_row > kAreaBottom) continue;
        if (r == 0) {
          con.color(p.light_cyan, p.blue);
          con.locate(screen_row, kNumberCol);
          con.print(std::to_string(f) + ".");
        }
        const std::size_t end = r + 1 < starts.size() ? starts[r + 1] : text.size();
        std::string cells = text.substr(starts[r], end - starts[r]);
        // This only pads, since a wrapped row never exceeds kWidth; the blanks give the field its
        // full grey width.
        cells.resize(kWidth, ' ');
        con.color(p.black, p.grey);
        con.locate(screen_row, kTextCol);
        con.print(cells);
      }
    }
    con.color(p.yellow, p.blue);
    if (scroll > 0) {
      con.locate(kAreaTop, 80);
      con.print(std::string(1, kMoreAbove));
    }
    if (total_rows() - scroll > kAreaRows) {
      cell_at(con.screen(), kAreaBottom, 80) =
          Cell{static_cast<uint8_t>(kMoreBelow), make_attr(p.yellow, p.blue)};
    }
  }

  int cursor_row() const {
    return first_row_of(field) + static_cast<int>(row_holding(starts_of(field), pos));
  }
  // At most 74, so the cursor stays within columns 5 to 79: a full row ends on its 75th character,
  // and the last row is always shorter than kWidth.
  int cursor_col() const {
    const std::vector<std::size_t> starts = starts_of(field);
    return static_cast<int>(pos - starts[row_holding(starts, pos)]);
  }

  // Scrolls the paragraph area, or the title, so that the cursor is in view.
  void keep_cursor_in_view() {
    if (field == 0) {
      const int width = title_width(), at = static_cast<int>(pos);
      // Once the title and the cursor's cell after it fit, scrolling is undone; otherwise the
      // first letters would stay hidden after a long title was shortened.
      if (static_cast<int>(fields[0].size()) < width) title_scroll = 0;
      if (at < title_scroll) title_scroll = at;
      // Scrolls just far enough to put the cursor in the last cell: position 80 in 69 cells gives
      // 80 - 69 + 1 = 12.
      if (at >= title_scroll + width) title_scroll = at - width + 1;
      return;
    }
    const int row = cursor_row();
    if (row < scroll) scroll = row;
    // Row 20 with 15 rows in view gives scroll 6, which puts the cursor on the bottom row, 20.
    if (row >= scroll + kAreaRows) scroll = row - kAreaRows + 1;
  }

  // Must follow draw(), whose printing moves the cursor about.
  void show_cursor() {
    Console& con = ui.con;
    if (field == 0)
      con.locate(kTitleRow, kTitleCol + static_cast<int>(pos) - title_scroll);
    else
      con.locate(kAreaTop + cursor_row() - scroll, kTextCol + cursor_col());
    con.cursor_shape(6, 7);
    con.show_cursor(true);
  }

  // --- Input ---

  Action action_of_key(const Key& k) {
    if (k.extended) {
      switch (k.code) {
        case keys::kLeft:
          return Action::left;
        case keys::kRight:
          return Action::right;
        case keys::kUp:
          return Action::up;
        case keys::kDown:
          return Action::down;
        case keys::kHome:
          return Action::home;
        case keys::kEnd:
          return Action::end;
        case keys::kDelete:
          return Action::erase_at;
        case kF2:
          return start.other_reading ? Action::other_reading : Action::none;
        default:
          return Action::none;
      }
    }
    switch (k.code) {
      case keys::kBackspace:
        return Action::erase_before;
      case keys::kEnter:
        return Action::new_paragraph;
      case keys::kTab:
        return Action::finish;
      case keys::kEscape:
        return Action::cancel;
      default:
        if (!typable(k.code)) return Action::none;
        typed = static_cast<uint8_t>(k.code);
        return Action::type;
    }
  }

  Action action_of_click(const Click& c) {
    if (c.row == kLegendRow) {
      for (const LegendItem& item : legend_items()) {
        // Measured after conversion to CP850: "é" is two bytes in UTF-8 but one cell on the
        // screen.
        const int len = static_cast<int>(cp850::from_utf8(item.text).size());
        if (c.col >= item.col && c.col < item.col + len) return item.action;
      }
      return Action::none;
    }
    if (c.row == kStatusRow && start.other_reading) {
      // The caller words the status line, so the label is searched for: found at index 40, it
      // answers clicks on columns 45 to 48.
      const std::size_t at = start.file_status.find("[F2]");
      const int col = kTextCol + static_cast<int>(at);
      if (at != std::string::npos && c.col >= col && c.col < col + 4) return Action::other_reading;
    }
    // Clicks elsewhere are passed on unchecked; place_cursor() decides whether they hit a field.
    click_row = c.row;
    click_col = c.col;
    return Action::place;
  }

  // --- Moves and edits ---

  void move_left() {
    if (pos > 0) {
      --pos;
    } else if (field > 0) {
      --field;
      pos = current().size();
    }
  }

  void move_right() {
    if (pos < current().size()) {
      ++pos;
    } else if (field + 1 < fields.size()) {
      ++field;
      pos = 0;
    }
  }

  // The cursor to column `col` of row r of paragraph f, or the row's last place.
  void go_to_row(std::size_t f, std::size_t r, std::size_t col) {
    const std::vector<std::size_t> starts = starts_of(f);
    field = f;
    // With starts {0, 70, 130}, row 1 and column 74, the sum 144 lies beyond the row's last place,
    // 129, so the cursor stops at 129.
    pos = std::min(starts[r] + col, row_last(starts, r, fields[f].size()));
  }

  void move_up() {
    if (field == 0) return ui.con.beep();
    const std::vector<std::size_t> starts = starts_of(field);
    // The column is taken from where the cursor stands now, so passing through a short row loses a
    // wider column.
    const std::size_t r = row_holding(starts, pos), col = pos - starts[r];
    if (r > 0) {
      go_to_row(field, r - 1, col);
    } else if (field == 1) {
      field = 0;
      pos = std::min(std::size_t(title_scroll) + col, current().size());
    } else {
      go_to_row(field - 1, starts_of(field - 1).size() - 1, col);
    }
  }

  void move_down() {
    if (field == 0) {
      // Cannot go below zero: keep_cursor_in_view() ran before this event and left title_scroll at
      // or before the cursor.
      const std::size_t col = pos - std::size_t(title_scroll);
      go_to_row(1, 0, col);
      return;
    }
    const std::vector<std::size_t> starts = starts_of(field);
    const std::size_t r = row_holding(starts, pos), col = pos - starts[r];
    if (r + 1 < starts.size()) {
      go_to_row(field, r + 1, col);
    } else if (field + 1 < fields.size()) {
      go_to_row(field + 1, 0, col);
    } else {
      ui.con.beep();
    }
  }

  // Home and End go to the ends of the cursor's row.
  void row_start() {
    if (field == 0) {
      pos = 0;
      return;
    }
    const std::vector<std::size_t> starts = starts_of(field);
    pos = starts[row_holding(starts, pos)];
  }

  void row_end() {
    if (field == 0) {
      pos = current().size();
      return;
    }
    const std::vector<std::size_t> starts = starts_of(field);
    pos = row_last(starts, row_holding(starts, pos), current().size());
  }

  void type_character() {
    const std::size_t limit = field == 0 ? kTitleMax : kParagraphMax;
    // ">=" also covers a draft that arrives over the limit: it can be shortened, but not
    // lengthened.
    if (current().size() >= limit) {
      if (field == 0)
        say("Titre de " + std::to_string(kTitleMax) +
            " caractères au plus : la liste des textes n'en montre pas plus."_cp);
      else
        say("Un paragraphe a au plus " + std::to_string(kParagraphMax) + " caractères."_cp);
      return;
    }
    current().insert(pos++, 1, static_cast<char>(typed));
  }

  // Joins paragraph f + 1 to paragraph f, when the two fit in one.
  bool join_with_next(std::size_t f) {
    // The caller makes sure that f is at least 1 and that f + 1 exists. The strings are joined as
    // they stand, with no blank added, so Backspace right after Enter gives the paragraph back
    // exactly. A refusal changes neither text nor cursor.
    if (fields[f].size() + fields[f + 1].size() > kParagraphMax) {
      say("Les deux paragraphes ensemble dépasseraient "_cp + std::to_string(kParagraphMax) +
          " caractères."_cp);
      return false;
    }
    fields[f] += fields[f + 1];
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(f + 1));
    return true;
  }

  void erase_before() {
    if (pos > 0) {
      current().erase(--pos, 1);
    } else if (field >= 2) {
      // The seam is noted before the join, which lengthens that paragraph: joined to one of 30
      // characters, the cursor lands at 30. Paragraph 1 is excluded, as it would merge into the
      // title.
      const std::size_t at = fields[field - 1].size();
      if (join_with_next(field - 1)) {
        --field;
        pos = at;
      }
    } else {
      ui.con.beep();
    }
  }

  void erase_at() {
    if (pos < current().size()) {
      current().erase(pos, 1);
    } else if (field >= 1 && field + 1 < fields.size()) {
      // The cursor needs no move, being already at the seam. At the end of the title nothing is
      // joined.
      join_with_next(field);
    } else {
      ui.con.beep();
    }
  }

  void new_paragraph() {
    // Enter does not split the title; it goes on to the first paragraph.
    if (field == 0) {
      field = 1;
      pos = 0;
      return;
    }
    if (paragraphs() >= std::size_t(kMaxParagraphs)) {
      say("Un texte a au plus 5 paragraphes.");
      return;
    }
    // The tail is copied before the cut would lose it. With the cursor at the paragraph's end it
    // is empty, and an empty paragraph is inserted.
    const std::string rest = current().substr(pos);
    current().erase(pos);
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(field + 1), rest);
    ++field;
    pos = 0;
  }

  // A click on the title or on a paragraph's cells puts the cursor there.
  void place_cursor() {
    if (click_row == kTitleRow && click_col >= kTitleCol && click_col < kTitleCol + title_width()) {
      field = 0;
      pos = std::min(fields[0].size(), std::size_t(title_scroll + click_col - kTitleCol));
      return;
    }
    if (click_row < kAreaTop || click_row > kAreaBottom || click_col < kTextCol ||
        click_col >= kTextCol + kWidth)
      return ui.con.beep();
    // The reverse of the shift used in drawing: with scroll 4, screen row 12 is row 4 + 12 - 6 =
    // 10. A row below the last paragraph matches none and beeps.
    const int row = scroll + click_row - kAreaTop;
    for (std::size_t f = 1; f < fields.size(); ++f) {
      const int first = first_row_of(f);
      if (row >= first && row < first + rows_of(f)) {
        go_to_row(f, std::size_t(row - first), std::size_t(click_col - kTextCol));
        return;
      }
    }
    ui.con.beep();
  }

  ClassText text() const {
    return {fields[0], std::vector<std::string>(fields.begin() + 1, fields.end())};
  }

  // The question on row 22 before what was typed is lost; no question when
  // nothing was changed.
  bool loss_confirmed(const std::string& question) {
    // Contents are compared, not keystrokes: a letter typed and then erased raises no question.
    if (fields == initial) return true;
    Console& con = ui.con;
    con.color(-1, ui.pal.black);
    con.locate(kNoticeRow, 1);
    con.print(std::string(80, ' '));
    con.show_cursor(false);
    con.color(ui.pal.yellow, ui.pal.black);
    con.locate(kNoticeRow, 20);
    con.print(question + "  ");
    return yes_no_prompt(ui) == 'O';
  }

  EditResult run() {
    for (;;) {
      keep_cursor_in_view();
      draw();
      show_cursor();
      const auto e = ui.con.wait_event(-1);
      if (!e) continue;
      const Action a = e->is_click() ? (e->click.left ? action_of_click(e->click) : Action::none)
                                     : action_of_key(e->key);
      // Cleared after the event, so that the message was there to read, and before the action, so
      // that a new message from it survives.
      notice.clear();
      switch (a) {
        case Action::none:
          break;
        case Action::type:
          type_character();
          break;
        case Action::left:
          move_left();
          break;
        case Action::right:
          move_right();
          break;
        case Action::up:
          move_up();
          break;
        case Action::down:
          move_down();
          break;
        case Action::home:
          row_start();
          break;
        case Action::end:
          row_end();
          break;
        case Action::erase_before:
          erase_before();
          break;
        case Action::erase_at:
          erase_at();
          break;
        case Action::new_paragraph:
          new_paragraph();
          break;
        case Action::place:
          place_cursor();
          break;
        case Action::finish:
          // A text that breaks a limit keeps the editor open, with the text and cursor as they
          // were.
          if (const std::string problem = limit_problem(text()); !problem.empty()) {
            say(problem);
            break;
          }
          ui.con.show_cursor(false);
          return {EditEnd::finished, trimmed_text(text())};
        case Action::cancel:
          if (loss_confirmed("Abandonner ce texte ?")) {
            ui.con.show_cursor(false);
            // The text returned is empty here and for another reading, so callers must look at
            // `end` first.
            return {EditEnd::cancelled, {}};
          }
          break;
        case Action::other_reading:
          if (loss_confirmed("Relire le fichier et perdre vos changements ?")) {
            ui.con.show_cursor(false);
            return {EditEnd::other_reading, {}};
          }
          break;
      }
    }
  }
};

}  // namespace

// Returns where the rows start, beginning with 0. With width 10, "le chat dort ici" gives {0, 8}:
// the cut goes after the last blank that fits, and the remaining 8 characters are the last row.
// The blank stays at the end of its row, so no position is lost between rows.
std::vector<std::size_t> wrapped_row_starts(std::string_view text, std::size_t width) {
  std::vector<std::size_t> starts{0};
  // With no width the loop below would never advance.
  if (width == 0) return starts;
  std::size_t s = 0;
  // A row that would fill the width leaves no cell for the cursor after the
  // text's end, so only a shorter rest is the last row.
  while (text.size() - s >= width) {
    std::size_t end = s + width;
    std::size_t after_blank = end;
    while (after_blank > s && text[after_blank - 1] != ' ') --after_blank;
    if (after_blank > s) end = after_blank;  // else the word is longer than a row: cut
    // A word of exactly 10 letters at width 10 gives {0, 10}: the second row is empty and holds
    // the cursor after the text.
    starts.push_back(end);
    s = end;
  }
  return starts;
}

EditResult edit_text(Ui& ui, const std::string& heading, const ClassText& draft,
                     const ClassText& unchanged, const EditorStart& start) {
  const auto fields_of = [](const ClassText& t) {
    std::vector<std::string> f{t.title};
    f.insert(f.end(), t.paragraphs.begin(), t.paragraphs.end());
    // A text without paragraphs gets an empty one, so that the cursor has a field below the title.
    // Draft and reference are treated alike, so an untouched new text still compares as unchanged.
    if (f.size() == 1) f.emplace_back();
    return f;
  };
  // The values follow the order in which the struct declares its members, so reordering those
  // would mix up the draft and the reference text.
  TextEditor ed{ui, heading, fields_of(draft), fields_of(unchanged), start};
  ed.notice = start.notice;
  return ed.run();
}

}  // namespace lv::editor

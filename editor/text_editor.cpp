/*
 * Runs a full-screen editor for a title and its paragraphs, plus a one-line prompt. The editing
 * loop scrolls to the cursor, redraws, waits for an event, turns the key or click into an Action
 * and applies it to the fields, until finishing or cancelling returns. Drawing, clicks and
 * vertical moves share one row count: paragraphs are cut into rows of 75 cells, numbered from 0
 * through the whole text. Handlers leave messages in a notice that the next redraw shows. Texts
 * are held in CP850, one byte per screen cell, so string offsets convert directly to cursor
 * positions.
 */
#include "editor/text_editor.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/toolkit.h"
#include "editor/text_rules.h"
#include "platform/cp850.h"

namespace lv {
namespace {

constexpr int kTitleRow = 4, kTitleLabelCol = 3, kTitleCol = 11;
constexpr int kAreaTop = 6, kAreaBottom = 20;
constexpr int kAreaRows = kAreaBottom - kAreaTop + 1;
constexpr int kNumberCol = 1, kTextCol = 5;
constexpr int kWidth = 75;  // columns 5 to 79; column 80 shows that more lies above or below
constexpr int kNoticeRow = 22, kLegendRow = 23;
constexpr char kMoreAbove = 24, kMoreBelow = 25;

// Keys and clicks are both reduced to these values, so run() needs one switch for the two. Two of
// them rely on data stored beside the enum: `type` on the character in `typed`, `place` on
// click_row and click_col.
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
  place,
};

struct LegendItem {
  int col;
  const char* text;  // UTF-8
  Action action;
};

// Row 23: each item acts on a click as its key does.
const std::array<LegendItem, 3>& legend_items() {
  static const std::array<LegendItem, 3> items = {{
      {2, "[Tab] = terminer", Action::finish},
      {24, "[Entrée] = nouveau paragraphe", Action::new_paragraph},
      {60, "[Echap] = annuler", Action::cancel},
  }};
  return items;
}

// Tested on the 16-bit code before it is narrowed to a byte, so a larger code cannot wrap into the
// printable range. 255 is left out: it is the CP850 no-break space.
bool typable(uint16_t code) {
  return code >= 32 && code <= 254 && code != 127;
}

// Field 0 is the title, fields 1 to n the paragraphs.
struct TextEditor {
  Ui& ui;
  std::string heading;
  std::vector<std::string> fields;
  // The state that Escape compares with; it comes from `unchanged`, which may differ from the
  // draft that `fields` starts with.
  std::vector<std::string> initial;
  // Invariant: field < fields.size(), and pos runs from 0 to current().size() inclusive, the last
  // value standing after the final character. At least one paragraph exists at all times, so
  // fields[1] is used without a test.
  std::size_t field = 0;
  std::size_t pos = 0;
  int scroll = 0;  // the paragraph area's first row, counted over all paragraphs
  std::string notice;
  uint8_t typed = 0;
  int click_row = 0, click_col = 0;

  std::size_t paragraphs() const { return fields.size() - 1; }
  std::string& current() { return fields[field]; }

  // Rows a paragraph takes: the cursor may stand after its last character.
  static int rows_of(const std::string& p) { return static_cast<int>(p.size()) / kWidth + 1; }
  // Sums the rows of paragraphs 1 to f - 1, leaving out the title. With sizes 80 and 10, paragraph
  // 3 starts at row 2 + 1 = 3. f may equal fields.size(), which is how total_rows() gets the full
  // height.
  int first_row_of(std::size_t f) const {
    int r = 0;
    for (std::size_t i = 1; i < f; ++i) r += rows_of(fields[i]);
    return r;
  }
  int total_rows() const { return first_row_of(fields.size()); }

  // The message must already be in CP850. It shows at the next draw() and lasts until another
  // event clears it.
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
    con.color(p.black, p.grey);
    con.locate(kTitleRow, kTitleCol);
    std::string title = fields[0];
    // One cell more than the limit, for the cursor standing after a full title. The padding also
    // wipes characters just erased.
    title.resize(kTitleMax + 1, ' ');
    con.print(title);
    con.color(p.light_cyan, p.blue);
    con.locate(kTitleRow, kTitleCol + static_cast<int>(kTitleMax) + 3);
    con.print("(" + std::to_string(kTitleMax) + " caractères au plus)"_cp);
    draw_paragraphs();
    con.color(-1, p.black);
    con.locate(kNoticeRow, 1);
    con.print(std::string(80, ' '));
    if (!notice.empty()) centred_message(ui, kNoticeRow, p.light_red, notice.substr(0, 80));
    con.locate(kLegendRow, 1);
    con.print(std::string(80, ' '));
    con.color(p.grey, p.black);
    for (const LegendItem& item : legend_items()) {
      con.locate(kLegendRow, item.col);
      con.print(cp850::from_utf8(item.text));
    }
  }

  void draw_paragraphs() {
    Console& con = ui.con;
    const Palette& p = ui.pal;
    int row = 0;
    for (std::size_t f = 1; f < fields.size(); ++f) {
      const std::string& text = fields[f];
      // `row` also advances for rows outside the area, because `continue` still runs the loop's
      // increments; it must stay the row number in the whole text.
      for (int r = 0; r < rows_of(text); ++r, ++row) {
        const int screen_row = kAreaTop + row - scroll;
        if (screen_row < kAreaTop || screen_row > kAreaBottom) continue;
        if (r == 0) {
          con.color(p.light_cyan, p.blue);
          con.locate(screen_row, kNumberCol);
          con.print(std::to_string(f) + ".");
        }
        // A paragraph of exactly 75 characters has two rows. For the second, substr starts at 75,
        // equal to the size, and gives an empty string that is padded to a blank row for the
        // cursor.
        std::string cells = text.substr(std::min(text.size(), std::size_t(r * kWidth)), kWidth);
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
    // With 20 rows in all, scroll 5 leaves 15 and the last row is visible, so no mark is drawn;
    // scroll 4 leaves 16 and one row is hidden.
    if (total_rows() - scroll > kAreaRows) {
      cell_at(con.screen(), kAreaBottom, 80) =
          Cell{static_cast<uint8_t>(kMoreBelow), make_attr(p.yellow, p.blue)};
    }
  }

  int cursor_row() const { return first_row_of(field) + static_cast<int>(pos) / kWidth; }

  // Scrolls the paragraph area so that the cursor's row is in it.
  void keep_cursor_in_view() {
    // The title lies outside the scrolled area, so moving to it leaves the view as it was.
    if (field == 0) return;
    const int row = cursor_row();
    if (row < scroll) scroll = row;
    // Puts the cursor on the bottom row: row 20 with scroll 0 gives 20 - 15 + 1 = 6, so rows 6 to
    // 20 show.
    if (row >= scroll + kAreaRows) scroll = row - kAreaRows + 1;
  }

  // Needs keep_cursor_in_view() to have run since the last move or edit; otherwise the computed
  // row could fall outside the area.
  void show_cursor() {
    Console& con = ui.con;
    if (field == 0)
      con.locate(kTitleRow, kTitleCol + static_cast<int>(pos));
    else
      con.locate(kAreaTop + cursor_row() - scroll, kTextCol + static_cast<int>(pos) % kWidth);
    con.cursor_shape(6, 7);
    con.show_cursor(true);
  }

  // --- Input ---

  Action action_of_key(const Key& k) {
    // Extended keys are matched apart from characters: every path in this branch returns, so their
    // codes never reach the switch below.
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
        // Measured after conversion, since "é" is two bytes in UTF-8 but one cell on screen. The
        // item at column 24 is 29 cells long and takes clicks on columns 24 to 52.
        const int len = static_cast<int>(cp850::from_utf8(item.text).size());
        if (c.col >= item.col && c.col < item.col + len) return item.action;
      }
      return Action::none;
    }
    click_row = c.row;
    click_col = c.col;
    return Action::place;
  }

  // --- Moves and edits ---

  void move_left() {
    if (pos > 0) {
      --pos;
    } else if (field > 0) {
      // Crosses to the end of the field before. At the start of the title nothing happens, not
      // even a beep.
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

  void move_up() {
    if (field == 0) return ui.con.beep();
    const std::size_t col = pos % kWidth;
    if (pos >= std::size_t(kWidth)) {
      pos -= kWidth;
    } else if (field == 1) {
      field = 0;
      pos = std::min(col, current().size());
    } else {
      --field;
      // Lands on the last row of the paragraph above, in the same column if the text reaches that
      // far. With 160 characters and column 40, last_row is 2 and 2 * 75 + 40 = 190 is cut to 160.
      const std::size_t last_row = current().size() / kWidth;
      pos = std::min(current().size(), last_row * kWidth + col);
    }
  }

  void move_down() {
    if (field == 0) {
      field = 1;
      pos = std::min(pos, current().size());
      return;
    }
    const std::size_t col = pos % kWidth;
    // True while a lower row exists in this paragraph. From pos 70 in 80 characters, 145 is cut to
    // 80, the end of the second row.
    if (pos / kWidth < current().size() / kWidth) {
      pos = std::min(current().size(), pos + kWidth);
    } else if (field + 1 < fields.size()) {
      ++field;
      pos = std::min(col, current().size());
    } else {
      ui.con.beep();
    }
  }

  void type_character() {
    const std::size_t limit = field == 0 ? kTitleMax : kParagraphMax;
    // With >=, a draft that arrives over the limit can still be shortened but not lengthened.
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
    // Checked before anything changes, so a refusal leaves both paragraphs intact. No blank is put
    // at the seam. Callers pass f >= 1, which keeps the title out of joins and leaves at least one
    // paragraph.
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
      // Taken before the join lengthens that paragraph, because the cursor must end up at the
      // seam. When the join is refused, field and pos stay put.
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
      // The cursor already stands at the seam, so nothing moves whether the join succeeds or not,
      // and the result is ignored.
      join_with_next(field);
    } else {
      ui.con.beep();
    }
  }

  void new_paragraph() {
    // Enter in the title moves to paragraph 1 and does not split the title.
    if (field == 0) {
      field = 1;
      pos = 0;
      return;
    }
    if (paragraphs() >= std::size_t(kMaxParagraphs)) {
      say("Un texte a au plus 5 paragraphes.");
      return;
    }
    // Copied before the cut below removes it. "abcd" with pos 2 gives "ab" and "cd"; at the end of
    // a paragraph `rest` is empty and a blank paragraph follows.
    const std::string rest = current().substr(pos);
    current().erase(pos);
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(field + 1), rest);
    ++field;
    pos = 0;
  }

  // A click on the title or on a paragraph's cells puts the cursor there.
  void place_cursor() {
    if (click_row == kTitleRow && click_col >= kTitleCol) {
      field = 0;
      pos = std::min(fields[0].size(), std::size_t(click_col - kTitleCol));
      return;
    }
    if (click_row < kAreaTop || click_row > kAreaBottom || click_col < kTextCol ||
        click_col >= kTextCol + kWidth)
      return ui.con.beep();
    // Turns the screen row into a row of the whole text, the reverse of the sum in
    // draw_paragraphs(): screen row 8 with scroll 6 is row 8.
    const int row = scroll + click_row - kAreaTop;
    for (std::size_t f = 1; f < fields.size(); ++f) {
      const int first = first_row_of(f);
      if (row >= first && row < first + rows_of(fields[f])) {
        field = f;
        // For a paragraph starting at row 7, a click on row 8, column 15 gives 75 + 10 = 85. A
        // click beyond the text is cut to its end.
        pos =
            std::min(fields[f].size(), std::size_t((row - first) * kWidth + click_col - kTextCol));
        return;
      }
    }
    ui.con.beep();
  }

  ClassText text() const {
    return {fields[0], std::vector<std::string>(fields.begin() + 1, fields.end())};
  }

  bool cancel_confirmed() {
    // An exact comparison, blanks included: undoing an edit by hand makes the question unnecessary
    // again.
    if (fields == initial) return true;
    Console& con = ui.con;
    con.color(-1, ui.pal.black);
    con.locate(kNoticeRow, 1);
    con.print(std::string(80, ' '));
    con.show_cursor(false);
    con.color(ui.pal.yellow, ui.pal.black);
    con.locate(kNoticeRow, 20);
    con.print("Abandonner ce texte ?  ");
    // After any answer but 'O', run() goes on, and its next draw() and show_cursor() wipe the
    // question and bring the cursor back.
    return yes_no_prompt(ui) == 'O';
  }

  std::optional<ClassText> run() {
    for (;;) {
      keep_cursor_in_view();
      draw();
      show_cursor();
      const auto e = ui.con.wait_event(-1);
      if (!e) continue;
      const Action a = e->is_click() ? (e->click.left ? action_of_click(e->click) : Action::none)
                                     : action_of_key(e->key);
      // Cleared before the action runs, so a message set by the action survives to the next
      // draw(). A key without effect clears it too.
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
          pos = 0;
          break;
        case Action::end:
          pos = current().size();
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
          // The limits are checked on the fields as typed, and trimming comes after. On a problem,
          // `break` leaves the switch and editing goes on with the message shown.
          if (const std::string problem = limit_problem(text()); !problem.empty()) {
            say(problem);
            break;
          }
          ui.con.show_cursor(false);
          return trimmed_text(text());
        case Action::cancel:
          if (cancel_confirmed()) {
            ui.con.show_cursor(false);
            return std::nullopt;
          }
          break;
      }
    }
  }
};

}  // namespace

std::optional<ClassText> edit_text(Ui& ui, const std::string& heading, const ClassText& draft,
                                   const ClassText& unchanged, const std::string& notice) {
  // Adds an empty paragraph when there is none, which the editor's moves depend on. Applying it to
  // both texts keeps an untouched empty draft equal to an empty `unchanged`.
  const auto fields_of = [](const ClassText& t) {
    std::vector<std::string> f{t.title};
    f.insert(f.end(), t.paragraphs.begin(), t.paragraphs.end());
    if (f.size() == 1) f.emplace_back();
    return f;
  };
  // Aggregate initialisation: these values follow the declaration order of the members, so
  // reordering `fields` and `initial` would silently swap them.
  TextEditor ed{ui, heading, fields_of(draft), fields_of(unchanged)};
  ed.notice = notice;
  return ed.run();
}

std::optional<std::string> line_entry(Ui& ui, int row, int col, int width) {
  Console& con = ui.con;
  std::string text;
  // Drops input still waiting, so keys pressed before the prompt do not end up in the answer.
  con.flush_input();
  for (;;) {
    con.color(ui.pal.black, ui.pal.grey);
    con.locate(row, col);
    std::string shown = text;
    // The extra cell holds the cursor after a full line, and the padding wipes the character
    // removed by Backspace.
    shown.resize(std::size_t(width) + 1, ' ');
    con.print(shown);
    con.locate(row, col + static_cast<int>(text.size()));
    con.cursor_shape(6, 7);
    con.show_cursor(true);
    const auto e = con.wait_event(-1);
    if (!e || e->is_click()) continue;
    const Key k = e->key;
    if (k.extended) continue;
    // Enter on an empty line gives an empty string, which callers can tell from the nullopt of
    // Escape.
    if (k.code == keys::kEnter) break;
    if (k.code == keys::kEscape) {
      con.show_cursor(false);
      return std::nullopt;
    }
    if (k.code == keys::kBackspace && !text.empty()) {
      text.pop_back();
    } else if (typable(k.code) && text.size() < std::size_t(width)) {
      text += static_cast<char>(k.code);
    } else {
      con.beep();
    }
  }
  con.show_cursor(false);
  return text;
}

}  // namespace lv

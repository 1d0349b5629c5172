// Word lists, line layout and edited text capture.
#include "text/word_list.h"

#include <algorithm>

namespace lv {

std::vector<std::string> split_word_list(std::string_view s, std::size_t capacity) {
  std::vector<std::string> words;
  std::string word;
  for (char c : s) {
    if (c != ' ') {
      word += c;
      continue;
    }
    // Every blank closes the word; an empty one (a run of blanks) is not kept.
    if (!word.empty() && words.size() < capacity) words.push_back(word);
    word.clear();
  }
  return words;
}

namespace {

// Where the next word goes: line and used columns of the running layout.
struct LayoutCursor {
  int line = 0;
  int used = 0;
};

// What follows a word that ends after `used` columns of its line: a line that is
// full has already wrapped, a word ending one column short gets a line break (no
// blank shown in the last column), any other gets its blank.
enum class AfterWord { wrapped, line_break, blank };

AfterWord after_word(int used, int line_width) {
  if (used == line_width) return AfterWord::wrapped;
  if (used == line_width - 1) return AfterWord::line_break;
  return AfterWord::blank;
}

// Places one word and moves the cursor past it. A word longer than the line
// cannot fit anywhere: it starts a line of its own and runs on over the next
// lines as the screen wraps it, so the layout always moves on.
PlacedWord place_word(LayoutCursor& at, const std::string& word, int line_width) {
  const int len = static_cast<int>(word.size());
  if (at.used > 0 && at.used + len > line_width) {
    ++at.line;
    at.used = 0;
  }
  PlacedWord placed{at.line, at.used + 1, word};
  int end = at.used + len;
  if (end > line_width) {
    at.line += (end - 1) / line_width;
    end = (end - 1) % line_width + 1;
  }
  switch (after_word(end, line_width)) {
    case AfterWord::wrapped:
    case AfterWord::line_break:
      ++at.line;
      at.used = 0;
      break;
    case AfterWord::blank:
      at.used = end + 1;
      break;
  }
  return placed;
}

}  // namespace

std::vector<PlacedWord> layout_words(const std::vector<std::string>& words, int line_width) {
  std::vector<PlacedWord> placed;
  placed.reserve(words.size());
  LayoutCursor at;
  for (const std::string& w : words) placed.push_back(place_word(at, w, line_width));
  return placed;
}

std::size_t words_within_rows(const std::vector<std::string>& words, int rows, int line_width) {
  const std::vector<PlacedWord> placed = layout_words(words, line_width);
  std::size_t n = 0;
  for (const PlacedWord& w : placed) {
    const int last_line = w.line + (w.col - 2 + static_cast<int>(w.text.size())) / line_width;
    if (last_line >= rows) break;
    ++n;
  }
  return n;
}

void line_layout(Ui& ui, const std::vector<std::string>& words, int line_width) {
  LayoutCursor at;
  for (const std::string& w : words) {
    const LayoutCursor before = at;
    const PlacedWord placed = place_word(at, w, line_width);
    if (placed.line > before.line) ui.con.newline();
    ui.con.print(w);
    int end = placed.col - 1 + static_cast<int>(w.size());
    if (end > line_width) end = (end - 1) % line_width + 1;
    switch (after_word(end, line_width)) {
      case AfterWord::wrapped:
        // At the screen's width printing into the last column has wrapped
        // already; a narrower line needs its own line end.
        if (line_width < kCols) ui.con.newline();
        break;
      case AfterWord::line_break:
        ui.con.newline();
        break;
      case AfterWord::blank:
        ui.con.print(" ");
        break;
    }
  }
  ui.con.newline();
}

std::string capture_of(std::string_view joined) {
  constexpr std::size_t kBlankSpan = 355;
  const std::string_view head = joined.substr(0, std::min(joined.size(), kBlankSpan));
  if (head.find_first_not_of(' ') == std::string_view::npos) return std::string(1, kErasedText);
  const std::size_t first = joined.find_first_not_of(' ');
  const std::size_t last = joined.find_last_not_of(' ');
  return std::string(joined.substr(first, last - first + 1)) + ' ';
}

std::string capture_text(Ui& ui, int first_row, int last_row) {
  Console& con = ui.con;
  const int fg = con.fg(), bg = con.bg();
  const int row = con.row(), col = con.col();
  con.locate(22, 1);
  con.color(ui.pal.grey, ui.pal.black);
  con.print(std::string(kCols, ' '));
  con.color(fg, bg);
  con.locate(row, col);

  std::string joined;
  for (int r = first_row; r <= last_row; ++r)
    for (int c = 1; c <= kCols; ++c) joined += static_cast<char>(con.char_at(r, c));
  return capture_of(joined);
}

}  // namespace lv

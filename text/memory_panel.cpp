/*
 * Works out how much of a paragraph fits in a 60-column panel above the entry box. The paragraph's
 * raw length picks the start row, then its words are laid out to find how many fit in whole lines.
 * The resulting PanelWords drives the notice and the clearing, which both do nothing when all
 * words are used.
 */
#include "text/memory_panel.h"

#include <cmath>

#include "common/toolkit.h"
#include "common/words.h"
#include "platform/cp850.h"
#include "text/word_list.h"

namespace lv::memory_panel {
namespace {

constexpr int kPanelWidth = static_cast<int>(kPanelLine);
constexpr int kEntryBoxRow = 17;
constexpr int kNoticeRow = 22;
constexpr int kLastWorkRow = 20;
// A double, so that ecrire_start_row has a fraction to round; reconstituer_start_row casts it back
// to divide whole.
constexpr double kCharsPerRow = 60;

PanelWords panel_words(const std::string& paragraph, int row) {
  PanelWords p;
  p.row = row;
  p.words = split_words(paragraph);
  // Cut before `used` is counted, since all_used() compares it with the size of the kept list.
  if (p.words.size() > kMaxWords) p.words.resize(kMaxWords);
  p.used = words_above_entry_box(p.words, row);
  return p;
}

}  // namespace

// 90 and 150 characters (1.5 and 2.5 lines) both round to 2 and give row 11. Up to 30 characters
// round to 0 and take row 8, as long texts do.
int ecrire_start_row(std::size_t paragraph_length) {
  // Rounded to the nearest, halves to the even one (the current rounding mode).
  const int q =
      static_cast<int>(std::nearbyint(static_cast<double>(paragraph_length) / kCharsPerRow));
  switch (q) {
    case 1:
      return 12;
    case 2:
      return 11;
    case 3:
      return 10;
    case 4:
      return 9;
    default:
      return 8;
  }
}

// 119 characters still count as one line, row 11; fewer than 60 count as none and take row 7.
int reconstituer_start_row(std::size_t paragraph_length) {
  switch (paragraph_length / static_cast<std::size_t>(kCharsPerRow)) {
    case 1:
      return 11;
    case 2:
      return 10;
    case 3:
      return 9;
    case 4:
      return 8;
    default:
      return 7;
  }
}

std::size_t words_above_entry_box(const std::vector<std::string>& words, int row) {
  const std::vector<PlacedWord> placed = layout_words(words, kPanelWidth);
  // The panel's frame ends on the row under its last line, one lower when the
  // last word fills its line.
  auto frame_bottom = [&](std::size_t n) {
    const PlacedWord& last = placed[n - 1];
    const int used = last.col - 1 + static_cast<int>(last.text.size());
    return row + last.line + 1 + (used >= kPanelWidth - 1 ? 1 : 0);
  };
  // Tries the longest list first and accepts a cut only where a line ends. From row 8, eight lines
  // put the frame on 8 + 7 + 1 = 16, which passes; a last word reaching column 59 makes it 17, and
  // the search goes back to an earlier line end.
  for (std::size_t n = words.size(); n > 0; --n) {
    const bool whole_lines = n == words.size() || placed[n].line > placed[n - 1].line;
    if (whole_lines && frame_bottom(n) < kEntryBoxRow) return n;
  }
  return 0;
}

PanelWords ecrire_words(const std::string& paragraph) {
  return panel_words(paragraph, ecrire_start_row(paragraph.size()));
}

PanelWords reconstituer_words(const std::string& paragraph) {
  return panel_words(paragraph, reconstituer_start_row(paragraph.size()));
}

int lines_of(const std::vector<std::string>& words, std::size_t count) {
  // back() below needs at least one placed word.
  if (count == 0) return 0;
  const std::vector<std::string> first(words.begin(), words.begin() + static_cast<long>(count));
  return layout_words(first, kPanelWidth).back().line + 1;
}

void say_what_is_used(Ui& ui, const PanelWords& p) {
  if (p.all_used()) return;
  const int lines = lines_of(p.words, p.used);
  ui.con.color(-1, ui.pal.black);
  centred_message(ui, kNoticeRow, ui.pal.yellow,
                  lines == 1 ? "Seule la première ligne servira à l'exercice."_cp
                             : "Seules les " + std::to_string(lines) +
                                   " premières lignes serviront à l'exercice."_cp);
}

void clear_whole_panel(Ui& ui, const PanelWords& p) {
  if (p.all_used()) return;
  ui.con.color(-1, ui.pal.blue);
  blank_rows(ui, p.row - 1, kLastWorkRow);
  ui.con.color(-1, ui.pal.black);
  blank_rows(ui, kNoticeRow, kNoticeRow);
}

}  // namespace lv::memory_panel

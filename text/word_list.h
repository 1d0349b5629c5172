// Word lists, line layout and edited text capture, shared by the text activities
// and the pupil program's text list.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/ui.h"

namespace lv {

// Word list splitting: a run of blanks is one separator, nothing after the last
// blank is kept, at most `capacity` words.
std::vector<std::string> split_word_list(std::string_view s, std::size_t capacity = 400);

// A laid-out line: the row offset from the first row and the word placements.
struct PlacedWord {
  int line = 0;  // 0 for the first line
  int col = 1;   // column of its first character
  std::string text;
};
// Where the line layout puts each word (pure); the screen routine prints them.
// A word longer than the line starts a line of its own and runs on over the next
// lines as the screen wraps it.
std::vector<PlacedWord> layout_words(const std::vector<std::string>& words, int line_width = 80);
// How many of the words the line layout places wholly within its first `rows`
// lines: a screen that has only so many rows shows those and leaves the rest.
std::size_t words_within_rows(const std::vector<std::string>& words, int rows, int line_width = 80);
// Prints the words from the cursor with the current colours, wrapping at the line
// width, then starts a new line.
void line_layout(Ui& ui, const std::vector<std::string>& words, int line_width = 80);

// The erased-text marker.
inline constexpr char kErasedText = static_cast<char>(255);
// Joins the cells of rows first..last (after blanking row 22): trimmed with one
// blank appended, or the marker when the first 355 characters are blanks.
std::string capture_text(Ui& ui, int first_row, int last_row);
// The same rule over a string already joined.
std::string capture_of(std::string_view joined);

}  // namespace lv

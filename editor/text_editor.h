// The field editor of a text: its title on one line, then its paragraphs, each
// wrapped at blanks over as many rows as it needs, with the arrows, Home, End,
// Backspace, Delete, Enter for a new paragraph, Tab to finish and Escape to cancel.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/class_text.h"
#include "common/ui.h"

namespace lv::editor {

// Where each row of a paragraph starts once it is wrapped at blanks within
// `width` columns (the blank stays at the end of its row); a word longer than
// a row is cut. The last row keeps a cell for the cursor after the last character.
std::vector<std::size_t> wrapped_row_starts(std::string_view text, std::size_t width);

// What the editor shows besides the text when it opens (all CP850).
struct EditorStart {
  std::string notice;  // row 22, until the next key
  // How a file was read, on row 5 for as long as the editor is open.
  std::string file_status;
  std::string dropped;  // what a document left out, on row 21
  // F2 (or a click on its name in the status) asks for another reading of the file.
  bool other_reading = false;
};

enum class EditEnd { finished, cancelled, other_reading };

struct EditResult {
  EditEnd end = EditEnd::cancelled;
  ClassText text;  // trimmed, when finished
};

// Edits `draft` under the heading until Tab (or a click on its legend) finds it
// within the limits, or the teacher cancels. Escape, and F2 for another
// reading, ask first when the text differs from `unchanged` (what the teacher
// started from). The editor holds any number of paragraphs, and a title or
// paragraphs past the limits, so that a text read from a file can be brought
// within them.
EditResult edit_text(Ui& ui, const std::string& heading, const ClassText& draft,
                     const ClassText& unchanged, const EditorStart& start = {});

}  // namespace lv::editor

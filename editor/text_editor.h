// The field editor of a text: its title on one line, then its paragraphs, each
// wrapped over as many rows as it needs, with the arrows, Home, End, Backspace,
// Delete, Enter for a new paragraph, Tab to finish and Escape to cancel.
#pragma once
#include <optional>
#include <string>

#include "common/class_text.h"
#include "common/ui.h"

namespace lv {

// Edits `draft` under the heading; the text once Tab (or a click on its
// legend) finds it within the limits, nothing when the teacher cancels.
// Escape asks first when the text differs from `unchanged` (what the teacher
// started from). `notice` is shown on row 22 at the start (CP850).
std::optional<ClassText> edit_text(Ui& ui, const std::string& heading, const ClassText& draft,
                                   const ClassText& unchanged, const std::string& notice = {});

// One line typed at (row, col): at most `width` characters, any printable
// ones; Enter gives it, Escape gives nothing.
std::optional<std::string> line_entry(Ui& ui, int row, int col, int width);

}  // namespace lv

// The two paragraph editors: the cursor editor (free editing) and the space
// editor (blanks only). Both return the key that ended them: 13 or 27.
#pragma once
#include <string>

#include "common/ui.h"

namespace lv {

// The largest text an editor lets the pupil build unless the caller needs more.
inline constexpr std::size_t kEditorLimit = 357;
// The bottom row of the cursor editor keeps the cursor in its first 38 columns
// (the space editor's in line width - 2).
inline constexpr int kCursorEditorLastCol = 38;

// `max_length`: the largest text the pupil may build.
int cursor_editor(Ui& ui, std::string& text, int top, int bottom,
                  std::size_t max_length = kEditorLimit);
int space_editor(Ui& ui, std::string& text, int line_width, int top, int bottom,
                 std::size_t max_length = kEditorLimit);

}  // namespace lv

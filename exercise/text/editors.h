// The two paragraph editors: the cursor editor (free editing) and the space
// editor (blanks only). Both return the key that ended them: 13 or 27.
#pragma once
#include <string>

#include "common/ui.h"

namespace lv {

int cursor_editor(Ui& ui, std::string& text, int top, int bottom);
// `max_length`: the largest text the pupil may build (357 unless the caller needs more).
int space_editor(Ui& ui, std::string& text, int line_width, int top, int bottom,
                 std::size_t max_length = 357);

}  // namespace lv

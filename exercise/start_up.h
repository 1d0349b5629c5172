// The exercise program's start-up, before its first menu.
#pragma once
#include "exercise/state.h"

namespace lv::exercise {

// Clears the screen, takes the hand-off (rewritten with entry flag 2), finds the
// pupil's record, reads the class's texts and takes the current text's
// paragraphs. With no text in the class, starts the text editor.
void start_up(ExerciseState& st);

}  // namespace lv::exercise

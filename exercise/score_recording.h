// The results screen of a scored activity, and the recording of its mark.
#pragma once
#include "exercise/state.h"

namespace lv::exercise {

// Level text, gauge and percentage for mark m (0..10).
void results_screen(ExerciseState& st, int mark);

// After activity k + 1 returns: stores st.mark in cell k (1..11) or the read
// marker (k = 0) for the current text, then the Enter prompt. Nothing without a
// pupil.
void record_score(ExerciseState& st, int k);

// Loads the pupil's names, mark cells of the current text and the text-read flag.
void load_marks(ExerciseState& st);

}  // namespace lv::exercise

// The paragraph choice inside an activity, and the too-short and too-long notices.
#pragma once
#include "exercise/state.h"

namespace lv {

// Returns the chosen paragraph 1..n (callers call it only when n > 1).
int paragraph_choice(ExerciseState& st, int n);
// The chosen paragraph: 1 when the text has one paragraph, else the pupil's choice.
int choose_paragraph(ExerciseState& st);

// "Le texte est trop court !" (kind 1) or "Le paragraphe est trop court !", then
// the exercise program restarts (entry flag 2, no mark recorded).
[[noreturn]] void too_short_notice(ExerciseState& st, int kind);
// The same notice for a paragraph longer than the activity can work on:
// "Le premier paragraphe est trop long !" (kind 1, the text's first paragraph)
// or "Le paragraphe est trop long !".
[[noreturn]] void too_long_notice(ExerciseState& st, int kind);

}  // namespace lv

// The paragraph choice inside an activity, and the too-short notice.
#pragma once
#include "exercise/state.h"

namespace lv {

// Returns the chosen paragraph 1..n (callers call it only when n > 1).
int paragraph_choice(ExerciseState& st, int n);
// The chosen paragraph: 1 when the text has one paragraph, else the pupil's choice.
int choose_paragraph(ExerciseState& st);

// What is too short for the activity: the whole text, or the chosen paragraph.
enum class TooShort { text, paragraph };
// "Le texte est trop court !" or "Le paragraphe est trop court !", then the
// exercise program restarts (entry flag 2, no mark recorded).
[[noreturn]] void too_short_notice(ExerciseState& st, TooShort what);

}  // namespace lv

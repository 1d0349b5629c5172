// The paragraph choice inside an activity, and the too-short and too-long notices.
#pragma once
#include "exercise/state.h"

namespace lv::exercise {

// Returns the chosen paragraph 1..n (callers call it only when n > 1).
int paragraph_choice(ExerciseState& st, int n);
// The chosen paragraph: 1 when the text has one paragraph, else the pupil's choice.
int choose_paragraph(ExerciseState& st);

// What is too short for the activity: the whole text, or the chosen paragraph.
enum class TooShort { text, paragraph };
// "Le texte est trop court !" or "Le paragraphe est trop court !", then the
// exercise program restarts (entry flag 2, no mark recorded).
[[noreturn]] void too_short_notice(ExerciseState& st, TooShort what);
// What is longer than the activity can work on: the text's first paragraph, or
// the chosen paragraph.
enum class TooLong { first_paragraph, paragraph };
// The same notice for a paragraph too long: "Le premier paragraphe est trop
// long !" or "Le paragraphe est trop long !".
[[noreturn]] void too_long_notice(ExerciseState& st, TooLong what);

}  // namespace lv::exercise

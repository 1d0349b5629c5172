// The text list of the pupil program: the class's texts, a preview of the
// chosen one paragraph by paragraph, and its confirmation, which writes the
// hand-off file for the exercise program.
#pragma once
#include "pupils/program.h"

namespace lv::pupils {

// Returns once the pupil has confirmed a text and the hand-off file is written
// (entry flag 1). Escape on the list restarts eleve_lv; a class without texts
// leads to `gestion` or `menu`.
void text_choice(PupilProgram& prog);

// First row of the list of n texts: 8 above 7 texts, 9 from 4 to 7, 10 up to 3.
int text_list_first_row(int n);

}  // namespace lv::pupils

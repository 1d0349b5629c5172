// The activities of the menu that are built, and the table the driver runs them from.
#pragma once
#include "common/activity_id.h"
#include "exercise/state.h"

namespace lv::exercise {

using ActivityEntry = void (*)(ExerciseState&);

void lire(ExerciseState& st);          // speed reading
void recopier(ExerciseState& st);      // copying the text
void ecrire(ExerciseState& st);        // retyping erased words
void separer(ExerciseState& st);       // putting the spaces back
void recoller(ExerciseState& st);      // putting mixed letters back together
void deviner(ExerciseState& st);       // guessing a word letter by letter
void compter(ExerciseState& st);       // counting a word in a list
void chercher(ExerciseState& st);      // finding a flashed word in a list
void reperer(ExerciseState& st);       // spotting a word as the words pass
void trouver(ExerciseState& st);       // finding a word in the text
void reconstituer(ExerciseState& st);  // rebuilding an erased text
void ponctuer(ExerciseState& st);      // punctuating the text

// The entry of an activity, or nullptr for one not built yet: choosing it
// returns to the menu at once and records nothing.
ActivityEntry activity_entry(ActivityId id);

}  // namespace lv::exercise

// The twelve activities of the menu, one entry each, in menu order.
#pragma once
#include "exercise/state.h"

namespace lv {

using ActivityEntry = void (*)(ExerciseState&);

void lire(ExerciseState& st);          // 1  speed reading
void recopier(ExerciseState& st);      // 2  copying the text
void ecrire(ExerciseState& st);        // 3  retyping erased words
void separer(ExerciseState& st);       // 4  putting the spaces back
void recoller(ExerciseState& st);      // 5  putting mixed letters back together
void deviner(ExerciseState& st);       // 6  guessing a word letter by letter
void compter(ExerciseState& st);       // 7  counting a word in a list
void chercher(ExerciseState& st);      // 8  finding a flashed word in a list
void reperer(ExerciseState& st);       // 9  spotting a word as the words pass
void trouver(ExerciseState& st);       // 10 finding a word in the text
void reconstituer(ExerciseState& st);  // 11 rebuilding an erased text
void ponctuer(ExerciseState& st);      // 12 punctuating the text

struct Activity {
  ActivityEntry entry;
  bool built;  // an activity not built yet returns at once and records nothing
};

// Activity n (1..12) of the menu.
const Activity& activity(int n);

}  // namespace lv

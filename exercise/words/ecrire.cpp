#include "exercise/activities.h"

namespace lv {

// Not built yet: returns to the menu at once.
void ecrire(ExerciseState& /*st*/) {}

}  // namespace lv

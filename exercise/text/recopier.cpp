#include "exercise/activities.h"

namespace lv {

// Not built yet: returns to the menu at once.
void recopier(ExerciseState& /*st*/) {}

}  // namespace lv

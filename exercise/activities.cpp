#include "exercise/activities.h"

#include <array>

namespace lv {

const Activity& activity(int n) {
  static constexpr std::array<Activity, 12> table = {{
      {lire, true},
      {recopier, true},
      {ecrire, false},
      {separer, true},
      {recoller, false},
      {deviner, true},
      {compter, false},
      {chercher, true},
      {reperer, false},
      {trouver, true},
      {reconstituer, false},
      {ponctuer, true},
  }};
  return table.at(static_cast<std::size_t>(n - 1));
}

}  // namespace lv

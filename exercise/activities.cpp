#include "exercise/activities.h"

#include <array>

namespace lv {

const Activity& activity(int n) {
  static constexpr std::array<Activity, 12> table = {{
      {lire, false},
      {recopier, false},
      {ecrire, false},
      {separer, false},
      {recoller, false},
      {deviner, true},
      {compter, false},
      {chercher, false},
      {reperer, false},
      {trouver, false},
      {reconstituer, false},
      {ponctuer, false},
  }};
  return table.at(static_cast<std::size_t>(n - 1));
}

}  // namespace lv

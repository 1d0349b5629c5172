#include "exercise/activities.h"

#include <array>

namespace lv::exercise {

ActivityEntry activity_entry(ActivityId id) {
  // One row per activity, in menu order. A new activity joins with its file
  // under exercise/words/ (word activities) or exercise/text/ (text
  // activities), its entry declared in activities.h, and its entry in place
  // of nullptr in its row here.
  static constexpr std::array<ActivityEntry, kActivityCount> table = {
      lire,          // 1  Lire
      recopier,      // 2  Recopier
      ecrire,        // 3  Ecrire
      separer,       // 4  Séparer
      recoller,      // 5  Recoller
      deviner,       // 6  Deviner
      compter,       // 7  Compter
      chercher,      // 8  Chercher
      reperer,       // 9  Repérer
      trouver,       // 10 Trouver
      reconstituer,  // 11 Reconstituer
      ponctuer,      // 12 Ponctuer
  };
  const int n = static_cast<int>(id);
  if (n < 1 || n > kActivityCount) return nullptr;
  return table[static_cast<std::size_t>(n - 1)];
}

}  // namespace lv::exercise

// The twelve activities of the exercise program, numbered as in its menu. The
// toolkit looks at the running one for the few behaviours that belong to
// particular activities; the driver's activity table is indexed by it.
#pragma once

namespace lv {

enum class ActivityId {
  none = 0,  // outside the activities
  lire = 1,
  recopier,
  ecrire,
  separer,
  recoller,
  deviner,
  compter,
  chercher,
  reperer,
  trouver,
  reconstituer,
  ponctuer,
};

inline constexpr int kActivityCount = 12;

}  // namespace lv

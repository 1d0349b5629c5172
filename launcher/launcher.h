// Stand-ins for the two programs outside the suite: the launcher `menu` and the
// text editor `gestion`, each doing the least the other programs need of it.
#pragma once
#include "platform/program.h"

namespace lv {

void menu_main(Platform& pf);
void gestion_main(Platform& pf);

}  // namespace lv

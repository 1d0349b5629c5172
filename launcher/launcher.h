// The launcher `menu`: the classes, and the programs started for the chosen one.
#pragma once
#include "platform/program.h"

namespace lv {

void menu_main(Platform& pf);

}  // namespace lv

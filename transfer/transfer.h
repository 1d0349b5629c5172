// The transfer program copie_lv.
#pragma once
#include "platform/program.h"

namespace lv {

void copie_lv_main(Platform& pf);

}  // namespace lv

// The exercise program activ_lv: start-up, activity menu, dispatch.
#pragma once
#include "platform/program.h"

namespace lv::exercise {

void activ_lv_main(Platform& pf);

}  // namespace lv::exercise

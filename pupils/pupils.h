// The pupil program eleve_lv.
#pragma once
#include "platform/program.h"

namespace lv::pupils {

void eleve_lv_main(Platform& pf);

}  // namespace lv::pupils

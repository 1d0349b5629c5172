// The text editor `gestion`: the texts of the class named by the hand-off file.
#pragma once
#include "platform/program.h"

namespace lv::editor {

void gestion_main(Platform& pf);

}  // namespace lv::editor

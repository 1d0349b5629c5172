// The five programs of the suite by name.
#pragma once
#include "platform/program.h"

namespace lv {

ProgramTable suite_programs();

}  // namespace lv

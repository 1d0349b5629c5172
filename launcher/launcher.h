// The launcher `menu`: the classes, and the programs started for the chosen one.
#pragma once
#include <string>

#include "platform/program.h"

namespace lv::launcher {

void menu_main(Platform& pf);

// The name of a class created here: 1 to 8 letters A-Z or digits.
bool is_new_class_name(const std::string& name);
// A new class in the data directory: classes/NAME.TXT of no texts and an empty
// roster, so that the pupil program finds both.
void create_class_files(Platform& pf, const std::string& name);

}  // namespace lv::launcher

#include "launcher/launcher.h"

namespace lv {

void menu_main(Platform& /*pf*/) {}

}  // namespace lv

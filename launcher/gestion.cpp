#include "launcher/launcher.h"

namespace lv {

void gestion_main(Platform& /*pf*/) {}

}  // namespace lv

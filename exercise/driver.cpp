#include "exercise/driver.h"

namespace lv {

void activ_lv_main(Platform& /*pf*/) {}

}  // namespace lv

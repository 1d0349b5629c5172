#include "pupils/pupils.h"

namespace lv {

void eleve_lv_main(Platform& pf) { start_program(pf, "activ_lv"); }

}  // namespace lv

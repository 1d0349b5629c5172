#include "transfer/transfer.h"

namespace lv {

void copie_lv_main(Platform& pf) {
  start_program(pf, programs::kLauncher);
}

}  // namespace lv

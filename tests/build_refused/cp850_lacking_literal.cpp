// Must not build: "œ" is not in CP850. The test that builds this file passes
// only when the compiler refuses the literal.
#include "platform/cp850.h"

int main() {
  using namespace lv;
  return static_cast<int>("cœur"_cp.size());
}

// The end of a teacher's command on an exception it did not foresee: one French
// line on the error output, then status 1, instead of an abort.
#pragma once
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "suite/terminal_text.h"

namespace lv {

// Installed with std::set_terminate by each command's main; the command's
// name comes as the template argument, since a terminate handler takes none.
template <const char* kCommand>
[[noreturn]] void end_on_unforeseen_exception() {
  std::string why = "erreur interne";
  try {
    if (const auto e = std::current_exception()) std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    why = "mémoire insuffisante";
  } catch (...) {
  }
  std::cerr << for_terminal(
                   std::string(kCommand) + " : arrêt sur une erreur imprévue (" + why + ")\n",
                   utf8_locale())
            << std::flush;
  std::_Exit(1);
}

}  // namespace lv

// Text printed by the teacher's commands: UTF-8 on a terminal whose locale is
// UTF-8, plain letters otherwise (an SSH login with LANG=C), as the programs'
// own screens fall back to them.
#pragma once
#include <langinfo.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/cp850.h"

namespace lv {

inline bool utf8_locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// `utf8` as the terminal can show it; line ends and other control characters kept.
inline std::string for_terminal(const std::string& utf8, bool utf8_terminal) {
  if (utf8_terminal) return utf8;
  std::string out = cp850::from_utf8(utf8);
  for (char& c : out)
    if (static_cast<std::uint8_t>(c) >= 127) c = cp850::to_ascii(static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace lv

// Text printed by the teacher's commands: UTF-8 on a terminal whose locale is
// UTF-8, plain letters otherwise (an SSH login with LANG=C), as the programs'
// own screens fall back to them.
#pragma once
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/cp850.h"
#include "platform/errors.h"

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

// `utf8` on `out` in the terminal's character set, flushed.
inline void say(std::ostream& out, const std::string& utf8) {
  static const bool utf8_terminal = utf8_locale();
  out << for_terminal(utf8, utf8_terminal) << std::flush;
}

// A count and its noun, which French keeps singular below two: "0 exercice",
// "1 exercice", "2 exercices".
inline std::string counted(long n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n >= 2 || n <= -2 ? "s" : "");
}

// Why a file could not be read or written, in the teacher's words.
inline std::string reason(const RunError& e) {
  switch (e.code) {
    case err::kFileNotFound:
    case err::kPathNotFound:
      return "fichier ou dossier introuvable";
    case err::kPermissionDenied:
    case err::kAccessRefused:
    case err::kPathAccess:
      return "accès refusé";
    case err::kDiskFull:
      return "disque plein";
    case err::kInputPastEnd:
      return "fichier endommagé";
    case err::kClassInUse:
      return "classe occupée par un autre ordinateur, réessayez";
    case err::kDeviceIo:
      return "erreur de lecture ou d'écriture";
    case err::kSettingsUnreadable:
      return "réglages illisibles ou endommagés";
    case err::kBadFileName:
      return "nom de fichier incorrect ou en double";
    case err::kDiskNotReady:
      return "lecteur absent";
    default:
      return "erreur n° " + std::to_string(e.code);
  }
}

// The same for a system call's errno.
inline std::string errno_reason(int errnum) {
  switch (errnum) {
    case ENOENT:
      return "introuvable";
    case EACCES:
    case EPERM:
      return "accès refusé";
    case ENOTDIR:
      return "ce n'est pas un dossier";
    case ENOEXEC:
      return "ce n'est pas un programme";
    default:
      return "erreur système n° " + std::to_string(errnum);
  }
}

}  // namespace lv

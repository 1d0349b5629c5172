// lv_settings: changes the settings of a data directory (livralo.ini).
//   lv_settings show            what is set (never the password)
//   lv_settings password        asks for a new teacher password (six letters) twice
//   lv_settings bypass CODE     the bypass key, a control character code (1-31)
//   lv_settings drive-a PATH    the directory that stands for drive A:
//   lv_settings --help | --version
// The data directory is --data DIR, else $LIVRALO_DATA, else the current one.
#include <termios.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "common/words.h"
#include "platform/errors.h"
#include "suite/command_line.h"
#include "suite/terminal_text.h"
#include "suite/unforeseen_end.h"

namespace {

namespace fs = std::filesystem;

using lv::say;

constexpr const char* kUsage =
    "Usage : lv_settings [--data DOSSIER] show | password | bypass CODE\n"
    "        lv_settings [--data DOSSIER] drive-a CHEMIN\n"
    "        lv_settings --help | --version\n"
    "Règle Livralo pour un dossier de données (fichier livralo.ini) :\n"
    "\n"
    "  show            montre les réglages (jamais le mot de passe)\n"
    "  password        demande deux fois le nouveau mot de passe de l'enseignant\n"
    "                  (six lettres de A à Z)\n"
    "  bypass CODE     la touche de passage, tapée comme première touche du mot de\n"
    "                  passe : le code d'un caractère de commande (5 pour Ctrl+E)\n"
    "  drive-a CHEMIN  le dossier qui tient lieu de lecteur A: (une clé USB)\n"
    "\n"
    "  --data DOSSIER  le dossier de données (sinon $LIVRALO_DATA, sinon le dossier\n"
    "                  courant)\n"
    "  --help          cette aide\n"
    "  --version       la version\n";

const std::vector<lv::Option> kOptions = {{"--help"}, {"-h"}, {"--version"}, {"--data", true}};

int usage_error(const std::string& what) {
  say(std::cerr, "lv_settings : " + what + "\nEssayez « lv_settings --help ».\n");
  return 2;
}

// Prompts on the error output, so redirected standard output holds no prompt. When standard input
// is a pipe or a file, tcgetattr fails, the terminal steps are skipped and the line is read as it
// comes. End of input gives an empty string.
std::string read_hidden(const std::string& prompt) {
  say(std::cerr, prompt);
  termios old{};
  const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    // The change is made on a copy, so `old` can put back the exact modes found at the start,
    // whatever they were.
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
  // With echo off the Enter typed is not shown either; without this line end the next message
  // would run on after the prompt.
  std::cerr << "\n";
  return line;
}

// The key's letter is its code counted from '@' (64): 5 gives 69, 'E', shown as "5 (Ctrl+E)". An
// empty hash stands for the default password, which is the one password printed.
void show(const lv::Settings& s) {
  say(std::cout,
      std::string("Mot de passe : ") +
          (s.password_hash.empty() ? "celui d'origine (" + std::string(lv::kDefaultPassword) + ")"
                                   : "choisi (il n'est jamais montré)") +
          "\nTouche de passage : " + std::to_string(s.bypass_key) + " (Ctrl+" +
          static_cast<char>('@' + s.bypass_key) + ")\nLecteur A: : " + s.drive_a.string() + "\n");
}

// The new password asked twice; empty when refused (the reason said).
std::string new_password_hash() {
  // Both entries are put in capitals before they are compared, so "abcdef" then "ABCDEF" agree,
  // and the hash is that of the capitals.
  const std::string pw =
      lv::to_upper(read_hidden("Nouveau mot de passe de l'enseignant (six lettres) : "));
  if (!lv::valid_password(pw)) {
    say(std::cerr, "Le mot de passe doit compter six lettres de A à Z ; rien n'est changé.\n");
    return {};
  }
  if (lv::to_upper(read_hidden("Encore une fois : ")) != pw) {
    say(std::cerr, "Les deux mots de passe diffèrent ; rien n'est changé.\n");
    return {};
  }
  return lv::hash_password(pw);
}

// A code in decimal that is a valid bypass key; 0 when it is not.
int bypass_code(const std::string& text) {
  int code = 0;
  // from_chars skips no blanks and stops at the first character that is not a digit, so the end
  // must be reached as well: "5" gives 5, while "5x", " 5" and an empty text give 0. A number too
  // large for int is refused through `ec`.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code);
  if (ec != std::errc{} || end != text.data() + text.size() || !lv::valid_bypass_key(code))
    return 0;
  return code;
}

// Carries out the command on the settings; false when it was refused.
bool apply(const std::vector<std::string>& words, lv::Settings& s) {
  // Relies on main having matched the words against command_words: the name is known and words[1]
  // exists for the commands that read it. A refusal may already have altered `s`, so the caller
  // must then drop it unsaved.
  const std::string& cmd = words[0];
  if (cmd == "password") {
    // The empty hash of a refusal is also the mark of the default password; saving it would reset
    // the password instead of leaving it alone.
    s.password_hash = new_password_hash();
    return !s.password_hash.empty();
  }
  if (cmd == "bypass") {
    s.bypass_key = bypass_code(words[1]);
    if (s.bypass_key != 0) return true;
    say(std::cerr,
        "lv_settings : la touche de passage est le code d'un caractère de commande, de 1 à 31, "
        "sauf 8, 9, 13 et 27 ; rien n'est changé.\n");
    return false;
  }
  // What remains is drive-a. The path is stored as typed, without a look at whether it exists, and
  // a relative one stays relative.
  s.drive_a = words[1];
  return true;
}

// The number of words each command takes, itself included; 0 for no such command.
std::size_t command_words(const std::string& cmd) {
  // A new command needs its count here and its own branch in apply; without the branch it would
  // fall through and overwrite drive_a.
  if (cmd == "show" || cmd == "password") return 1;
  if (cmd == "bypass" || cmd == "drive-a") return 2;
  return 0;
}

}  // namespace

// A named array with static storage, because a string literal cannot be a template argument.
constexpr char kCommandName[] = "lv_settings";

int main(int argc, char** argv) {
  // Set before anything else, so that an exception escaping any later step ends in one message and
  // status 1.
  std::set_terminate(lv::end_on_unforeseen_exception<kCommandName>);
  const lv::Arguments args = lv::parse_arguments(argc, argv, kOptions);
  if (!args.error.empty()) return usage_error(args.error);
  // Comes before the operands are checked, so --help works without a command.
  if (const auto done = lv::help_or_version(args, "lv_settings", kUsage, LV_VERSION)) return *done;
  const std::vector<std::string>& words = args.operands;
  if (words.empty()) return usage_error("il manque la commande (show, password, bypass, drive-a)");
  // "bypass" alone has 1 word for 2 wanted, so its value is missing; "show x" has 2 for 1, and
  // words[1], the "x", is named as the extra one.
  const std::size_t wanted = command_words(words[0]);
  if (wanted == 0) return usage_error("commande inconnue « " + words[0] + " »");
  if (words.size() < wanted) return usage_error("il manque la valeur de " + words[0]);
  if (words.size() > wanted) return usage_error("argument en trop « " + words[wanted] + " »");
  const fs::path dir = lv::data_directory(args);
  std::error_code ec;
  // The error_code form does not throw: a path that is missing or cannot be examined also ends
  // here, with status 1, status 2 being kept for usage errors.
  if (!fs::is_directory(dir, ec)) {
    say(std::cerr, "lv_settings : " + dir.string() + " n'est pas un dossier\n");
    return 1;
  }
  try {
    // The settings are loaded whole, changed in one place and saved whole, so the others keep
    // their values. "show" returns before the save and never writes.
    lv::Settings s = lv::load_settings(dir);
    if (words[0] == "show") {
      show(s);
      return 0;
    }
    if (!apply(words, s)) return 1;
    // False is no failure here: the settings are reported as saved, with a note, and the status
    // stays 0.
    const bool confirmed = lv::save_settings(dir, s);
    say(std::cout, "Enregistré dans " + (dir / lv::kSettingsName).string() +
                       (confirmed ? "" : " (écriture non confirmée par le disque)") + "\n");
  } catch (const lv::RunError& e) {
    // Told apart from other errors because the user can cure it by removing the file. Anything but
    // a RunError passes this handler and reaches the terminate handler.
    if (e.code == lv::err::kSettingsUnreadable) {
      say(std::cerr, "lv_settings : " + (dir / lv::kSettingsName).string() +
                         " est illisible ou endommagé.\nRien n'est changé. Réparez ou supprimez " +
                         lv::kSettingsName +
                         " (sans lui, les réglages d'origine s'appliquent), puis relancez "
                         "lv_settings.\n");
    } else {
      say(std::cerr, "lv_settings : impossible de lire ou d'écrire les réglages de " +
                         dir.string() + " (" + lv::reason(e) + ")\n");
    }
    return 1;
  }
  return 0;
}

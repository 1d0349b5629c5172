// lv_settings: changes the settings of the data directory it runs in.
//   lv_settings show            what is set (never the password)
//   lv_settings password        asks for a new teacher password (six letters) twice
//   lv_settings bypass CODE     the bypass key, a control character code (1-31)
//   lv_settings drive-a PATH    the directory that stands for drive A:
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "common/settings.h"
#include "common/words.h"
#include "platform/errors.h"
#include "suite/unforeseen_end.h"

namespace {

std::string read_hidden(const char* prompt) {
  std::cerr << prompt << std::flush;
  termios old{};
  const bool tty = ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
  std::cerr << "\n";
  return line;
}

int usage() {
  std::cerr << "usage: lv_settings show | password | bypass CODE | drive-a PATH\n";
  return 2;
}

}  // namespace

constexpr char kCommandName[] = "lv_settings";

int main(int argc, char** argv) {
  std::set_terminate(lv::end_on_unforeseen_exception<kCommandName>);
  if (argc < 2) return usage();
  const std::string cmd = argv[1];
  const auto dir = std::filesystem::current_path();
  try {
    lv::Settings s = lv::load_settings(dir);
    if (cmd == "show") {
      std::cout << "password: " << (s.password_hash.empty() ? "default" : "set") << "\n"
                << "bypass_key: " << s.bypass_key << " (Ctrl+"
                << static_cast<char>('@' + s.bypass_key) << ")\n"
                << "drive_a: " << s.drive_a.string() << "\n";
      return 0;
    }
    if (cmd == "password" && argc == 2) {
      const std::string pw = lv::to_upper(read_hidden("New teacher password (six letters): "));
      if (!lv::valid_password(pw)) {
        std::cerr << "The password must be six letters A-Z.\n";
        return 1;
      }
      if (lv::to_upper(read_hidden("Again: ")) != pw) {
        std::cerr << "The two passwords differ; nothing changed.\n";
        return 1;
      }
      s.password_hash = lv::hash_password(pw);
    } else if (cmd == "bypass" && argc == 3) {
      const int code = std::atoi(argv[2]);
      if (!lv::valid_bypass_key(code)) {
        std::cerr << "The bypass key is a control character code 1-31 other than 8, 9, 13, 27.\n";
        return 1;
      }
      s.bypass_key = code;
    } else if (cmd == "drive-a" && argc == 3) {
      s.drive_a = argv[2];
    } else {
      return usage();
    }
    lv::save_settings(dir, s);
    std::cout << "Saved in " << (dir / lv::kSettingsName).string() << "\n";
  } catch (const lv::RunError& e) {
    std::cerr << "lv_settings: " << e.what() << "\n";
    if (e.code == lv::err::kSettingsUnreadable)
      std::cerr << "Nothing changed. Mend or remove " << lv::kSettingsName
                << " (without it the defaults apply), then run lv_settings again.\n";
    return 1;
  }
  return 0;
}

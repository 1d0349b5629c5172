// livralo: starts the suite's launcher in a data directory.
//   livralo [--data DIR]   the current directory, or DIR, or $LIVRALO_DATA
//   livralo --help | --version
// On a first start in a directory without classes it offers to create the first one.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "common/handoff.h"
#include "launcher/launcher.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program.h"
#include "suite/terminal_text.h"
#include "suite/unforeseen_end.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: livralo [--data DIR]\n"
    "       livralo --help | --version\n"
    "Starts the reading-practice suite's launcher in the data directory: DIR, else\n"
    "$LIVRALO_DATA, else the current directory (it holds point_lv.dat and classes/).\n";

// The programs' directory: lib/livralo beside the bin/ that holds this command,
// or this command's own directory in a build tree.
fs::path programs_directory() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec).parent_path();
  const fs::path installed = self.parent_path() / "lib" / "livralo";
  if (fs::exists(installed / lv::programs::kLauncher, ec)) return installed;
  return self;
}

fs::path data_directory(const std::optional<std::string>& given) {
  if (given) return *given;
  const char* env = std::getenv("LIVRALO_DATA");
  if (env != nullptr && *env != '\0') return env;
  return fs::current_path();
}

bool has_classes(const fs::path& dir) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir / "classes", ec)) {
    const std::string ext = lv::files::ascii_upper(entry.path().extension().string());
    if (ext == ".LVE" || ext == ".TXT") return true;
  }
  return false;
}

// A console that nothing is shown on: the file routines only need the directories.
struct NoScreen : lv::Backend {
  std::optional<lv::Event> read_event(double) override { return std::nullopt; }
  std::vector<lv::Event> idle_until(double) override { return {}; }
  double now_s() override { return 0; }
};

// Asks on the terminal for the first class's name and creates it; an empty
// answer creates nothing. Said in plain letters on a terminal without UTF-8.
void offer_first_class(const fs::path& dir) {
  const bool utf8 = lv::utf8_locale();
  const auto say = [utf8](const std::string& text) {
    std::cout << lv::for_terminal(text, utf8) << std::flush;
  };
  say("Aucune classe dans " + dir.string() + ".\n" +
      "Nom de la première classe (1 à 8 lettres ou chiffres, Entrée pour passer) : ");
  std::string answer;
  if (!std::getline(std::cin, answer) || answer.empty()) return;
  const std::string name = lv::files::ascii_upper(answer);
  if (!lv::is_new_class_name(name)) {
    say("Nom de classe incorrect : " + answer + " (rien n'est créé)\n");
    return;
  }
  NoScreen none;
  lv::Console con(none);
  lv::Platform pf{con, dir, {}, {}, {}, 0};
  lv::create_class_files(pf, name);
  say("Classe " + name + " créée.\n");
}

}  // namespace

constexpr char kCommandName[] = "livralo";

int main(int argc, char** argv) {
  std::set_terminate(lv::end_on_unforeseen_exception<kCommandName>);
  std::optional<std::string> data;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "livralo " << LV_VERSION << "\n";
      return 0;
    }
    if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  const fs::path dir = data_directory(data);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::cerr << "livralo: " << dir.string() << " is not a directory\n";
    return 1;
  }
  try {
    if (!has_classes(dir) && ::isatty(STDIN_FILENO)) offer_first_class(dir);
  } catch (const lv::RunError& e) {
    std::cerr << "livralo: " << e.what() << "\n";
    return 1;
  }
  if (::chdir(dir.c_str()) != 0) {
    std::cerr << "livralo: cannot enter " << dir.string() << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const fs::path launcher = programs_directory() / lv::programs::kLauncher;
  ::setenv(lv::kRunVariable, "1", 1);  // a run of its own: its hand-off kept apart
  ::execl(launcher.c_str(), lv::programs::kLauncher, static_cast<char*>(nullptr));
  std::cerr << "livralo: cannot start " << launcher.string() << ": " << std::strerror(errno)
            << "\n";
  return 1;
}

// livralo: starts the suite's launcher in a data directory.
//   livralo [--data DIR]     the launcher, in DIR, else $LIVRALO_DATA, else here
//   livralo --icone          the data directory of a start from an icon (below)
//   livralo --eleves         the pupil program on the school's class
//   livralo --help | --version
// On a first start in a directory without classes it offers to create the first one.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/handoff.h"
#include "launcher/launcher.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program.h"
#include "suite/command_line.h"
#include "suite/school_setting.h"
#include "suite/terminal_text.h"
#include "suite/unforeseen_end.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage : livralo [--data DOSSIER] [--icone] [--eleves]\n"
    "        livralo --help | --version\n"
    "Lance le menu de Livralo, exercices de lecture pour l'école primaire, dans le\n"
    "dossier de données (il contient classes/ et livralo.ini) : DOSSIER, sinon\n"
    "$LIVRALO_DATA, sinon le dossier courant.\n"
    "\n"
    "  --data DOSSIER  le dossier de données\n"
    "  --icone         départ d'une icône : le dossier de /etc/livralo.conf\n"
    "                  (dossier=...), sinon $LIVRALO_DATA, sinon\n"
    "                  ~/.local/share/livralo\n"
    "  --eleves        le programme des élèves, sur la classe de l'école\n"
    "                  (classe=... dans /etc/livralo.conf), sinon la dernière\n"
    "                  choisie\n"
    "  --help          cette aide\n"
    "  --version       la version\n";

const std::vector<lv::Option> kOptions = {{"--help"},       {"-h"},      {"--version"},
                                          {"--data", true}, {"--icone"}, {"--eleves"}};

// The programs' directory: where the build installed them, relative to this
// command's own directory (wherever the install was moved), or this command's
// own directory in a build tree.
fs::path programs_directory() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec).parent_path();
  const fs::path installed = (self / LV_PROGRAMS_FROM_BINDIR).lexically_normal();
  if (fs::exists(installed / lv::programs::kLauncher, ec)) return installed;
  return self;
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
  const auto say = [](const std::string& text) { lv::say(std::cout, text); };
  say("Aucune classe dans " + dir.string() + ".\n" +
      "Nom de la première classe (1 à 8 lettres ou chiffres, Entrée pour passer) : ");
  std::string answer;
  if (!std::getline(std::cin, answer) || answer.empty()) return;
  const std::string name = lv::files::ascii_upper(answer);
  if (!lv::launcher::is_new_class_name(name)) {
    say("Nom de classe incorrect : " + answer + " (rien n'est créé)\n");
    return;
  }
  NoScreen none;
  lv::Console con(none);
  lv::Platform pf{con, dir, {}, {}, {}, 0};
  lv::launcher::create_class_files(pf, name);
  say("Classe " + name + " créée.\n");
}

// The class the pupils' icon opens: the school's, else the hand-off's when it
// still exists, else the first in name order; empty when there is none.
std::string pupils_class(lv::Platform& pf, const lv::SchoolSetting& school) {
  std::vector<std::string> classes;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(pf.data_dir / "classes", ec)) {
    const std::string name = lv::files::ascii_upper(entry.path().filename().string());
    if (name.size() > 4 && name.substr(name.size() - 4) == ".LVE")
      classes.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(classes.begin(), classes.end());
  const auto known = [&](const std::string& c) {
    return !c.empty() && std::find(classes.begin(), classes.end(), c) != classes.end();
  };
  if (known(school.class_name)) return school.class_name;
  try {
    const std::string last =
        lv::files::ascii_upper(lv::class_name_of(lv::read_handoff(pf).roster_name));
    if (known(last)) return last;
  } catch (const lv::RunError&) {
    // No usable hand-off file: the first class then.
  }
  return classes.empty() ? std::string{} : classes.front();
}

lv::SchoolSetting school_setting_if_needed(const lv::Arguments& args) {
  return args.has("--icone") || args.has("--eleves") ? lv::load_school_setting()
                                                     : lv::SchoolSetting{};
}

fs::path chosen_directory(const lv::Arguments& args, const lv::SchoolSetting& school) {
  return args.has("--icone") && !args.has("--data") ? lv::icon_data_directory(school)
                                                    : lv::data_directory(args);
}

// The first class offered where there is none, then the program to start: the
// pupil program on the school's class for --eleves, once a class exists.
std::string prepare_directory(const lv::Arguments& args, const lv::SchoolSetting& school,
                              const fs::path& dir) {
  if (!has_classes(dir) && ::isatty(STDIN_FILENO)) offer_first_class(dir);
  if (!args.has("--eleves")) return lv::programs::kLauncher;
  NoScreen none;
  lv::Console con(none);
  lv::Platform pf{con, dir, {}, {}, {}, 0};
  const std::string class_name = pupils_class(pf, school);
  if (class_name.empty()) return lv::programs::kLauncher;
  // The run's first hand-off names the class; the data directory's, which
  // other computers share, is left alone.
  ::setenv(lv::kRunClassVariable, class_name.c_str(), 1);
  return lv::programs::kPupils;
}

// After a failure of a start from an icon the window would close at once: the
// message stays until Enter.
int failed(const lv::Arguments& args, const std::string& message) {
  lv::say(std::cerr, "livralo : " + message + "\n");
  if (args.has("--icone") && ::isatty(STDIN_FILENO)) {
    lv::say(std::cerr, "Appuyez sur Entrée pour fermer cette fenêtre.");
    std::string line;
    std::getline(std::cin, line);
  }
  return 1;
}

}  // namespace

constexpr char kCommandName[] = "livralo";

int main(int argc, char** argv) {
  std::set_terminate(lv::end_on_unforeseen_exception<kCommandName>);
  const lv::Arguments args = lv::parse_arguments(argc, argv, kOptions);
  if (!args.error.empty() || !args.operands.empty()) {
    lv::say(std::cerr, "livralo : " +
                           (args.error.empty() ? "argument en trop « " + args.operands[0] + " »"
                                               : args.error) +
                           "\nEssayez « livralo --help ».\n");
    return 2;
  }
  if (const auto done = lv::help_or_version(args, "livralo", kUsage, LV_VERSION)) return *done;
  fs::path dir;
  std::string program;
  try {
    const lv::SchoolSetting school = school_setting_if_needed(args);
    dir = chosen_directory(args, school);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return failed(args, dir.string() + " n'est pas un dossier");
    program = prepare_directory(args, school, dir);
  } catch (const lv::RunError& e) {
    return failed(args, e.code == lv::err::kSettingsUnreadable
                            ? lv::school_setting_file().string() + " est illisible ou endommagé"
                            : "impossible de préparer le départ (" + lv::reason(e) + ")");
  }
  if (::chdir(dir.c_str()) != 0)
    return failed(
        args, "impossible d'entrer dans " + dir.string() + " (" + lv::errno_reason(errno) + ")");
  // The program file runs the program named by argv[0].
  const fs::path executable = programs_directory() / program;
  ::setenv(lv::kRunVariable, "1", 1);  // a run of its own: its hand-off kept apart
  ::execl(executable.c_str(), program.c_str(), static_cast<char*>(nullptr));
  return failed(
      args, "impossible de lancer " + executable.string() + " (" + lv::errno_reason(errno) + ")");
}

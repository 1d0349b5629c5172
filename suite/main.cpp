// The suite's one program file: it runs, on the terminal and in the current
// directory, the program whose name it is called by (each of the five names is
// a link to it beside it).
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "common/handoff.h"
#include "common/settings.h"
#include "platform/errors.h"
#include "platform/terminal_backend.h"
#include "suite/programs.h"
#include "suite/terminal_text.h"

namespace {

std::filesystem::path own_directory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

// The directory standing for drive A:: the data directory's setting, unless the
// environment names one. Settings that cannot be read leave it empty: every
// program reads them again under its error screen, which names the problem.
std::filesystem::path drive_a_directory() {
  const char* drive = std::getenv("LIVRALO_DRIVE_A");
  if (drive != nullptr && *drive != '\0') return drive;
  try {
    return lv::load_settings(std::filesystem::current_path()).drive_a;
  } catch (const lv::RunError&) {
    return {};
  }
}

// Runs the suite on the terminal; the terminal is given back before this returns
// or throws, so that a message printed afterwards lands on the normal screen.
void run_on_terminal(lv::TerminalBackend& backend, const std::string& program) {
  lv::Console con(backend);
  lv::Platform pf{con, std::filesystem::current_path(), drive_a_directory(), own_directory(), {},
                  0};
  const auto run = lv::start_run(pf.data_dir);  // removed on the way out, by any path
  if (run) pf.run_dir = run->path();
  lv::hand_run_its_class(pf);
  lv::run_suite(pf, lv::suite_programs(), program);
}

// The five names, for the message to a caller who used another one.
std::string program_names() {
  std::string names;
  for (const char* name : lv::programs::kAll)
    names += std::string(names.empty() ? "" : ", ") + name;
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program =
      argc > 0 && argv[0] != nullptr ? std::filesystem::path(argv[0]).filename().string() : "";
  if (!lv::is_program_name(program)) {
    std::cerr << lv::for_terminal("« " + program +
                                      " » n'est pas un programme de Livralo. Ce fichier "
                                      "se lance sous l'un de ses noms : " +
                                      program_names() + " (ou par la commande livralo).\n",
                                  lv::utf8_locale());
    return 2;
  }
  std::unique_ptr<lv::TerminalBackend> backend;
  try {
    backend = lv::TerminalBackend::open();
  } catch (const std::exception& e) {
    std::cerr << program << " : " << e.what() << "\n";
    return 1;
  }
  try {
    run_on_terminal(*backend, program);
  } catch (const std::exception& e) {
    backend.reset();
    std::cerr << program << " : " << e.what() << "\n";
    return 1;
  }
  backend.reset();
  return 0;
}

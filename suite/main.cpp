// One program of the suite, started on the terminal in the current directory.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/terminal_backend.h"
#include "suite/programs.h"

namespace {

std::filesystem::path own_directory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : exe.parent_path();
}

}  // namespace

int main() {
  try {
    auto backend = lv::TerminalBackend::open();
    lv::Console con(*backend);
    const char* drive = std::getenv("LIVRALO_DRIVE_A");
    lv::Platform pf{con, std::filesystem::current_path(),
                    drive ? std::filesystem::path(drive) : std::filesystem::path("/media/floppy"),
                    own_directory(), {}, 0};
    lv::run_suite(pf, lv::suite_programs(), LV_PROGRAM_NAME);
  } catch (const std::exception& e) {
    std::cerr << LV_PROGRAM_NAME << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

// Starting a program by name. The five programs of the suite run in one process:
// a start by name unwinds the running program (StartProgram) and the runner calls
// the named program's entry afresh, keeping the terminal open.
#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {

// Where a program runs: its console and its directories.
struct Platform {
  Console& con;
  std::filesystem::path data_dir;    // the current directory of the DOS programs
  std::filesystem::path drive_a;     // directory standing for drive A:
  std::filesystem::path bin_dir;     // where the five executables are; empty: not checked
  std::vector<std::string> started;  // every program started so far, in order
  uint32_t seed_override = 0;        // non-zero: the seed of every program run (tests)
  // The run's own directory for the hand-off and identity files; empty: they
  // are read and written in the data directory, as the old programs did.
  std::filesystem::path run_dir;
  // A change was made (the new file has its name) but the flush of its folder
  // failed: the disk did not confirm it. Said once to the user, then cleared.
  bool write_unconfirmed = false;
  files::System sys = files::system_calls();  // every file call and lock wait goes here
};

// The names the programs are started by, spelled here only. The build makes one
// executable per name of this list (suite/CMakeLists.txt reads the lines below),
// and suite/programs.cpp gives each its entry.
namespace programs {
inline constexpr char kExercise[] = "activ_lv";  // the twelve reading activities
inline constexpr char kPupils[] = "eleve_lv";    // pupil choice, texts, results, utilities
inline constexpr char kTransfer[] = "copie_lv";  // copies between the classroom and drive A:
inline constexpr char kLauncher[] = "menu";      // the teacher's launcher
inline constexpr char kEditor[] = "gestion";     // the text editor
inline constexpr std::array<const char*, 5> kAll = {kExercise, kPupils, kTransfer, kLauncher,
                                                    kEditor};
}  // namespace programs

using ProgramEntry = std::function<void(Platform&)>;
using ProgramTable = std::map<std::string, ProgramEntry>;

// One of the names of programs::kAll.
bool is_program_name(const std::string& name);

// Ends the running program and starts the named one. An unknown name, or a
// program missing from the executables' directory, is run-time error 53.
[[noreturn]] void start_program(Platform& pf, const std::string& name);

// Runs `first`, then every program it starts, until one ends normally.
void run_suite(Platform& pf, const ProgramTable& table, const std::string& first);

// The seed of a new program run: seconds since midnight, unless a test fixed it.
uint32_t run_seed(Platform& pf);

}  // namespace lv

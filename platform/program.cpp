/*
 * Passes control between programs by exception. start_program checks the name and throws
 * StartProgram; run_suite catches it and loops to that table entry. A RunError passes through and
 * ends the run.
 */
#include "platform/program.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace lv {

bool is_program_name(const std::string& name) {
  return std::find(programs::kAll.begin(), programs::kAll.end(), name) != programs::kAll.end();
}

void start_program(Platform& pf, const std::string& name) {
  if (!is_program_name(name)) throw RunError(err::kFileNotFound, "no program named " + name);
  if (!pf.bin_dir.empty()) {
    const auto exe = pf.bin_dir / name;
    if (::access(exe.c_str(), X_OK) != 0)
      throw RunError(err::kFileNotFound, "program missing: " + exe.string());
  }
  throw StartProgram{name};
}

void run_suite(Platform& pf, const ProgramTable& table, const std::string& first) {
  std::string name = first;
  for (;;) {
    auto it = table.find(name);
    if (it == table.end()) throw RunError(err::kFileNotFound, "no program named " + name);
    pf.started.push_back(name);
    pf.write_unconfirmed = false;  // each program says what its own writes did
    try {
      it->second(pf);
      return;
    } catch (const StartProgram& next) {
      // The old program's stack is already unwound here, so a long chain of starts never nests
      // calls.
      name = next.name;
    }
  }
}

uint32_t run_seed(Platform& pf) {
  if (pf.seed_override != 0) return pf.seed_override;
  // The fraction is dropped: 3661.9 gives 3661, so two runs begun within the same second share a
  // seed.
  return static_cast<uint32_t>(std::floor(pf.con.time_of_day_s()));
}

}  // namespace lv

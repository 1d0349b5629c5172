// One copy through drive A: by a program of the suite, run on a scripted
// console in a process of its own, so that a test can kill it anywhere in the
// copy and look at both sides afterwards.
//
// Usage: stick_scenario SCENARIO DATA_DIR DRIVE_DIR PID_FILE
// The process writes its pid to PID_FILE first. The drive directory is taken
// as it is: the test mounts something on it.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "common/settings.h"
#include "platform/scripted_backend.h"
#include "tests/support/rig.h"

namespace {

using lv::ScriptedBackend;
namespace keys = lv::keys;

struct Scenario {
  const char* program;
  std::function<void(ScriptedBackend&)> script;
};

// The pupil program from its name list to the disk prompt passed: the
// utilities (item 6) with the bypass key, the introduction, then export (1)
// or import (2).
ScriptedBackend& pupils_through_drive(ScriptedBackend& sb, int direction) {
  sb.key('*');
  for (int i = 1; i < 6; ++i) sb.ext(keys::kDown);
  sb.key(keys::kEnter).key(static_cast<uint16_t>(lv::kDefaultBypassKey)).key(keys::kEnter);
  if (direction == 2) sb.ext(keys::kDown);
  return sb.key(keys::kEnter).key(keys::kEnter);
}

const std::map<std::string, Scenario>& scenarios() {
  static const std::map<std::string, Scenario> all = {
      // The class exists here: "Transfert élèves et textes".
      {"import-both",
       {"copie_lv",
        [](ScriptedBackend& sb) {
          sb.key(keys::kEnter).key(keys::kEnter).key(keys::kEnter);
          sb.ext(keys::kDown).ext(keys::kDown).key(keys::kEnter).key(keys::kEnter);
        }}},
      {"import-texts",
       {"copie_lv",
        [](ScriptedBackend& sb) {
          sb.key(keys::kEnter).key(keys::kEnter).key(keys::kEnter).key(keys::kEnter);
          sb.key(keys::kEnter);
        }}},
      {"import-pupils",
       {"copie_lv",
        [](ScriptedBackend& sb) {
          sb.key(keys::kEnter).key(keys::kEnter).key(keys::kEnter);
          sb.ext(keys::kDown).key(keys::kEnter).key(keys::kEnter);
        }}},
      // The class is new here: no question.
      {"import-new",
       {"copie_lv",
        [](ScriptedBackend& sb) {
          sb.key(keys::kEnter).key(keys::kEnter).key(keys::kEnter).key(keys::kEnter);
        }}},
      {"export",
       {"copie_lv",
        [](ScriptedBackend& sb) {
          sb.key(keys::kEnter).ext(keys::kDown).key(keys::kEnter).key(keys::kEnter);
          sb.key(keys::kEnter);
        }}},
      // The first two pupils of the list, each removed from this computer,
      // into a new export file.
      {"export-pupils",
       {"eleve_lv",
        [](ScriptedBackend& sb) {
          pupils_through_drive(sb, 1).ext(keys::kDown).key(keys::kEnter);
          sb.key(keys::kEnter).key('O').key('O');
          sb.key(keys::kEnter).key('O').key('N').key(keys::kEnter);
        }}},
      // The first pupil of the export file into the class.
      {"import-pupil",
       {"eleve_lv",
        [](ScriptedBackend& sb) { pupils_through_drive(sb, 2).key(keys::kEnter).key('N'); }}},
  };
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || scenarios().count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: stick_scenario SCENARIO DATA_DIR DRIVE_DIR PID_FILE\n");
    return 2;
  }
  std::ofstream(argv[4]) << ::getpid() << "\n";
  const Scenario& s = scenarios().at(argv[1]);
  ScriptedBackend sb;
  s.script(sb);
  lv::Console con{sb};
  lv::Platform pf{con, argv[2], argv[3], {}, {}, 4242};
  const std::vector<std::string> started = lv::test::run_programs(pf, s.program);
  for (const std::string& name : started) std::printf("%s\n", name.c_str());
  return 0;
}

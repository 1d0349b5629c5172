// Every writer of the suite under a failing disk: each system call of the file
// layer made along the way fails in turn (the fault plan), as a full disk, a
// read-only disk or a share failing at close would make it. Each time, the
// program shows the error screen for that failure, and every file is wholly
// as it was or wholly as the writer would have left it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/error_screen.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/settings.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/programs.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Thrown when the first error screen is shown: the rest of the script is for
// the flow, not for a restarted program.
struct ErrorScreenShown {};

// Keeps every screen, and ends the run at the first error screen.
struct StopAtErrorScreen : test::ScreenRecorder {
  void present(const Screen& s) override {
    test::ScreenRecorder::present(s);
    if (screen_row_utf8(s, 10).find("ATTENTION") != std::string::npos) throw ErrorScreenShown{};
  }
};
using Desk = test::ExerciseDesk<StopAtErrorScreen>;

// The files a writer may change, relative to the data directory.
const std::vector<std::string> kWatched = {"classes/CM1.LVE", "classes/CE2.TXT", "classes/CE2.LVE",
                                           kHandOffName,      kIdentityName,     kSettingsName};

// Each file's bytes, or nothing when it is missing.
using Snapshot = std::map<std::string, std::optional<std::string>>;

Snapshot snapshot(const fs::path& dir) {
  Snapshot out;
  for (const std::string& f : kWatched) {
    try {
      out[f] = files::read_file(dir / f);
    } catch (const RunError&) {
      out[f] = std::nullopt;
    }
  }
  return out;
}

// Temporary files left beside the data files.
std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> out;
  for (const fs::path& d : {dir, dir / "classes"})
    if (fs::is_directory(d))
      for (const auto& e : fs::directory_iterator(d))
        if (e.path().filename().string().find(".new-") != std::string::npos)
          out.push_back(e.path().string());
  return out;
}

// MARTIN Paul (5 exercises) and ALBERT Marie (3) in class CM1 with one text, the
// hand-off file naming MARTIN Paul after an activity.
void write_class(Platform& pf) {
  Roster r;
  r.count = 2;
  r.records[0] = {"MARTIN", "Paul", 5, std::string(400, ' ')};
  r.records[1] = {"ALBERT", "Marie", 3, std::string(400, ' ')};
  set_mark(r.records[0], 1, 6, 7);
  fs::create_directories(pf.data_dir / "classes");
  write_roster(pf, "CM1.LVE", r);
  files::write_file_atomic(pf.data_dir / "classes/CM1.TXT",
                           format_class_texts({{"Le chat", {"Le chat dort. "}}}));
  write_handoff(pf, HandOff{7, 1, 1, 1, 0, 2, 1, "CM1.LVE"});
}

// A roster of the previous layout (232-byte records, no version record)
// holding MARTIN Paul alone.
void write_previous_layout(Platform& pf) {
  std::string old(std::size_t(232 * 40), ' ');
  old.replace(0, 30, "MARTIN         Paul           ");
  old[30] = 5;
  old[31] = 0;
  old[39 * 232] = 1;
  old[39 * 232 + 1] = 0;
  files::write_file_atomic(pf.data_dir / "classes/CM1.LVE", old);
}

// The failures: each one for one kind of call.
struct Fault {
  files::Op op;
  int errnum;
};
const Fault kFaults[] = {{files::Op::open, EROFS},
                         {files::Op::write, ENOSPC},
                         {files::Op::fsync, EIO},
                         {files::Op::close, EDQUOT},
                         {files::Op::rename, EROFS}};

struct Flow {
  const char* name;
  const char* first_program;
  std::function<void(Platform&)> setup;
  std::function<void(ScriptedBackend&)> script;
};

// From the pupil program's name list: item `n` of the utilities, with the bypass key.
void utilities_item(ScriptedBackend& s, int n) {
  s.key('*');
  for (int i = 1; i < n; ++i) s.ext(80);
  s.key(13).key(static_cast<uint16_t>(kDefaultBypassKey));
}

const Flow kFlows[] = {
    {"add a pupil", "eleve_lv", write_class,
     [](auto& s) {
       utilities_item(s, 2);
       s.type("LE BRIS").key(13).type("Anne").key(13).ext(80).key(13);
     }},
    {"rename a pupil", "eleve_lv", write_class,
     [](auto& s) {
       utilities_item(s, 3);
       s.key(13).ext(79).type("D").key(13).key(13).ext(80).key(13);
     }},
    {"delete a pupil", "eleve_lv", write_class,
     [](auto& s) {
       utilities_item(s, 4);
       s.key(13).key('o').ext(80).key(13);
     }},
    {"reset names and marks", "eleve_lv", write_class,
     [](auto& s) {
       utilities_item(s, 5);
       s.key(13).key(13);
     }},
    {"reset marks only", "eleve_lv", write_class,
     [](auto& s) {
       utilities_item(s, 5);
       s.ext(80).key(13).key(13);
     }},
    {"the upgrade", "eleve_lv",
     [](Platform& pf) {
       write_class(pf);
       write_previous_layout(pf);
     },
     [](auto&) {}},
    {"the hand-off file", "eleve_lv", write_class,
     [](auto& s) { s.ext(80).key(13).key(13).key(13).key(13); }},  // MARTIN, table, text 1, oui
    {"record a mark", "activ_lv", write_class,
     [](auto& s) {
       s.ext(80).key(13).ext(80).key(13);  // "Recopier", its second mode
       for (char c : std::string("Le chat dort.")) s.key(static_cast<uint8_t>(c));
       s.key(13).after(3).key(13);
     }},
    {"create a class", "menu", write_class,
     [](auto& s) {
       s.ext(80).ext(80).key(13);  // "Créer une classe", the bypass key at the password
       s.key(5);
       s.type("ce2").key(13);
     }},
};

// One run of a flow on a fresh data directory, with one call failing or none.
struct FlowRun {
  Snapshot before, after;
  std::map<files::Op, int> calls;  // made by the flow, setup not included
  bool error_screen = false;
  std::string screen;  // the first error screen, UTF-8
  std::vector<std::string> leftovers;
};

FlowRun run_flow(const Flow& flow, const Fault* fault = nullptr, int nth = 0) {
  Desk d;
  flow.setup(d.pf);
  FlowRun run;
  run.before = snapshot(d.dir.path);
  flow.script(d.sb);
  // The exercise program's own start is not part of the pupil program's flows.
  ProgramTable programs = suite_programs();
  if (std::string(flow.first_program) != "activ_lv") programs["activ_lv"] = [](Platform&) {};
  {
    files::FaultPlan plan(d.pf.sys);
    if (fault != nullptr) plan.fail(fault->op, nth, fault->errnum);
    try {
      test::run_programs(d.pf, programs, flow.first_program);  // ends on a screen that waits
    } catch (const ErrorScreenShown&) {
      // The failure is named; the flow goes no further.
    }
    for (const Fault& f : kFaults) run.calls[f.op] = plan.calls(f.op);
  }
  run.after = snapshot(d.dir.path);
  const int shown = d.sb.first("ATTENTION");
  run.error_screen = shown >= 0;
  if (run.error_screen) run.screen = d.sb.screens[static_cast<std::size_t>(shown)];
  run.leftovers = leftovers(d.dir.path);
  return run;
}

std::string message_of(int code) {
  return cp850::to_utf8(error_message(code));
}

TEST(FailedWrites, EveryCallOfEveryWriterFailsInTurnAndNoFileIsTorn) {
  for (const Flow& flow : kFlows) {
    // The flow without a fault: what every file becomes, and the calls it makes.
    const FlowRun clean = run_flow(flow);
    ASSERT_FALSE(clean.error_screen) << flow.name << "\n" << clean.screen;
    ASSERT_NE(clean.before, clean.after) << flow.name << " writes nothing";
    for (const Fault& fault : kFaults) {
      for (int n = 1; n <= clean.calls.at(fault.op); ++n) {
        const FlowRun run = run_flow(flow, &fault, n);
        const std::string where = std::string(flow.name) + ", " +
                                  std::string(files::op_name(fault.op)) + " " + std::to_string(n);
        for (const std::string& f : kWatched)
          EXPECT_TRUE(run.after.at(f) == run.before.at(f) || run.after.at(f) == clean.after.at(f))
              << where << ": " << f << " is neither old nor new";
        EXPECT_EQ(run.leftovers, std::vector<std::string>{}) << where;
        // A change that was not made is never silent.
        if (run.after != clean.after) {
          EXPECT_TRUE(run.error_screen) << where;
        }
        // The screen names the failure; a settings file that cannot be read
        // is named as such.
        if (run.error_screen) {
          const bool named =
              run.screen.find(message_of(files::data_error_from_errno(fault.errnum))) !=
                  std::string::npos ||
              run.screen.find(message_of(err::kSettingsUnreadable)) != std::string::npos;
          EXPECT_TRUE(named) << where << "\n" << run.screen;
        }
      }
    }
  }
}

// The settings file, written by lv_settings outside the programs: the failure
// is a RunError for that errno, and the file is old or new.
TEST(FailedWrites, TheSettingsFileIsOldOrNew) {
  Settings newer;
  newer.bypass_key = 20;
  for (const Fault& fault : kFaults) {
    for (int n = 1;; ++n) {
      test::TempDir dir;
      save_settings(dir.path, Settings{});
      const std::string before = files::read_file(dir.path / kSettingsName);
      int code = 0;
      int calls = 0;
      {
        files::System sys = files::system_calls();
        files::FaultPlan plan(sys);
        plan.fail(fault.op, n, fault.errnum);
        code = test::run_error_code([&] { save_settings(dir.path, newer, sys); });
        calls = plan.calls(fault.op);
      }
      const std::string after = files::read_file(dir.path / kSettingsName);
      const std::string where = std::string(files::op_name(fault.op)) + " " + std::to_string(n);
      if (calls < n) {
        EXPECT_EQ(code, 0) << where;
        break;  // every call of this kind has failed once
      }
      EXPECT_TRUE(after == before || after == format_settings(newer)) << where;
      if (after != format_settings(newer)) {
        EXPECT_EQ(code, files::data_error_from_errno(fault.errnum)) << where;
      } else {
        EXPECT_EQ(code, 0) << where << ": the new settings have their name, which is no error";
      }
      EXPECT_EQ(leftovers(dir.path), std::vector<std::string>{}) << where;
    }
  }
}

}  // namespace
}  // namespace lv

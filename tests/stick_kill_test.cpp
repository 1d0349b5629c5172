// The transfer program and the pupil program killed anywhere in a copy through
// a real stick (a tmpfs in a mount namespace of the test's own), with every
// fsync slowed by strace so that the kill lands inside the copy: afterwards the
// class is wholly old or wholly new on either side once the next program has
// held its lock, no pupil is lost, and nothing is left that a later run trips on.
//
// Each copy runs as its own process (stick_scenario). A run without a kill
// first tells how many fsyncs the copy makes and when; each killed run then
// picks one of the gaps between them, and a point in it, at random.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/class_text.h"
#include "common/export_file.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "platform/drive.h"
#include "platform/scripted_backend.h"
#include "tests/support/mounts.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFsyncDelayMs = 15;

const std::string kScenario = std::string(LV_BIN_DIR) + "/stick_scenario";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}
std::optional<std::string> file(const fs::path& p) {
  if (!fs::exists(p)) return std::nullopt;
  return slurp(p);
}

PupilRecord pupil(const std::string& surname, int counter, int mark) {
  PupilRecord p;
  p.surname = surname;
  p.first_name = "Eva";
  p.counter = counter;
  set_mark(p, 1, 3, mark);
  set_mark(p, 2, 5, mark);
  return p;
}

std::string roster_of(const std::vector<PupilRecord>& pupils) {
  Roster r;
  for (const PupilRecord& p : pupils) r.records[std::size_t(r.count++)] = p;
  return encode_roster(r);
}

std::string texts_of(const std::string& word) {
  return format_class_texts(
      {{"Un", {"Le " + word + " dort . "}}, {"Deux", {"Un " + word + " . "}}});
}

std::vector<std::string> surnames_in(const std::vector<PupilRecord>& ps) {
  std::vector<std::string> out;
  for (const PupilRecord& p : ps) out.push_back(p.surname);
  return out;
}

// The two sides of one run: classes/ of a data directory and the stick.
struct Sides {
  fs::path data, classes, stick, run_dir;
  void clear() const {
    for (const fs::path& dir : {classes, stick})
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  }
  // Files that only an interrupted write or change leaves.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (const fs::path& dir : {classes, stick})
      for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(".new-") != std::string::npos || name.ends_with(".jnl") ||
            name == ".livralo.pending")
          out.push_back(dir.filename().string() + "/" + name);
      }
    return out;
  }
};

// What a run of a scenario starts from, and what it may end in.
struct Case {
  const char* scenario;
  int runs;
  std::function<void(const Sides&)> set_up;
  // An empty string when the sides are as they may be after a kill, once the
  // next program has held the locks; otherwise what is wrong.
  std::function<std::string(const Sides&)> after_kill;
  // The same for a copy run to its end.
  std::function<std::string(const Sides&)> done;
  // Whether the copy runs again after a kill (the transfer program's copies
  // can; the pupil program's would move other pupils).
  bool rerun = true;
};

// --- Running a scenario ---

struct Timing {
  std::vector<double> fsync_at;  // seconds from the start to each fsync's return
  double end = 0;
};

struct Traced {
  pid_t strace = -1;
  int out = -1;  // strace's report, one line per fsync
  Clock::time_point start;
};

Traced start_traced(const Sides& s, const char* scenario) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const std::string pid_file = (s.run_dir / "pid").string();
  fs::remove(pid_file);
  const std::string delay = "inject=fsync:delay_enter=" + std::to_string(kFsyncDelayMs) + "ms";
  Traced t;
  t.start = Clock::now();
  t.strace = ::fork();
  if (t.strace == 0) {
    ::dup2(fds[1], 2);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execlp("strace", "strace", "-f", "-qq", "-e", "signal=none", "-e", "trace=fsync", "-e",
             delay.c_str(), kScenario.c_str(), scenario, s.data.c_str(), s.stick.c_str(),
             pid_file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  t.out = fds[0];
  return t;
}

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Reads strace's report until `fsyncs` fsyncs have returned or the report
// ends; the times of those seen are added to `at`.
void read_fsyncs(Traced& t, std::size_t fsyncs, std::vector<double>& at, std::string& pending) {
  char buf[4096];
  while (at.size() < fsyncs) {
    pollfd p{t.out, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) return;
    const ssize_t n = ::read(t.out, buf, sizeof buf);
    if (n <= 0) return;
    pending.append(buf, std::size_t(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      if (pending.substr(0, nl).find("fsync(") != std::string::npos)
        at.push_back(seconds_since(t.start));
      pending.erase(0, nl + 1);
    }
  }
}

int wait_for(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

Timing time_whole_run(const Sides& s, const char* scenario) {
  Traced t = start_traced(s, scenario);
  Timing timing;
  std::string pending;
  read_fsyncs(t, 1000, timing.fsync_at, pending);
  wait_for(t.strace);
  ::close(t.out);
  timing.end = seconds_since(t.start);
  return timing;
}

// The scenario's own pid, once it has written it.
pid_t scenario_pid(const Sides& s) {
  for (int i = 0; i < 5000; ++i) {
    std::ifstream in(s.run_dir / "pid");
    pid_t pid = 0;
    if (in >> pid && pid > 0) return pid;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// Kills the scenario `fraction` of the way through the gap after fsync `gap`
// (0: before the first one returns).
void killed_run(const Sides& s, const char* scenario, const Timing& timing, std::size_t gap,
                double fraction) {
  Traced t = start_traced(s, scenario);
  std::vector<double> at;
  std::string pending;
  read_fsyncs(t, gap, at, pending);
  const double from = gap == 0 ? 0.0 : timing.fsync_at[gap - 1];
  const double to = gap < timing.fsync_at.size() ? timing.fsync_at[gap] : timing.end;
  const double wait = std::max(0.0, to - from) * fraction;
  std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  const pid_t pid = scenario_pid(s);
  if (pid > 0) ::kill(pid, SIGKILL);
  wait_for(t.strace);
  ::close(t.out);
}

bool run_to_the_end(const Sides& s, const char* scenario) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::execl(kScenario.c_str(), kScenario.c_str(), scenario, s.data.c_str(), s.stick.c_str(),
            (s.run_dir / "pid").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const int status = wait_for(pid);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// --- The next program: it takes the locks that the killed one held ---

void next_lock_holders(const Sides& s, bool pupils) {
  ScriptedBackend sb;
  Console con{sb};
  Platform pf{con, s.data, s.stick, {}, {}, 4242};
  finish_text_move(pf, "CM1");
  if (pupils && fs::exists(s.classes / "CM1.LVE")) update_roster(pf, "CM1.LVE", [](Roster&) {});
  const drive::Drive d(s.stick);
  const drive::Drive::Lock lock(d);
}

// --- The cases ---

const std::string kOldRoster = roster_of({pupil("ANCIEN", 4, 6), pupil("AUTRE", 2, 3)});
const std::string kNewRoster = roster_of({pupil("NOUVEAU", 9, 8), pupil("NOUVELLE", 5, 10)});
const std::string kOldTexts = texts_of("chat");
const std::string kNewTexts = texts_of("chien");

void write_handoff_file(const Sides& s) {
  HandOff h;
  h.roster_name = "CM1.LVE";
  put(s.data / kHandOffName, format_handoff(h));
}

// The class's two files in a directory: "old", "new", "none", or what they are.
std::string pair_in(const fs::path& dir) {
  const auto roster = file(dir / "CM1.LVE");
  const auto texts = file(dir / "CM1.TXT");
  const auto name = [](const std::optional<std::string>& f, const std::string& old_bytes,
                       const std::string& new_bytes) -> std::string {
    if (!f) return "none";
    if (*f == old_bytes) return "old";
    if (*f == new_bytes) return "new";
    return "other(" + std::to_string(f->size()) + " bytes)";
  };
  return name(roster, kOldRoster, kNewRoster) + "/" + name(texts, kOldTexts, kNewTexts);
}

std::string expect_pair(const fs::path& dir, const std::set<std::string>& allowed) {
  const std::string now = pair_in(dir);
  return allowed.count(now) != 0 ? std::string() : dir.filename().string() + " holds " + now;
}

void class_on(const fs::path& dir, const std::string& roster, const std::string& texts) {
  put(dir / "CM1.LVE", roster);
  put(dir / "CM1.TXT", texts);
}

std::vector<Case> transfer_cases() {
  const auto both_sides = [](const Sides& s) {
    write_handoff_file(s);
    class_on(s.classes, kOldRoster, kOldTexts);
    class_on(s.stick, kNewRoster, kNewTexts);
  };
  const auto stick_unchanged = [](const Sides& s) { return expect_pair(s.stick, {"new/new"}); };
  const auto then = [](auto first, auto second) {
    return [=](const Sides& s) {
      std::string e = first(s);
      return e.empty() ? second(s) : e;
    };
  };
  return {
      {"import-both", 50, both_sides,
       then(
           [](const Sides& s) {
             return expect_pair(s.classes, {"old/old", "new/new"});
           },
           stick_unchanged),
       [](const Sides& s) { return expect_pair(s.classes, {"new/new"}); }},
      {"import-new", 20,
       [](const Sides& s) {
         write_handoff_file(s);
         class_on(s.stick, kNewRoster, kNewTexts);
       },
       then(
           [](const Sides& s) {
             return expect_pair(s.classes, {"none/none", "new/new"});
           },
           stick_unchanged),
       [](const Sides& s) { return expect_pair(s.classes, {"new/new"}); }},
      {"import-texts", 15, both_sides,
       [](const Sides& s) {
         return expect_pair(s.classes, {"old/old", "old/new"});
       },
       [](const Sides& s) { return expect_pair(s.classes, {"old/new"}); }},
      {"import-pupils", 15, both_sides,
       [](const Sides& s) {
         return expect_pair(s.classes, {"old/old", "new/old"});
       },
       [](const Sides& s) { return expect_pair(s.classes, {"new/old"}); }},
      {"export", 50,
       [](const Sides& s) {
         write_handoff_file(s);
         class_on(s.classes, kNewRoster, kNewTexts);
         class_on(s.stick, kOldRoster, kOldTexts);
       },
       then(
           [](const Sides& s) {
             return expect_pair(s.stick, {"old/old", "new/new"});
           },
           [](const Sides& s) { return expect_pair(s.classes, {"new/new"}); }),
       [](const Sides& s) { return expect_pair(s.stick, {"new/new"}); }},
  };
}

// Pupils of the export file, or what is wrong with it.
std::optional<std::vector<std::string>> exported(const Sides& s) {
  const auto bytes = file(s.stick / kExportFileName);
  if (!bytes) return std::nullopt;
  const ExportFile f = read_export_file(*bytes);
  if (f.state != ExportFile::State::valid) return std::nullopt;
  return surnames_in(f.pupils);
}

std::optional<std::vector<std::string>> in_class(const Sides& s) {
  const auto bytes = file(s.classes / "CM1.LVE");
  if (!bytes || roster_state(*bytes) != RosterState::current) return std::nullopt;
  const Roster r = decode_roster(*bytes);
  return surnames_in(std::vector<PupilRecord>(r.records.begin(), r.records.begin() + r.count));
}

std::string join(const std::optional<std::vector<std::string>>& names) {
  if (!names) return "(unreadable)";
  std::string out;
  for (const std::string& n : *names) out += n + " ";
  return out;
}

std::vector<Case> pupil_cases() {
  using Names = std::vector<std::string>;
  return {
      {"export-pupils", 50,
       [](const Sides& s) {
         write_handoff_file(s);
         put(s.classes / "CM1.LVE",
             roster_of({pupil("CLEMENT", 3, 5), pupil("ABEL", 4, 7), pupil("BRUN", 1, 2)}));
         put(s.classes / "CM1.TXT", kOldTexts);
         put(s.stick / kExportFileName,
             write_export_file("", "CE2", 1, 0, {pupil("ANCIEN", 2, 9)}));
       },
       [](const Sides& s) -> std::string {
         const auto file_pupils = exported(s);
         const auto class_pupils = in_class(s);
         const bool file_ok =
             file_pupils == Names{"ANCIEN"} || file_pupils == Names{"ABEL", "BRUN"};
         const bool class_ok =
             class_pupils == Names{"CLEMENT", "ABEL", "BRUN"} || class_pupils == Names{"CLEMENT"};
         // Removed from the class only once in the file.
         const bool none_lost =
             !(class_pupils == Names{"CLEMENT"} && file_pupils == Names{"ANCIEN"});
         if (file_ok && class_ok && none_lost) return {};
         return "export file: " + join(file_pupils) + "; class: " + join(class_pupils);
       },
       [](const Sides& s) -> std::string {
         if (exported(s) == Names{"ABEL", "BRUN"} && in_class(s) == Names{"CLEMENT"}) return {};
         return "export file: " + join(exported(s)) + "; class: " + join(in_class(s));
       },
       false},
      {"import-pupil", 15,
       [](const Sides& s) {
         write_handoff_file(s);
         put(s.classes / "CM1.LVE", roster_of({pupil("ABEL", 4, 7), pupil("BRUN", 1, 2)}));
         put(s.classes / "CM1.TXT", kOldTexts);
         put(s.stick / kExportFileName,
             write_export_file("", "CE2", 1, 0, {pupil("NOUVEAU", 2, 9)}));
       },
       [](const Sides& s) -> std::string {
         const auto class_pupils = in_class(s);
         if (class_pupils == Names{"ABEL", "BRUN"} ||
             class_pupils == Names{"ABEL", "BRUN", "NOUVEAU"})
           return {};
         return "class: " + join(class_pupils);
       },
       [](const Sides& s) -> std::string {
         if (in_class(s) == Names{"ABEL", "BRUN", "NOUVEAU"}) return {};
         return "class: " + join(in_class(s));
       },
       false},
  };
}

// Runs every case in a mount namespace of its own with a tmpfs for the stick.
// The number of failed runs, or kNoMounts.
int kill_loops(const std::vector<Case>& cases, bool pupils) {
  test::TempDir dir;
  Sides s{dir.path, dir.path / "classes", dir.path / "stick", dir.path / "run"};
  for (const fs::path& p : {s.classes, s.stick, s.run_dir}) fs::create_directories(p);
  return test::in_own_mount_namespace([&] {
    if (::mount("tmpfs", s.stick.c_str(), "tmpfs", 0, "size=1m") != 0) return test::kNoMounts;
    ::setenv("XDG_RUNTIME_DIR", s.run_dir.c_str(), 1);
    std::mt19937 random(20);
    int failed = 0;
    for (const Case& c : cases) {
      s.clear();
      c.set_up(s);
      const Timing timing = time_whole_run(s, c.scenario);
      // The copy runs as planned, or the kills would prove nothing.
      const std::string whole = c.done(s);
      if (timing.fsync_at.empty() || !whole.empty()) {
        std::fprintf(stderr, "%s, not killed: %zu fsyncs; %s\n", c.scenario, timing.fsync_at.size(),
                     whole.c_str());
        ++failed;
        continue;
      }
      for (int run = 0; run < c.runs; ++run) {
        const std::size_t gap =
            std::uniform_int_distribution<std::size_t>(0, timing.fsync_at.size())(random);
        const double fraction = std::uniform_real_distribution<double>(0, 1)(random);
        s.clear();
        c.set_up(s);
        killed_run(s, c.scenario, timing, gap, fraction);
        next_lock_holders(s, pupils);
        std::string wrong = c.after_kill(s);
        // What a killed write left in classes/ goes at the next write there;
        // the lock holders of the pupil program write, those of a transfer
        // need not: the run again shows it.
        if (wrong.empty() && !c.rerun && !s.leftovers().empty())
          wrong = "left behind: " + s.leftovers().front();
        if (wrong.empty() && c.rerun) {
          if (!run_to_the_end(s, c.scenario))
            wrong = "the next run failed";
          else
            wrong = c.done(s);
          if (wrong.empty() && !s.leftovers().empty())
            wrong = "left behind after the next run: " + s.leftovers().front();
        }
        if (!wrong.empty()) {
          ++failed;
          std::fprintf(stderr, "%s, killed in gap %zu of %zu at %.2f: %s\n", c.scenario, gap,
                       timing.fsync_at.size(), fraction, wrong.c_str());
        }
      }
    }
    return failed == 0 ? 0 : 1;
  });
}

// strace, and the right to trace a child here.
bool strace_here() {
  return std::system("strace -qq -e trace=none true >/dev/null 2>&1") == 0;
}

TEST(StickKills, TheTransferProgramKilledAnywhereInACopy) {
  if (!strace_here()) GTEST_SKIP() << "no strace here";
  const int status = kill_loops(transfer_cases(), false);
  if (status == test::kNoMounts) GTEST_SKIP() << "no mounts allowed here";
  EXPECT_EQ(status, 0);
}

TEST(StickKills, ThePupilProgramKilledAnywhereInAnExportOrImport) {
  if (!strace_here()) GTEST_SKIP() << "no strace here";
  const int status = kill_loops(pupil_cases(), true);
  if (status == test::kNoMounts) GTEST_SKIP() << "no mounts allowed here";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace lv

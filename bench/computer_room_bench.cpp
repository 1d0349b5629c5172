// A computer room at its busiest, compressed: 30 processes on one class, each
// recording a mark for its own pupil every 200 ms for 30 s. Prints the marks
// lost (recordings that failed, or that the roster does not show), the median
// and 99th-percentile recording time and the longest wait for the lock.
// With --history first, the room runs twice, without and then with the line
// each mark appends to the class's history, and prints both.
// Usage: computer_room_bench [--history] [processes] [interval ms] [seconds] [data directory]
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/history.h"
#include "common/roster.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/scripted_backend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kRoster = "BENCH.LVE";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string surname_of(int pupil) {
  return "ELEVE" + std::to_string(pupil);
}

// One recording as a process saw it.
struct Recording {
  double total_ms = 0;  // the whole recording, lock wait included
  double wait_ms = 0;   // waiting for the lock
  bool stored = false;
};

// One recording, step by step as record_mark makes it (lock, sweep, read, the
// pupil's cell and counter, the whole file written beside the old one and
// renamed over it, the lock let go, the directory flushed), so that the wait
// for the lock can be timed on its own.
bool record_timed(const fs::path& roster, int pupil, int n, Recording& r, Clock::time_point start,
                  bool history) {
  {
    const lv::files::Lock lock(roster);
    r.wait_ms = ms_since(start);
    lv::files::sweep_temporaries(roster);
    lv::Roster now = lv::decode_roster(lv::files::read_file(roster));
    lv::PupilRecord& p = now.records[std::size_t(pupil - 1)];
    if (p.surname != surname_of(pupil)) return false;
    ++p.counter;
    lv::set_mark(p, n % 10 + 1, n % 11 + 1, n % 11);
    lv::files::replace_file(roster, lv::encode_roster(now));
    if (history)
      lv::append_history(roster, lv::history_mark(p, n % 10 + 1, "Titre", n % 11 + 1, n % 11));
  }
  lv::files::sync_directory(roster.parent_path());
  return true;
}

// One pupil's computer: a mark every `interval` until `end`, each timing written
// to `out` as "total wait stored" lines.
int pupil_process(const fs::path& dir, int pupil, std::chrono::milliseconds interval,
                  Clock::time_point end, const fs::path& out, bool history) {
  const fs::path roster = dir / "classes" / kRoster;
  std::ofstream log(out);
  auto next = Clock::now();
  for (int n = 0; Clock::now() < end; ++n) {
    std::this_thread::sleep_until(next);
    next += interval;
    Recording r;
    const auto start = Clock::now();
    try {
      r.stored = record_timed(roster, pupil, n, r, start, history);
    } catch (const lv::RunError& e) {
      std::fprintf(stderr, "pupil %d: %s\n", pupil, e.what());
    }
    r.total_ms = ms_since(start);
    log << r.total_ms << ' ' << r.wait_ms << ' ' << r.stored << '\n';
  }
  return 0;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  const bool compare_history = argc > 1 && std::string(argv[1]) == "--history";
  if (compare_history) {
    --argc;
    ++argv;
  }
  const int processes = argc > 1 ? std::atoi(argv[1]) : 30;
  const auto interval = std::chrono::milliseconds(argc > 2 ? std::atoi(argv[2]) : 200);
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  if (processes < 1 || processes > lv::kMaxPupils || interval.count() < 1 || seconds < 1) {
    std::fprintf(stderr, "usage: computer_room_bench [processes 1-39] [interval ms] [seconds]\n");
    return 2;
  }
  // The data directory: the fourth argument, or a new one in the current
  // directory (on the local disk, unlike /tmp on some systems).
  fs::path dir = argc > 4 ? fs::path(argv[4]) : fs::current_path() / "computer_room.XXXXXX";
  if (argc <= 4) {
    std::string tmpl = dir.string();
    if (!::mkdtemp(tmpl.data())) return 1;
    dir = tmpl;
  }
  fs::create_directories(dir / "classes");
  for (const bool history :
       compare_history ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
    fs::remove(dir / "classes" / "BENCH.HIS");
    lv::Roster class_roster;
    class_roster.count = processes;
    for (int i = 0; i < processes; ++i)
      class_roster.records[std::size_t(i)] = {surname_of(i + 1), "Prenom", 0,
                                              std::string(400, ' ')};
    lv::files::write_file_atomic(dir / "classes" / kRoster, lv::encode_roster(class_roster));

    const auto end = Clock::now() + std::chrono::seconds(seconds);
    std::vector<pid_t> children;
    for (int p = 1; p <= processes; ++p) {
      const pid_t pid = ::fork();
      if (pid == 0)
        ::_exit(
            pupil_process(dir, p, interval, end, dir / ("times." + std::to_string(p)), history));
      children.push_back(pid);
    }
    for (pid_t pid : children) ::waitpid(pid, nullptr, 0);

    // What the processes saw, and what the roster holds.
    lv::ScriptedBackend backend;
    lv::Console con(backend);
    lv::Platform pf{con, dir, dir / "floppy", {}, {}, 1};
    const lv::Roster after = lv::read_roster(pf, kRoster);
    std::vector<double> totals, waits;
    int attempts = 0, lost = 0;
    for (int p = 1; p <= processes; ++p) {
      std::ifstream in(dir / ("times." + std::to_string(p)));
      Recording r;
      int attempts_here = 0, stored_here = 0;
      while (in >> r.total_ms >> r.wait_ms >> r.stored) {
        ++attempts_here;
        totals.push_back(r.total_ms);
        waits.push_back(r.wait_ms);
        if (r.stored) ++stored_here;
      }
      attempts += attempts_here;
      // A recording that failed, or one the pupil's counter does not show.
      const int counter = after.records[std::size_t(p - 1)].counter;
      lost += (attempts_here - stored_here) + std::max(0, stored_here - counter);
    }
    if (compare_history)
      std::printf("%s\n", history ? "with the history:" : "without the history:");
    std::printf(
        "%d processes, a mark every %lld ms for %d s: %d recordings, %d marks lost\n"
        "recording time: median %.1f ms, p99 %.1f ms, max %.1f ms; longest wait for the lock %.1f "
        "ms\n",
        processes, static_cast<long long>(interval.count()), seconds, attempts, lost,
        percentile(totals, 0.5), percentile(totals, 0.99), percentile(totals, 1.0),
        percentile(waits, 1.0));
    if (history) {
      const lv::History h =
          lv::parse_history(lv::files::read_file(dir / "classes/BENCH.HIS", std::size_t(64) << 20));
      std::printf("history: %zu lines, %d unreadable\n", h.lines.size(), h.skipped);
    }
  }
  if (argc <= 4) fs::remove_all(dir);
  return 0;
}

// A computer room at its busiest, compressed: 30 processes on one class, each a
// run of its own (its own run directory), recording a mark for its own pupil
// every 200 ms for 30 s. With each mark a process writes and reads its own
// hand-off and identity file in its run directory, as a pupil's run does, then
// records the mark as the exercise program does (record_mark_by_names).
//
// Prints, for the room: the marks lost (recordings that failed, or that the
// roster does not show), the median, 99th percentile and longest recording time
// (from the moment the mark was due, the lock wait included), the longest wait
// until the lock was held, and the hand-off's own time. Then the saturation
// point: the interval halved from 200 ms until the 99th percentile passes one
// second, the highest rate of marks per second held below it, beside the disk's
// own rate of the durable writes one mark needs (the limit), as a ratio.
//
// With --history first, the room runs twice, without and then with the line each
// mark appends to the class's history, and prints both (the saturation is left out).
//
// Usage: computer_room_bench [--history] [processes] [interval ms] [seconds]
//                            [seconds per saturation step] [data directory]
// A saturation step of 0 seconds leaves the saturation out.
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/handoff.h"
#include "common/history.h"
#include "common/roster.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/run_dir.h"
#include "platform/scripted_backend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

constexpr const char* kRoster = "BENCH.LVE";
constexpr double kSaturatedP99Ms = 1000.0;
constexpr Micros kShortestInterval{100};

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string surname_of(int pupil) {
  return "ELEVE" + std::to_string(pupil);
}

// One room's run. Further options of what one mark does belong here, each with
// its line in mark() below.
struct RoomOptions {
  int processes = 30;
  Micros interval{200000};
  int seconds = 30;
  fs::path dir;             // the data directory, holding classes/
  bool run_handoff = true;  // each mark writes and reads the run's hand-off pair
  bool history = false;     // each mark appends its line to the class's history
};

// One mark as a process saw it.
struct Mark {
  double total_ms = 0;    // from the moment it was due to the end, lock wait included
  double wait_ms = 0;     // from the start of the recording until the lock was held
  double handoff_ms = 0;  // writing and reading the hand-off pair
  bool stored = false;
};

struct RoomResult {
  int attempts = 0, lost = 0;
  std::vector<double> totals, waits, handoffs;
  double seconds = 0;  // from the start to the last mark's end
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// A platform on a console that shows nothing: the file routines need only the directories.
struct Quiet {
  lv::ScriptedBackend backend;
  lv::Console con{backend};
  lv::Platform pf;
  explicit Quiet(const fs::path& dir) : pf{con, dir, dir / "floppy", {}, {}, 1} {}
};

// One mark of pupil `pupil`, the n-th of its process.
Mark mark(const RoomOptions& o, lv::Platform& pf, int pupil, int n, Clock::time_point due) {
  Mark m;
  const std::string names = lv::name_fields(surname_of(pupil), "Prenom");
  int hint = pupil;
  const auto start = Clock::now();
  if (o.run_handoff) {
    // The pupil program hands over, the exercise program starts.
    lv::write_identity(pf, {pupil, names});
    lv::write_handoff(pf, lv::HandOff{0, n % 10 + 1, 1, pupil, 0, 1, 1, kRoster});
    const lv::HandOff h = lv::read_handoff(pf);
    const auto id = lv::read_identity(pf);
    if (!id || id->names != names || h.pupil != pupil) return m;
    hint = id->record;
  }
  const auto recording = Clock::now();
  m.handoff_ms = ms_between(start, recording);
  Clock::time_point locked = recording;
  const lv::AfterMark history = [&](const fs::path& roster, const lv::PupilRecord& p) {
    lv::append_history(roster, lv::history_mark(p, n % 10 + 1, "Titre", n % 11 + 1, n % 11));
  };
  m.stored = lv::record_mark_by_names(
                 pf, kRoster, names, hint, n % 10 + 1, n % 11 + 1, n % 11,
                 [&] { locked = Clock::now(); }, o.history ? history : lv::AfterMark{}) == pupil;
  const auto end = Clock::now();
  m.wait_ms = ms_between(recording, locked);
  m.total_ms = ms_between(due, end);
  return m;
}

// One pupil's computer: a mark due every `interval` until the end, each
// written to `out` as "total wait handoff stored" lines. A mark due while the
// previous one is still recording waits for it, as the pupil would.
int pupil_process(const RoomOptions& o, int pupil, Clock::time_point begin, const fs::path& out) {
  const lv::RunDir run = lv::RunDir::create(lv::run_dir_base());
  Quiet q(o.dir);
  q.pf.run_dir = run.path();
  std::ofstream log(out);
  const auto end = begin + std::chrono::seconds(o.seconds);
  auto due = begin;
  for (int n = 0; due < end; ++n, due += o.interval) {
    std::this_thread::sleep_until(due);
    Mark m;
    try {
      m = mark(o, q.pf, pupil, n, due);
    } catch (const lv::RunError& e) {
      std::fprintf(stderr, "pupil %d: %s\n", pupil, e.what());
    }
    log << m.total_ms << ' ' << m.wait_ms << ' ' << m.handoff_ms << ' ' << m.stored << '\n';
  }
  return 0;
}

void write_class(const RoomOptions& o) {
  fs::create_directories(o.dir / "classes");
  lv::Roster class_roster;
  class_roster.count = o.processes;
  for (int i = 0; i < o.processes; ++i)
    class_roster.records[std::size_t(i)] = {surname_of(i + 1), "Prenom", 0, std::string(400, ' ')};
  lv::files::write_file_atomic(o.dir / "classes" / kRoster, lv::encode_roster(class_roster));
}

RoomResult run_room(const RoomOptions& o) {
  write_class(o);
  fs::remove(o.dir / "classes" / "BENCH.HIS");
  const auto begin = Clock::now() + std::chrono::milliseconds(100);  // every process started
  std::vector<pid_t> children;
  for (int p = 1; p <= o.processes; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(pupil_process(o, p, begin, o.dir / ("times." + std::to_string(p))));
    children.push_back(pid);
  }
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  RoomResult r;
  r.seconds = ms_between(begin, Clock::now()) / 1000.0;

  // What the processes saw, and what the roster holds.
  Quiet q(o.dir);
  const lv::Roster after = lv::read_roster(q.pf, kRoster);
  for (int p = 1; p <= o.processes; ++p) {
    const fs::path times = o.dir / ("times." + std::to_string(p));
    std::ifstream in(times);
    Mark m;
    int attempts_here = 0, stored_here = 0;
    while (in >> m.total_ms >> m.wait_ms >> m.handoff_ms >> m.stored) {
      ++attempts_here;
      r.totals.push_back(m.total_ms);
      r.waits.push_back(m.wait_ms);
      r.handoffs.push_back(m.handoff_ms);
      if (m.stored) ++stored_here;
    }
    fs::remove(times);
    r.attempts += attempts_here;
    // A recording that failed, or one the pupil's counter does not show.
    const int counter = after.records[std::size_t(p - 1)].counter;
    r.lost += (attempts_here - stored_here) + std::max(0, stored_here - counter);
  }
  return r;
}

// The disk's own rate of what one mark makes durable, serially and without a
// lock: the roster written beside the old one, flushed, renamed over it, and
// its folder flushed. (The run's hand-off pair is never flushed: it does not
// outlive the run.)
double durable_marks_per_second(const RoomOptions& o, double seconds) {
  const fs::path roster = o.dir / "classes" / kRoster;
  const std::string bytes = lv::files::read_file(roster);
  const auto start = Clock::now();
  int n = 0;
  for (; ms_between(start, Clock::now()) < seconds * 1000.0; ++n)
    lv::files::write_file_atomic(roster, bytes);
  return n / (ms_between(start, Clock::now()) / 1000.0);
}

void print_room(const RoomOptions& o, const RoomResult& r) {
  std::printf(
      "%d processes, a mark every %.1f ms for %d s: %d recordings, %d marks lost\n"
      "recording time: median %.1f ms, p99 %.1f ms, max %.1f ms; longest wait for the lock "
      "%.1f ms\n"
      "hand-off pair written and read in the run directory: median %.2f ms, p99 %.2f ms\n",
      o.processes, static_cast<double>(o.interval.count()) / 1000.0, o.seconds, r.attempts, r.lost,
      percentile(r.totals, 0.5), percentile(r.totals, 0.99), percentile(r.totals, 1.0),
      percentile(r.waits, 1.0), percentile(r.handoffs, 0.5), percentile(r.handoffs, 0.99));
}

// Halves the interval from `o.interval` until the 99th percentile passes one
// second; prints each step and returns the highest rate held below it.
double saturation(RoomOptions o, int step_seconds) {
  o.seconds = step_seconds;
  double held = 0;
  std::printf("saturation, %d s a step (offered rate, rate recorded, p99, lost):\n", step_seconds);
  for (; o.interval >= kShortestInterval; o.interval /= 2) {
    const RoomResult r = run_room(o);
    const double offered = o.processes * 1e6 / static_cast<double>(o.interval.count());
    // Marks recorded over the step, or over the time the backlog took.
    const double rate = (r.attempts - r.lost) / std::max(r.seconds, double(o.seconds));
    const double p99 = percentile(r.totals, 0.99);
    std::printf("  every %8.3f ms: offered %7.1f/s, recorded %7.1f/s, p99 %8.1f ms, lost %d\n",
                static_cast<double>(o.interval.count()) / 1000.0, offered, rate, p99, r.lost);
    std::fflush(stdout);
    if (p99 > kSaturatedP99Ms) return held;
    held = std::max(held, rate);
  }
  std::printf("  (the 99th percentile stayed below one second down to %.1f ms)\n",
              static_cast<double>(kShortestInterval.count()) / 1000.0);
  return held;
}

}  // namespace

int main(int argc, char** argv) {
  const bool compare_history = argc > 1 && std::string(argv[1]) == "--history";
  if (compare_history) {
    --argc;
    ++argv;
  }
  RoomOptions o;
  o.processes = argc > 1 ? std::atoi(argv[1]) : 30;
  o.interval = Micros(1000L * (argc > 2 ? std::atoi(argv[2]) : 200));
  o.seconds = argc > 3 ? std::atoi(argv[3]) : 30;
  const int step_seconds = argc > 4 ? std::atoi(argv[4]) : 10;
  if (o.processes < 1 || o.processes > lv::kMaxPupils || o.interval.count() < 1000 ||
      o.seconds < 1 || step_seconds < 0) {
    std::fprintf(stderr,
                 "usage: computer_room_bench [--history] [processes 1-39] [interval ms] [seconds] "
                 "[seconds per saturation step, 0: none] [data directory]\n");
    return 2;
  }
  // The data directory: the fifth argument, or a new one in the current
  // directory (on the local disk, unlike /tmp on some systems).
  o.dir = argc > 5 ? fs::path(argv[5]) : fs::current_path() / "computer_room.XXXXXX";
  if (argc <= 5) {
    std::string tmpl = o.dir.string();
    if (!::mkdtemp(tmpl.data())) return 1;
    o.dir = tmpl;
  }
  std::printf("data directory %s, run directories in %s\n", o.dir.c_str(),
              lv::run_dir_base().c_str());
  if (compare_history) {
    for (const bool history : {false, true}) {
      o.history = history;
      std::printf("%s\n", history ? "with the history:" : "without the history:");
      print_room(o, run_room(o));
      if (history) {
        const lv::History h = lv::parse_history(
            lv::files::read_file(o.dir / "classes/BENCH.HIS", std::size_t(64) << 20));
        std::printf("history: %zu lines, %d unreadable\n", h.lines.size(), h.skipped);
      }
    }
    if (argc <= 5) fs::remove_all(o.dir);
    return 0;
  }
  print_room(o, run_room(o));
  if (step_seconds > 0) {
    const double held = saturation(o, step_seconds);
    const double limit = durable_marks_per_second(o, 5.0);
    std::printf(
        "highest rate held with p99 below 1 s: %.1f marks/s; the disk's own rate of one mark's "
        "durable writes: %.1f/s; ratio %.2f\n",
        held, limit, limit > 0 ? held / limit : 0.0);
  }
  if (argc <= 5) fs::remove_all(o.dir);
  return 0;
}

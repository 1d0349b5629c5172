// Several processes at once on one roster, and writers killed at any moment.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "common/roster.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

Roster class_of(int pupils) {
  Roster r;
  r.count = pupils;
  for (int i = 0; i < pupils; ++i)
    r.records[std::size_t(i)] = {"ELEVE" + std::to_string(i + 1), "Prenom", 0,
                                 std::string(400, ' ')};
  return r;
}

// The mark written by the n-th recording (from 0): cells and texts in turn.
struct Recording {
  int text, k, mark;
};
Recording nth(int n) {
  return {n % 10 + 1, n % 12, n % 11};
}

TEST(RosterConcurrency, ProcessesRecordingAtOnceLoseNoMark) {
  constexpr int kProcesses = 6;
  constexpr int kMarksEach = 300;
  test::Rig rig;
  rig.write("classes/CM1.LVE", encode_roster(class_of(kProcesses + 1)));
  std::vector<pid_t> children;
  for (int c = 0; c < kProcesses; ++c) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 0;
      // The longest recording, printed for a run on a loaded machine: each
      // waiter takes its turn, so it stays far below the lock's deadline.
      std::chrono::steady_clock::duration longest{};
      try {
        const std::string surname = "ELEVE" + std::to_string(c + 1);
        for (int n = 0; n < kMarksEach; ++n) {
          const Recording m = nth(n);
          const auto start = std::chrono::steady_clock::now();
          if (!record_mark(rig.pf, "CM1.LVE", c + 1, surname, "Prenom", m.text, m.k, m.mark))
            status = 2;
          longest = std::max(longest, std::chrono::steady_clock::now() - start);
        }
      } catch (const RunError& e) {
        std::fprintf(stderr, "child %d: %s\n", c, e.what());
        status = 1;
      }
      std::fprintf(stderr, "child %d: longest recording %.0f ms\n", c,
                   std::chrono::duration<double, std::milli>(longest).count());
      ::_exit(status);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  const Roster r = read_roster(rig.pf, "CM1.LVE");
  for (int c = 0; c < kProcesses; ++c) {
    const PupilRecord& p = r.records[std::size_t(c)];
    EXPECT_EQ(p.counter, kMarksEach) << p.surname;
    // Every block holds the last marks recorded in it.
    PupilRecord expect = class_of(kProcesses + 1).records[std::size_t(c)];
    for (int n = 0; n < kMarksEach; ++n) set_mark(expect, nth(n).text, nth(n).k, nth(n).mark);
    EXPECT_EQ(p.marks, expect.marks) << p.surname;
  }
  EXPECT_EQ(r.records[kProcesses], class_of(kProcesses + 1).records[kProcesses]);
}

TEST(RosterConcurrency, AKilledWriterLeavesTheRosterWholeOldOrNew) {
  constexpr int kKills = 60;
  test::Rig rig;
  const Roster initial = class_of(3);
  rig.write("classes/CM1.LVE", encode_roster(initial));
  const fs::path path = rig.dir.path / "classes/CM1.LVE";
  std::mt19937 gen(1234);
  int recorded = 0;  // recordings known to be complete
  for (int kill = 0; kill < kKills; ++kill) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipe_fds[0]);
      for (int n = recorded;; ++n) {
        const Recording m = nth(n);
        record_mark(rig.pf, "CM1.LVE", 2, "ELEVE2", "Prenom", m.text, m.k, m.mark);
        const char done = 1;
        if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(pipe_fds[1]);
    // Let the writer finish a few recordings, then kill it at a varying moment
    // inside the next one.
    const int wait_for = std::uniform_int_distribution<int>(0, 3)(gen);
    char c = 0;
    for (int i = 0; i < wait_for; ++i) ASSERT_EQ(::read(pipe_fds[0], &c, 1), 1);
    volatile unsigned spin = std::uniform_int_distribution<unsigned>(0, 2'000'000)(gen);
    while (spin > 0) spin = spin - 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    recorded += wait_for;
    while (::read(pipe_fds[0], &c, 1) == 1) ++recorded;
    ::close(pipe_fds[0]);

    const std::string bytes = files::read_file(path);
    ASSERT_EQ(roster_state(bytes), RosterState::current) << "kill " << kill;
    const Roster r = decode_roster(bytes);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.records[0], initial.records[0]);
    EXPECT_EQ(r.records[2], initial.records[2]);
    // Either the recording under way when killed is wholly there, or not at all.
    const int counter = r.records[1].counter;
    ASSERT_TRUE(counter == recorded || counter == recorded + 1)
        << "kill " << kill << ": counter " << counter << ", recorded " << recorded;
    PupilRecord expect = initial.records[1];
    for (int n = 0; n < counter; ++n) set_mark(expect, nth(n).text, nth(n).k, nth(n).mark);
    expect.counter = counter;
    ASSERT_EQ(r.records[1], expect) << "kill " << kill;
    recorded = counter;
  }
  // Temporaries left by the kills go at the next change.
  ASSERT_TRUE(record_mark(rig.pf, "CM1.LVE", 1, "ELEVE1", "Prenom", 1, 1, 1));
  for (const auto& e : fs::directory_iterator(path.parent_path()))
    EXPECT_TRUE(e.path().filename() == "CM1.LVE" || e.path().filename() == "CM1.LVE.lck")
        << e.path();
}

// A full class whose records all differ from each other: pupil j has its own
// name, counter and marks.
PupilRecord distinct_pupil(int j) {
  PupilRecord p{"ELEVE" + std::to_string(j), "Prenom" + std::to_string(j % 7), j, ""};
  p.marks = std::string(400, ' ');
  for (int t = 1; t <= 10; ++t) set_mark(p, t, 1 + (j + t) % 11, (j * t) % 11);
  return p;
}

// The full class moved up by k records: a deletion of the first pupil and its
// addition again at the end, k times. Every record differs from the class
// moved by k - 1 or k + 1.
Roster rotated(int k) {
  Roster r;
  r.count = kMaxPupils;
  for (int i = 0; i < kMaxPupils; ++i)
    r.records[std::size_t(i)] = distinct_pupil((i + k) % kMaxPupils);
  return r;
}

// The full class in the previous layout (232-byte records, 2-byte counters,
// 20-byte blocks, the count in record 40).
std::string previous_layout_of(const Roster& r) {
  std::string out;
  for (int i = 0; i < 40; ++i) {
    std::string rec(232, ' ');
    if (i < r.count) {
      const PupilRecord& p = r.records[std::size_t(i)];
      rec.replace(0, 30, encode_record(p).substr(0, 30));
      rec[30] = char(p.counter & 0xff);
      rec[31] = char(p.counter >> 8);
      for (int b = 0; b < 10; ++b)
        rec.replace(std::size_t(32 + 20 * b), 20, p.marks.substr(std::size_t(40 * b), 20));
    }
    if (i == 39) {
      rec[0] = char(r.count);
      rec[1] = 0;
    }
    out += rec;
  }
  return out;
}

// Writers killed at any moment while each change rewrites every record (a
// deletion that shifts the records, a reset, the upgrade): the roster is always
// one whole state or the other, never a mix that a writer tearing the file
// record by record would leave.
TEST(RosterConcurrency, AKilledWriterOfChangesToEveryRecordLeavesAWholeRoster) {
  constexpr int kKills = 40;
  const std::string old_layout = previous_layout_of(rotated(0));
  struct Case {
    const char* name;
    std::string initial;
    std::function<void(Platform&)> change;  // from the state the file is in to the other
    std::function<bool(const std::string&)> whole;
  };
  const Case cases[] = {
      {"deletion that shifts every record", encode_roster(rotated(0)),
       [](Platform& pf) {
         update_roster(pf, "CM1.LVE", [](Roster& r) {
           const PupilRecord first = r.records[0];
           for (int i = 1; i < r.count; ++i)
             r.records[std::size_t(i - 1)] = r.records[std::size_t(i)];
           r.records[std::size_t(r.count - 1)] = first;
         });
       },
       [](const std::string& bytes) {
         for (int k = 0; k < kMaxPupils; ++k)
           if (bytes == encode_roster(rotated(k))) return true;
         return false;
       }},
      {"reset and a full class again", encode_roster(rotated(0)),
       [](Platform& pf) {
         if (read_roster(pf, "CM1.LVE").count == 0)
           write_roster(pf, "CM1.LVE", rotated(0));
         else
           reset_names_and_marks(pf, "CM1.LVE");
       },
       [](const std::string& bytes) {
         return bytes == encode_roster(rotated(0)) || bytes == encode_roster(Roster{});
       }},
      {"the upgrade", old_layout,
       [&](Platform& pf) {
         if (check_roster(pf, "CM1.LVE") == RosterState::current)
           files::write_file_atomic(roster_path(pf, "CM1.LVE"), old_layout);
         else
           upgrade_roster(pf, "CM1.LVE");
       },
       [&](const std::string& bytes) {
         return bytes == old_layout || bytes == encode_roster(upgrade_previous_layout(old_layout));
       }},
  };
  std::mt19937 gen(4321);
  for (const Case& c : cases) {
    test::Rig rig;
    const fs::path path = rig.dir.path / "classes/CM1.LVE";
    rig.write("classes/CM1.LVE", c.initial);
    for (int kill = 0; kill < kKills; ++kill) {
      int pipe_fds[2];
      ASSERT_EQ(::pipe(pipe_fds), 0);
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(pipe_fds[0]);
        for (;;) {
          c.change(rig.pf);
          const char done = 1;
          if (::write(pipe_fds[1], &done, 1) != 1) ::_exit(1);
        }
      }
      ::close(pipe_fds[1]);
      char ch = 0;
      const int wait_for = std::uniform_int_distribution<int>(0, 2)(gen);
      for (int i = 0; i < wait_for; ++i) ASSERT_EQ(::read(pipe_fds[0], &ch, 1), 1);
      volatile unsigned spin = std::uniform_int_distribution<unsigned>(0, 2'000'000)(gen);
      while (spin > 0) spin = spin - 1;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(pipe_fds[0]);
      ASSERT_TRUE(c.whole(files::read_file(path))) << c.name << ", kill " << kill << ": torn";
    }
  }
}

// Two accounts of one group, each on its own computer, record marks in a class
// kept in a group folder (setgid, umask 002): the first one to record creates
// the lock file and the new roster, and the second must still be able to.
TEST(RosterConcurrency, TwoAccountsOfOneGroupShareAGroupFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "switching accounts needs root";
  constexpr gid_t kClassGroup = 4242;
  constexpr uid_t kAccounts[] = {4243, 4244};
  test::Rig rig;
  const fs::path classes = rig.dir.path / "classes";
  rig.write("classes/CM1.LVE", encode_roster(class_of(2)));
  ASSERT_EQ(::chmod(rig.dir.path.c_str(), 0755), 0);
  ASSERT_EQ(::chown(classes.c_str(), 0, kClassGroup), 0);
  ASSERT_EQ(::chmod(classes.c_str(), 02775), 0);
  ASSERT_EQ(::chown((classes / "CM1.LVE").c_str(), 0, kClassGroup), 0);
  ASSERT_EQ(::chmod((classes / "CM1.LVE").c_str(), 0664), 0);
  for (int a = 0; a < 2; ++a) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const gid_t groups[] = {kClassGroup};
      if (::setgroups(1, groups) != 0 || ::setgid(kClassGroup) != 0 || ::setuid(kAccounts[a]) != 0)
        ::_exit(3);
      ::umask(002);
      const std::string surname = "ELEVE" + std::to_string(a + 1);
      int code = 0;
      try {
        if (!record_mark(rig.pf, "CM1.LVE", a + 1, surname, "Prenom", 1, 1, 7)) code = 2;
      } catch (const RunError& e) {
        std::fprintf(stderr, "account %u: %s\n", kAccounts[a], e.what());
        code = 1;
      }
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "account " << a + 1;
  }
  const Roster r = read_roster(rig.pf, "CM1.LVE");
  EXPECT_EQ(r.records[0].counter, 1);
  EXPECT_EQ(r.records[1].counter, 1);
  struct stat st {};
  ASSERT_EQ(::stat((classes / "CM1.LVE").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, kClassGroup);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

}  // namespace
}  // namespace lv

#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "common/handoff.h"
#include "common/roster.h"
#include "platform/errors.h"
#include "tests/support/classroom.h"
#include "tests/support/mounts.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::run_error_code;

namespace fs = std::filesystem;

void put(const fs::path& p, std::string_view bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

using test::in_own_mount_namespace;
constexpr int kSkip = test::kNoMounts;

TEST(Files, DosNames) {
  for (const char* good : {"CM1.LVE", "a", "ABCDEFGH.TXT", "cm1.lve", "X_1-2.A", "POINT_LV.DAT",
                           "COM0", "COM10", "CONS.TXT", "A.B", "{~}.$$$"})
    EXPECT_TRUE(files::is_dos_name(good)) << good;
  for (const char* bad : {"",        ".",    "..",      ".LVE",          "ABCDEFGHI.LVE", "A.LVEX",
                          "A.",      "A..B", "A.B.C",   "../CM1.LVE",    "A/B",           "A\\B",
                          "A:B",     "C:",   "A B",     "A\tB",          "CON",           "con.lve",
                          "PRN.TXT", "AUX",  "NUL.LVE", "COM1",          "lpt9.lve",      "A*B",
                          "A?B",     "A\"B", "A+B",     "\xe9t\xe9.LVE", "A\nB"})
    EXPECT_FALSE(files::is_dos_name(bad)) << bad;
  EXPECT_FALSE(files::is_dos_name(std::string_view("A\0B", 3)));
}

TEST(Files, FindDosMatchesWhateverTheCase) {
  test::TempDir dir;
  put(dir.path / "Cm1.Lve", "x");
  EXPECT_EQ(files::find_dos(dir.path, "CM1.LVE"), dir.path / "Cm1.Lve");
  EXPECT_EQ(files::find_dos(dir.path, "ce2.lve"), dir.path / "ce2.lve");
  EXPECT_EQ(files::find_dos(dir.path / "none", "A.LVE"), dir.path / "none" / "A.LVE");
  put(dir.path / "CM1.LVE", "y");
  EXPECT_EQ(run_error_code([&] { files::find_dos(dir.path, "cm1.lve"); }), err::kBadFileName);
}

TEST(Files, ReadFile) {
  test::TempDir dir;
  put(dir.path / "a", "hello");
  EXPECT_EQ(files::read_file(dir.path / "a"), "hello");
  EXPECT_EQ(files::read_file(dir.path / "a", 5), "hello");
  EXPECT_EQ(run_error_code([&] { files::read_file(dir.path / "a", 4); }), err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { files::read_file(dir.path / "b"); }), err::kFileNotFound);
  EXPECT_NE(run_error_code([&] { files::read_file(dir.path); }), 0);
}

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  files::write_file_atomic(p, "new");
  EXPECT_EQ(files::read_file(p), "new");
  files::write_file_atomic(p, std::string(20000, 'z'));
  EXPECT_EQ(files::read_file(p), std::string(20000, 'z'));
  EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"CM1.LVE"});
  EXPECT_EQ(run_error_code([&] { files::write_file_atomic(dir.path / "no" / "x", "a"); }),
            err::kFileNotFound);
}

TEST(Files, SweepRemovesOnlyThisFilesTemporaries) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  put(p, "kept");
  put(dir.path / ".CM1.LVE.new-123-0", "left by a crash");
  put(dir.path / ".CE2.LVE.new-123-0", "another file's");
  put(dir.path / "CM1.TXT", "kept");
  files::sweep_temporaries(p);
  EXPECT_EQ(names_in(dir.path),
            (std::vector<std::string>{".CE2.LVE.new-123-0", "CM1.LVE", "CM1.TXT"}));
}

TEST(Files, LockHeldByAnotherProcessTimesOut) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    files::Lock held(p);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(run_error_code([&] { files::Lock blocked(p, 0.2); }), err::kClassInUse);
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(run_error_code([&] { files::Lock free_again(p, 0.2); }), 0);
  EXPECT_TRUE(fs::exists(dir.path / "CM1.LVE.lck"));
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// The lock's deadline runs on the clock of the table it is given: a test
// clock that moves only when the lock pauses lets it wait out five seconds at
// once, and the holder that lets go in that time is waited for.
TEST(Files, TheLocksDeadlineRunsOnTheTablesClock) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  files::System sys = files::system_calls();
  {
    const test::LockHolder frozen(p, 0, sys);
    EXPECT_EQ(run_error_code([&] { files::Lock blocked(p, 5.0, sys); }), err::kClassInUse);
    EXPECT_GE(frozen.waited, std::chrono::seconds(5));
  }
  {
    const test::LockHolder frozen(p, 3, sys);
    EXPECT_EQ(run_error_code([&] { files::Lock after_it(p, 5.0, sys); }), 0);
    EXPECT_GE(frozen.waited, std::chrono::seconds(3));
    EXPECT_LT(frozen.waited, std::chrono::seconds(5));
  }
}

// A process that lets the lock go and takes it again at once, over and over,
// must not keep a waiter out until its deadline.
TEST(Files, AWaiterGetsItsTurnFromAProcessTakingTheLockAgainAndAgain) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    for (int n = 0;; ++n) {
      files::Lock held(p, 10.0);
      if (n == 0) {
        char c = 1;
        (void)!::write(ready[1], &c, 1);
      }
      ::usleep(3000);  // busy with the file, then straight back for more
    }
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  int timeouts = 0;
  for (int n = 0; n < 10; ++n) {
    if (run_error_code([&] { files::Lock waiter(p, 0.5); }) != 0) ++timeouts;
    ::usleep(10000);  // the other process has the lock back meanwhile
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(ready[0]);
  EXPECT_EQ(timeouts, 0);
}

// A computer that froze while it waited for the lock keeps its place in the
// queue (byte 1 of the lock file) for ever: the others go past it in time.
TEST(Files, AWaiterFrozenInTheQueueDelaysButDoesNotBlockTheOthers) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  { files::Lock made(p); }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open((dir.path / "CM1.LVE.lck").c_str(), O_RDWR);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1;
    fl.l_len = 1;
    char c = ::fcntl(fd, F_SETLK, &fl) == 0 ? 1 : 0;
    (void)!::write(ready[1], &c, 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  EXPECT_EQ(run_error_code([&] { files::Lock past_it(p, 0.4); }), 0);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  for (int fd : ready) ::close(fd);
}

TEST(Files, DriveReadyOnlyWithSomethingMounted) {
  test::TempDir dir;
  EXPECT_EQ(run_error_code([&] { files::check_drive_ready(dir.path / "none"); }),
            err::kDiskNotReady);
  fs::create_directories(dir.path / "floppy");
  EXPECT_EQ(run_error_code([&] { files::check_drive_ready(dir.path / "floppy"); }),
            err::kDiskNotReady);
  put(dir.path / "file", "x");
  EXPECT_EQ(run_error_code([&] { files::check_drive_ready(dir.path / "file"); }),
            err::kDiskNotReady);
  const fs::path floppy = dir.path / "floppy";
  const int status = in_own_mount_namespace([&] {
    if (::mount("tmpfs", floppy.c_str(), "tmpfs", 0, "size=64k") != 0) return kSkip;
    files::check_drive_ready(floppy);
    return 0;
  });
  if (status == kSkip) GTEST_SKIP() << "no mounts allowed here";
  EXPECT_EQ(status, 0);
}

// Runs `body` in a child process that may take at most two seconds: the
// error number it raised, or -1 when it blocked.
int code_within_two_seconds(const std::function<void()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(2);
    ::_exit(run_error_code(body));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the suite reads must be a plain file: a FIFO would block the program in
// open() on a blank screen, a directory or a device is no file of the suite.
TEST(Files, ReadingASpecialFileIsRefusedWithoutBlocking) {
  test::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir.path / "folder");
  fs::create_symlink(dir.path / "fifo", dir.path / "link_to_fifo");
  fs::create_symlink("/dev/zero", dir.path / "link_to_device");
  for (const char* name : {"fifo", "folder", "link_to_fifo", "link_to_device"})
    EXPECT_EQ(code_within_two_seconds([&] { files::read_file(dir.path / name); }),
              err::kInputPastEnd)
        << name;
}

// A lock file planted as a symbolic link would make the first lock create a
// file wherever it points; a lock file that is not a plain file is refused too.
TEST(Files, ALockFileThatIsALinkOrASpecialFileIsRefused) {
  test::TempDir dir;
  const fs::path outside = dir.path / "outside";
  fs::create_directories(dir.path / "classes");
  fs::create_symlink(outside, dir.path / "classes/CM1.LVE.lck");
  EXPECT_EQ(code_within_two_seconds([&] { files::Lock lock(dir.path / "classes/CM1.LVE"); }),
            err::kBadFileName);
  EXPECT_FALSE(fs::exists(outside));
  ASSERT_EQ(::mkfifo((dir.path / "classes/CE2.LVE.lck").c_str(), 0600), 0);
  EXPECT_EQ(code_within_two_seconds([&] { files::Lock lock(dir.path / "classes/CE2.LVE"); }),
            err::kInputPastEnd);
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

gid_t group_of(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// Sets the process umask for the life of the object.
struct Umask {
  explicit Umask(mode_t m) : old(::umask(m)) {}
  ~Umask() { ::umask(old); }
  mode_t old;
};

// Files are created as ordinary programs create them (0666 less the umask), so
// that under umask 002 every account of a group folder may write them; a
// rewritten file keeps the mode and group the teacher gave it.
TEST(Files, NewFilesFollowTheUmaskAndARewriteKeepsModeAndGroup) {
  const Umask shared(002);
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  files::write_file_atomic(p, "new");
  { files::Lock lock(p); }
  EXPECT_EQ(mode_of(p), 0664u);
  EXPECT_EQ(mode_of(dir.path / "CM1.LVE.lck"), 0664u);

  ASSERT_EQ(::chmod(p.c_str(), 0640), 0);
  // Root may give the file any group; another account only one of its own.
  const gid_t other_group = ::geteuid() == 0 ? 4242 : ::getegid();
  ASSERT_EQ(::chown(p.c_str(), uid_t(-1), other_group), 0);
  files::write_file_atomic(p, "newer");
  EXPECT_EQ(files::read_file(p), "newer");
  EXPECT_EQ(mode_of(p), 0640u);
  EXPECT_EQ(group_of(p), other_group);
}

// The fault plan fails the chosen call of the file layer with the chosen errno:
// the write is a RunError with that errno's number, and the old file and
// nothing else remains. Once the plan is gone the layer works again.
TEST(Files, AFaultPlanFailsTheChosenCallAndTheOldFileStays) {
  struct Case {
    files::Op op;
    int nth;
    int errnum;
    int code;
  };
  const Case cases[] = {
      {files::Op::open, 1, EROFS, err::kAccessRefused},
      {files::Op::write, 1, ENOSPC, err::kDiskFull},
      {files::Op::fsync, 1, EIO, err::kDeviceIo},
      {files::Op::close, 1, EDQUOT, err::kDiskFull},
      {files::Op::rename, 1, EROFS, err::kAccessRefused},
      {files::Op::open, 1, EACCES, err::kAccessRefused},
      {files::Op::rename, 1, EPERM, err::kAccessRefused},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path p = dir.path / "CM1.LVE";
    put(p, "old");
    {
      files::System sys = files::system_calls();
      files::FaultPlan plan(sys);
      plan.fail(c.op, c.nth, c.errnum);
      EXPECT_EQ(run_error_code([&] { files::write_file_atomic(p, "new", {}, {}, sys); }), c.code)
          << files::op_name(c.op);
      EXPECT_EQ(plan.calls(c.op), c.nth) << files::op_name(c.op);
    }
    EXPECT_EQ(files::read_file(p), "old") << files::op_name(c.op);
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"CM1.LVE"}) << files::op_name(c.op);
    files::write_file_atomic(p, "new");
    EXPECT_EQ(files::read_file(p), "new");
  }
}

TEST(Files, AFaultPlanCountsCallsAndReachesReadsAndLocks) {
  test::TempDir dir;
  const fs::path p = dir.path / "CM1.LVE";
  put(p, "old");
  files::System sys = files::system_calls();
  std::optional<files::FaultPlan> plan_held(std::in_place, sys);
  files::FaultPlan& plan = *plan_held;
  files::write_file_atomic(p, "new", {}, {}, sys);
  // The temporary and the directory are opened, both flushed and closed.
  EXPECT_EQ(plan.calls(files::Op::open), 2);
  EXPECT_EQ(plan.calls(files::Op::fsync), 2);
  EXPECT_EQ(plan.calls(files::Op::rename), 1);
  plan.fail(files::Op::read, plan.calls(files::Op::read) + 1, EIO)
      .fail(files::Op::lock, plan.calls(files::Op::lock) + 1, ENOLCK);
  EXPECT_EQ(run_error_code([&] { files::read_file(p, 1 << 20, sys); }), err::kDeviceIo);
  EXPECT_EQ(run_error_code([&] { files::Lock lock(p, 5.0, sys); }), err::kDeviceIo);
  // Once the plan ends the table reaches the system again.
  plan_held.reset();
  EXPECT_EQ(files::read_file(p, 1 << 20, sys), "new");
  EXPECT_EQ(run_error_code([&] { files::Lock lock(p, 5.0, sys); }), 0);
}

// A full disk and a read-only disk: the change is a RunError with the right
// number, and the old file and nothing else remains.
TEST(Files, FailedWritesKeepTheOldFile) {
  struct Case {
    const char* what;
    int code;
  };
  for (const Case c : {Case{"full", err::kDiskFull}, Case{"read-only", err::kAccessRefused}}) {
    test::Rig rig;
    const fs::path classes = rig.dir.path / "classes";
    fs::create_directories(classes);
    const bool full = c.code == err::kDiskFull;
    const int status = in_own_mount_namespace([&] {
      if (full && ::mount("tmpfs", classes.c_str(), "tmpfs", 0, "size=64k") != 0) return kSkip;
      Roster r;
      r.count = 1;
      r.records[0] = {"DUPONT", "Marie", 0, std::string(400, ' ')};
      const std::string before = encode_roster(r);
      put(classes / "CM1.LVE", before);
      put(rig.dir.path / kHandOffName, "1,3,2,1,0,1,1,\"CM1.LVE\"\r\n");
      if (full) {
        // Fill the disk; the lock file is made first, as it would be on a full disk.
        { files::Lock lock(classes / "CM1.LVE"); }
        std::ofstream filler(classes / "filler", std::ios::binary);
        const std::string block(1024, 'f');
        for (int i = 0; i < 200 && filler; ++i) filler << block << std::flush;
      } else if (::mount(classes.c_str(), classes.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                 ::mount(nullptr, classes.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) != 0 ||
                 ::mount(rig.dir.path.c_str(), rig.dir.path.c_str(), nullptr, MS_BIND, nullptr) !=
                     0 ||
                 ::mount(nullptr, rig.dir.path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                         nullptr) != 0) {
        return kSkip;
      }
      const auto listing = names_in(classes);
      int failures = 0;
      auto expect_code = [&](const char* op, auto&& f) {
        const int got = run_error_code(f);
        if (got != c.code) {
          std::fprintf(stderr, "%s disk, %s: RunError %d, expected %d\n", c.what, op, got, c.code);
          ++failures;
        }
      };
      expect_code("record_mark",
                  [&] { record_mark(rig.pf, "CM1.LVE", 1, "DUPONT", "Marie", 1, 1, 5); });
      expect_code("add_pupil", [&] { add_pupil(rig.pf, "CM1.LVE", "MARTIN", "Paul"); });
      expect_code("reset", [&] { reset_names_and_marks(rig.pf, "CM1.LVE"); });
      if (!full) expect_code("write_handoff", [&] { write_handoff(rig.pf, read_handoff(rig.pf)); });
      if (files::read_file(classes / "CM1.LVE") != before) {
        std::fprintf(stderr, "%s disk: roster changed\n", c.what);
        ++failures;
      }
      if (names_in(classes) != listing) {
        std::fprintf(stderr, "%s disk: files left behind\n", c.what);
        ++failures;
      }
      return failures == 0 ? 0 : 1;
    });
    if (status == kSkip) GTEST_SKIP() << "no mounts allowed here";
    EXPECT_EQ(status, 0) << c.what;
  }
}

// An access refused in the data directory (a lock file made 0644 by another
// account, a class folder this account may not write) is not a write-protected
// floppy: it has its own number, and names the file the user must see to, never
// the hidden temporary.
TEST(Files, AnAccessRefusedNamesTheFileAndIsNotAFloppyError) {
  struct Case {
    const char* what;
    files::Op op;
    int errnum;
    const char* file;
  };
  const Case cases[] = {
      {"lock file", files::Op::open, EACCES, "CM1.LVE.lck"},
      {"temporary in the folder", files::Op::open, EACCES, "CM1.LVE"},
      {"read-only folder", files::Op::open, EROFS, "CM1.LVE"},
      {"rename", files::Op::rename, EPERM, "CM1.LVE"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const fs::path p = dir.path / "CM1.LVE";
    put(p, "old");
    files::System sys = files::system_calls();
    files::FaultPlan plan(sys);
    plan.fail(c.op, 1, c.errnum);
    try {
      if (std::string(c.file).ends_with(".lck")) {
        files::Lock lock(p, 5.0, sys);
      } else {
        files::write_file_atomic(p, "new", {}, {}, sys);
      }
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, err::kAccessRefused) << c.what;
      EXPECT_EQ(e.path, (dir.path / c.file).string()) << c.what;
    }
  }
}

}  // namespace
}  // namespace lv

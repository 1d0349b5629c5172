#include "platform/drive.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/drive_faults.h"
#include "tests/support/mounts.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;
using test::run_error_code;

// The stream is a temporary that closes at the end of the statement, so the bytes can be read back
// on the next line.
void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Directory order is unspecified, hence the sort. Entries of every kind are listed, so a temporary
// file left by a write would show.
std::vector<std::string> sorted_names(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Drive, NotReadyUnlessSomethingIsMountedThere) {
  test::TempDir dir;
  fs::create_directories(dir.path / "floppy");
  put(dir.path / "file", "x");
  for (const char* name : {"none", "floppy", "file"})
    EXPECT_EQ(run_error_code([&] { drive::Drive d(dir.path / name); }), err::kDiskNotReady) << name;
  test::MountedDrive mounted;
  EXPECT_EQ(run_error_code([&] { drive::Drive d(dir.path / "floppy", mounted.sys); }), 0);
  EXPECT_EQ(run_error_code([&] { drive::Drive d(dir.path / "none", mounted.sys); }),
            err::kDiskNotReady);
}

TEST(Drive, ListsRegularFilesAndFindsThemWhateverTheirCase) {
  test::TempDir dir;
  test::MountedDrive mounted;
  put(dir.path / "cm1.lve", "roster");
  put(dir.path / "Ce2.Txt", "texts");
  fs::create_directories(dir.path / "SUB.LVE");
  fs::create_symlink(dir.path / "cm1.lve", dir.path / "LINK.LVE");
  drive::Drive d(dir.path, mounted.sys);
  std::vector<std::string> names = d.file_names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Ce2.Txt", "cm1.lve"}));
  EXPECT_EQ(d.find("CM1.LVE"), "cm1.lve");
  EXPECT_EQ(d.find("CE2.TXT"), "Ce2.Txt");
  EXPECT_EQ(d.find("CM2.LVE"), std::nullopt);
  EXPECT_EQ(d.read("cm1.lve", 100), "roster");
  EXPECT_EQ(run_error_code([&] { d.read("cm1.lve", 3); }), err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { d.read("none", 100); }), err::kFileNotFound);
  // A link on the stick is not followed.
  EXPECT_NE(run_error_code([&] { d.read("LINK.LVE", 100); }), 0);
  // Nor is a FIFO or a directory read as a file: a damaged stick, not a hang.
  ASSERT_EQ(::mkfifo((dir.path / "PIPE.LVE").c_str(), 0600), 0);
  EXPECT_EQ(run_error_code([&] { d.read("PIPE.LVE", 100); }), err::kInputPastEnd);
  EXPECT_EQ(run_error_code([&] { d.read("SUB.LVE", 100); }), err::kInputPastEnd);
  put(dir.path / "CM1.LVE", "twin");
  EXPECT_EQ(run_error_code([&] { d.find("cm1.LVE"); }), err::kBadFileName);
}

TEST(Drive, WritesAtomicallyWithTheModeTheUmaskLeaves) {
  test::TempDir dir;
  test::MountedDrive mounted;
  const mode_t old_mask = ::umask(022);
  {
    drive::Drive d(dir.path, mounted.sys);
    d.write_atomic("LIVRALO.EXP", "new");
    d.write_atomic("LIVRALO.EXP", "newer");
  }
  ::umask(old_mask);
  EXPECT_EQ(files::read_file(dir.path / "LIVRALO.EXP"), "newer");
  EXPECT_EQ(fs::status(dir.path / "LIVRALO.EXP").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(sorted_names(dir.path), (std::vector<std::string>{"LIVRALO.EXP"}));
}

// A stick swapped for another after the drive was opened: the write goes to the
// directory that was opened, never to whatever now stands at its path.
TEST(Drive, AWriteStaysInTheDirectoryThatWasOpened) {
  test::TempDir dir;
  test::MountedDrive mounted;
  fs::create_directories(dir.path / "floppy");
  drive::Drive d(dir.path / "floppy", mounted.sys);
  fs::rename(dir.path / "floppy", dir.path / "first");
  fs::create_directories(dir.path / "floppy");
  d.write_atomic("CM1.LVE", "x");
  EXPECT_TRUE(fs::exists(dir.path / "first" / "CM1.LVE"));
  EXPECT_TRUE(fs::is_empty(dir.path / "floppy"));
}

TEST(Drive, AFailedWriteKeepsTheOldFileAndLeavesNothingBehind) {
  const struct {
    const char* what;
    files::System calls;
    int code;
  } cases[] = {
      {"full", test::full_drive_calls(10), err::kDiskFull},
      {"read-only", test::read_only_drive_calls(), err::kPermissionDenied},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    put(dir.path / "CM1.LVE", "old");
    drive::Drive d(dir.path, c.calls);
    EXPECT_EQ(run_error_code([&] { d.write_atomic("CM1.LVE", std::string(100, 'n')); }), c.code)
        << c.what;
    EXPECT_EQ(files::read_file(dir.path / "CM1.LVE"), "old") << c.what;
    EXPECT_EQ(sorted_names(dir.path), (std::vector<std::string>{"CM1.LVE"})) << c.what;
    EXPECT_EQ(d.read("CM1.LVE", 100), "old") << c.what;
  }
}

// The stick's lock lives in the runtime directory, named after the stick's
// directory: held until it goes, the same under another path, never a link,
// and nothing of it on the stick.
TEST(Drive, TheStickLockIsHeldUntilItGoesAndLivesOffTheStick) {
  test::TempDir dir;
  test::TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  fs::create_directories(dir.path / "stick");
  fs::create_directory_symlink(dir.path / "stick", dir.path / "alias");
  test::MountedDrive mounted;
  drive::Drive d(dir.path / "stick", mounted.sys);
  const drive::Drive alias(dir.path / "alias", mounted.sys);
  const fs::path lock_file = drive::Drive::Lock::file_for(d);
  EXPECT_EQ(lock_file.parent_path(), runtime.path / "livralo");
  EXPECT_EQ(drive::Drive::Lock::file_for(alias), lock_file);
  {
    drive::Drive::Lock held(d);
    // Another process cannot take it meanwhile, by either path.
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int code = run_error_code([&] { drive::Drive::Lock other(alias, 0.05); });
      ::_exit(code == err::kPermissionDenied ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(run_error_code([&] { drive::Drive::Lock again(d, 0.05); }), 0);
  EXPECT_TRUE(fs::exists(lock_file));  // kept: another may be waiting on it
  EXPECT_TRUE(sorted_names(dir.path / "stick").empty());
  fs::remove(lock_file);
  fs::create_symlink(dir.path / "elsewhere", lock_file);
  EXPECT_NE(run_error_code([&] { drive::Drive::Lock linked(d, 0.05); }), 0);
  EXPECT_FALSE(fs::exists(dir.path / "elsewhere"));
  // A lock directory that others may write to is refused.
  fs::remove(lock_file);
  fs::permissions(runtime.path / "livralo", fs::perms::others_write, fs::perm_options::add);
  EXPECT_EQ(run_error_code([&] { drive::Drive::Lock open_to_all(d, 0.05); }), err::kPathAccess);
  ::unsetenv("XDG_RUNTIME_DIR");
}

// The stick's lock goes through the drive's table like every other call: a
// fault planned there reaches it, and its deadline runs on the table's clock.
TEST(Drive, TheStickLockGoesThroughTheDrivesTable) {
  test::TempDir dir;
  test::TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  test::MountedDrive mounted;
  {
    files::FaultPlan plan(mounted.sys);
    plan.fail(files::Op::lock, 1, ENOLCK);
    const drive::Drive d(dir.path, mounted.sys);
    EXPECT_EQ(run_error_code([&] { drive::Drive::Lock lock(d); }), err::kDeviceIo);
    EXPECT_EQ(plan.calls(files::Op::lock), 1);
  }
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const drive::Drive d(dir.path, mounted.sys);
    const drive::Drive::Lock held(d);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // A clock that moves only when the lock pauses between its tries.
  std::chrono::milliseconds waited{0};
  files::System sys = mounted.sys;
  const auto start = std::chrono::steady_clock::now();
  sys.now = [&] { return start + waited; };
  sys.pause = [&](std::chrono::milliseconds ms) { waited += ms; };
  const drive::Drive d(dir.path, sys);
  EXPECT_EQ(run_error_code([&] { drive::Drive::Lock lock(d, 5.0); }), err::kPermissionDenied);
  EXPECT_GE(waited, std::chrono::seconds(5));
  ASSERT_EQ(::write(done[1], &c, 1), 1);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(run_error_code([&] { drive::Drive::Lock lock(d, 5.0); }), 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  ::unsetenv("XDG_RUNTIME_DIR");
}

// Under the lock, the temporaries that killed writes of the suite left on the
// stick go; anything else stays.
TEST(Drive, TheStickLockSweepsTheSuitesLeftovers) {
  test::TempDir dir;
  test::TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  test::MountedDrive mounted;
  const std::vector<std::string> kept = {".notes.new-1-2",  ".CM1.TXT.new-x-1", ".CM1.TXT.new-12",
                                         "CM1.TXT.new-1-1", ".CM1.DOC.new-1-1", "CM1.LVE",
                                         "livralo.exp"};
  for (const std::string& name : kept) put(dir.path / name, "x");
  for (const char* name : {".CM1.TXT.new-4242-0", ".cm1.lve.new-17-99", ".livralo.exp.new-9-0"})
    put(dir.path / name, "left by a killed write");
  drive::Drive d(dir.path, mounted.sys);
  { drive::Drive::Lock held(d); }
  std::vector<std::string> want = kept;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted_names(dir.path), want);
  ::unsetenv("XDG_RUNTIME_DIR");
}

// Several files written together: none replaced when one cannot be written;
// cut short between the renames, the next holder of the stick's lock finishes
// them from the note left.
TEST(Drive, FilesWrittenTogetherChangeTogether) {
  test::TempDir dir;
  test::TempDir runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  put(dir.path / "CM1.LVE", "old roster");
  put(dir.path / "CM1.TXT", "old texts");
  {
    const files::System full = test::full_drive_calls(12);
    drive::Drive d(dir.path, full);
    EXPECT_EQ(run_error_code([&] {
                d.write_atomic_together({{"CM1.LVE", "new roster"}, {"CM1.TXT", "new texts"}});
              }),
              err::kDiskFull);
    EXPECT_EQ(sorted_names(dir.path), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"}));
    EXPECT_EQ(files::read_file(dir.path / "CM1.LVE"), "old roster");
  }
  files::System calls = test::mounted_calls();
  int renames = 0;
  const auto real = calls.renameat;
  calls.renameat = [&](int from_dir, const char* from, int to_dir, const char* to) {
    if (++renames == 2) {  // as if killed between the two renames
      errno = EIO;
      return -1;
    }
    return real(from_dir, from, to_dir, to);
  };
  {
    drive::Drive d(dir.path, calls);
    EXPECT_EQ(run_error_code([&] {
                d.write_atomic_together({{"CM1.LVE", "new roster"}, {"CM1.TXT", "new texts"}});
              }),
              err::kDeviceIo);
    EXPECT_EQ(files::read_file(dir.path / "CM1.LVE"), "new roster");
    EXPECT_EQ(files::read_file(dir.path / "CM1.TXT"), "old texts");
    drive::Drive::Lock next(d);
  }
  EXPECT_EQ(files::read_file(dir.path / "CM1.TXT"), "new texts");
  EXPECT_EQ(sorted_names(dir.path), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"}));
  // A note cut short renames nothing: its temporaries are swept as any others.
  put(dir.path / ".CM1.TXT.new-7-0", "whole, but not noted as such");
  put(dir.path / ".livralo.pending", "LIVRALO-PENDING\n.CM1.TXT.new-7-0\n");
  {
    test::MountedDrive mounted;
    drive::Drive d(dir.path, mounted.sys);
    drive::Drive::Lock next(d);
  }
  EXPECT_EQ(files::read_file(dir.path / "CM1.TXT"), "new texts");
  EXPECT_EQ(sorted_names(dir.path), (std::vector<std::string>{"CM1.LVE", "CM1.TXT"}));
  ::unsetenv("XDG_RUNTIME_DIR");
}

// The same on a real small file system, where the machine allows mounts.
TEST(Drive, ARealFullStickKeepsTheOldFile) {
  test::TempDir dir;
  const fs::path stick = dir.path / "stick";
  fs::create_directories(stick);
  // Here the drive is checked against a real mount, without MountedDrive. The 200000 bytes cannot
  // fit in the 64k file system, and a single remaining name shows that no partial file stayed.
  const int status = test::in_own_mount_namespace([&] {
    if (::mount("tmpfs", stick.c_str(), "tmpfs", 0, "size=64k") != 0) return test::kNoMounts;
    drive::Drive d(stick);
    d.write_atomic("CM1.LVE", "old");
    const int code = run_error_code([&] { d.write_atomic("CM1.LVE", std::string(200000, 'n')); });
    const bool kept = d.read("CM1.LVE", 100) == "old" && d.file_names().size() == 1;
    return code == err::kDiskFull && kept ? 0 : 1;
  });
  if (status == test::kNoMounts) GTEST_SKIP() << "no mounts allowed here";
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace lv

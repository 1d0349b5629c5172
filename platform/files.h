// Files of the data directory and of drive A:, with DOS names and BASIC error
// numbers. Every failure is a RunError with the number the error screens use.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

namespace lv::files {

namespace fs = std::filesystem;

// The error number of a failure in the data directory: an access refused
// (EACCES, EPERM, EROFS) is err::kAccessRefused, the rest as
// basic_error_from_errno. Every RunError of this layer carries the file concerned.
int data_error_from_errno(int errnum);

// How one side names its failures: the number of an errno, and whether the
// RunError carries the file concerned. The data directory's is the default;
// drive A: keeps the numbers of a floppy (a write-protected disk is 70).
struct Failures {
  int (*number)(int errnum);
  bool names_file;
};
inline constexpr Failures kDataFailures{data_error_from_errno, true};
inline constexpr Failures kDriveFailures{basic_error_from_errno, false};

// The system calls of the file layer, and the clock its waits run on: every
// open, read, write, flush, close, rename, removal and lock of the class folder
// and of drive A: goes through one of these, relative to a directory handle
// (AT_FDCWD for a path). The Platform holds the table its programs use; tests
// put faults (FaultPlan), a drive taken as mounted or a clock of their own in
// its place. Routines given no table use the real system.
struct System {
  std::function<int(int dirfd, const char* name, int flags, mode_t mode)> openat;
  std::function<int(int dirfd, const char* name, struct stat* st, int flags)> fstatat;
  std::function<ssize_t(int fd, void* buf, std::size_t n)> read;
  std::function<ssize_t(int fd, const void* buf, std::size_t n)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(int from_dir, const char* from, int to_dir, const char* to)> renameat;
  std::function<int(int dirfd, const char* name, int flags)> unlinkat;
  std::function<int(int fd, struct flock* fl)> setlk;  // fcntl(fd, F_SETLK, fl)
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> pause;
};
// A fresh table of the real calls and clock.
System system_calls();
// The real system, for routines given no table.
const System& real_system();

// Puts `replacement` in `slot` for the object's lifetime (tests), then gives
// the slot its old table back.
class ScopedSystem {
 public:
  ScopedSystem(System& slot, System replacement);
  ~ScopedSystem();
  ScopedSystem(const ScopedSystem&) = delete;
  ScopedSystem& operator=(const ScopedSystem&) = delete;

 private:
  System& slot_;
  System previous_;
};

// A plain DOS file name: 1 to 8 name characters, an optional dot and 1 to 3
// more, no path separator, drive, control character, "." or "..", no reserved
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9).
bool is_dos_name(std::string_view name);

// The name with a-z raised to A-Z and every other byte kept, as DOS compares names.
std::string ascii_upper(std::string_view s);

// The file `name` of `dir` whatever its case (DOS names are case-insensitive):
// the spelling found on disk, or dir/name as given when no file matches. Two
// files that match only by case are an error (RunError 64).
fs::path find_dos(const fs::path& dir, std::string_view name);

// Reads a whole file of at most `limit` bytes (larger: RunError 62 after the limit
// is not read; missing: 53; other failures by errno). The file is opened
// without blocking and must be a plain file: a FIFO, a directory or a device is
// RunError 62.
std::string read_file(const fs::path& path, std::size_t limit = 1 << 20,
                      const System& sys = real_system());

// Replaces a file atomically and durably: the new bytes go to a temporary file
// created beside it (O_CREAT|O_EXCL), fsync, close, rename over the old one,
// fsync of the directory. On any failure the old file is left as it was and the
// temporary file removed; the failure is a RunError.
// A new file is created as ordinary programs create theirs, 0666 less the
// umask, so that a group folder under umask 002 is writable by every account of
// the group; a file replaced keeps its mode and group. An explicit `mode` or
// `group` is applied exactly, whatever the umask and the old file.
void write_file_atomic(const fs::path& path, std::string_view bytes,
                       std::optional<mode_t> mode = std::nullopt,
                       std::optional<gid_t> group = std::nullopt,
                       const System& sys = real_system());

// write_file_atomic in two steps, for a writer that holds a lock: replace_file
// does all but the flush of the directory, which sync_directory does once the
// lock is let go, so that the next computer does not wait for it. The file is
// whole and in place when replace_file returns, and survives a power cut once
// sync_directory has returned.
void replace_file(const fs::path& path, std::string_view bytes,
                  std::optional<mode_t> mode = std::nullopt,
                  std::optional<gid_t> group = std::nullopt, const System& sys = real_system());
void sync_directory(const fs::path& dir, const System& sys = real_system());
// replace_file without any flush, for a file that need not outlive the process
// that writes it (a run's own hand-off, in a directory the run removes): its
// readers still see the old file or the new one whole, never a torn one.
void replace_file_unflushed(const fs::path& path, std::string_view bytes,
                            const System& sys = real_system());
// The same once a file has taken its new name: the change is made whatever
// the flush does, so a failure is no error; false when the flush failed.
bool try_sync_directory(const fs::path& dir, const System& sys = real_system());

// The same routines relative to a directory handle `dirfd` (AT_FDCWD: names
// are paths), for the class folder and drive A: alike; `where` names the file
// in messages.
//
// read_file with `extra_flags` (O_NOFOLLOW on a drive) added to the open.
std::string read_file_at(const System& sys, int dirfd, const fs::path& name, std::size_t limit,
                         const fs::path& where, int extra_flags, const Failures& failures);
// How a new file is made: an explicit mode and group applied exactly, and
// whether a file replaced gives its own mode and group to the new one.
struct NewFile {
  std::optional<mode_t> mode;
  std::optional<gid_t> group;
  bool keep_old_mode = true;
  bool flush = true;  // fsync before the rename
};
// Writes `bytes` whole to a new temporary file beside `target`
// (".NAME.new-PID-N", O_CREAT|O_EXCL, never through a link), flushed and
// closed; its name relative to `dirfd`. On a failure it is removed.
std::string write_temporary_at(const System& sys, int dirfd, const fs::path& target,
                               std::string_view bytes, const NewFile& how, const fs::path& where,
                               const Failures& failures);
// Renames `from` over `to`; with `retry_when_busy`, a few more tries after
// EACCES or EBUSY (a network share). False with errno set on failure.
bool rename_at(const System& sys, int dirfd, const std::string& from, const std::string& to,
               bool retry_when_busy);
// Flushes the directory `dir` (relative to `dirfd`); EINVAL (no flush there) is no failure.
void sync_directory_at(const System& sys, int dirfd, const fs::path& dir, const fs::path& where,
                       const Failures& failures);

// Removes temporary files left by an interrupted write_file_atomic of `path`.
void sweep_temporaries(const fs::path& path, const System& sys = real_system());
// The same for several files of one directory, in one listing of it. Names
// compare in capitals, as DOS names do.
void sweep_temporaries(const std::vector<fs::path>& paths, const System& sys = real_system());

// An fcntl write lock on a lock file, which is never replaced: the class's
// (path + ".lck", beside it) or the stick's (see drive.h). Taken with retries
// until the deadline, on the clock of `sys`; failing that, RunError
// err::kClassInUse for a class.
// The lock file is never opened through a symbolic link (RunError 64 for a
// class) and must be a plain file (RunError 62 for a class).
// Waiters take turns: one that keeps trying is not kept out by a process that
// lets the lock go and takes it straight back; a waiter that froze in the
// queue delays the others by at most half their time. The descriptor is the lock's
// own: nothing else may open the lock file while it is held, as closing any
// descriptor of it would drop the lock.
class Lock {
 public:
  // What a refusal is, for a kind of lock file.
  struct Refusals {
    int linked;          // the lock file is a symbolic link
    int not_plain;       // the lock file is no plain file
    int timed_out;       // another process held it past the deadline
    std::string in_use;  // the message of a timeout, before the path
    Failures failures;   // of the other calls
  };
  Lock(const fs::path& path, double timeout_s = 5.0, const System& sys = real_system());
  // The lock file `lock_file` itself, created with `mode` when missing.
  Lock(const System& sys, const fs::path& lock_file, mode_t mode, double timeout_s,
       const Refusals& refusals, const fs::path& locked);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  const System* sys_;
  int fd_ = -1;
};

// Drive A: must be a directory with something mounted on it (its device differs
// from its parent's); otherwise RunError 71 "disk not ready".
void check_drive_ready(const fs::path& drive, const System& sys = real_system());
// The same check for a directory already open as `dirfd`.
void check_mounted(const System& sys, int dirfd, const fs::path& where);

// Fault injection for tests: a full disk, a read-only disk or a share that
// fails at close, at any chosen call, without mount rights.
//
// While a FaultPlan lives, every system call made through the table it was
// given is counted by operation, and the nth call of a planned operation
// (counted from 1 since the plan was made) fails with the planned errno
// instead of reaching the calls the table held before. A failed `close` still
// releases the descriptor, as close(2) does on Linux. A test can run a writer
// once under an empty plan to learn how many calls it makes, then fail each of
// them in turn. The table gets its old calls back when the plan ends.
enum class Op { open, read, write, fsync, close, rename, lock };
inline constexpr std::size_t kOpCount = 7;
std::string_view op_name(Op op);  // "open", "write" ... for test messages

class FaultPlan {
 public:
  explicit FaultPlan(System& slot);
  ~FaultPlan();
  FaultPlan(const FaultPlan&) = delete;
  FaultPlan& operator=(const FaultPlan&) = delete;

  // The nth call of `op` from the plan's start fails with `errnum`.
  FaultPlan& fail(Op op, int nth, int errnum);
  // Calls of `op` made since the plan's start, the failed ones included.
  int calls(Op op) const;

  // Counts a call of `op`; the errno it must fail with, or 0 to let it through.
  int strike(Op op);

 private:
  struct Fault {
    Op op;
    int nth;
    int errnum;
  };
  std::vector<Fault> faults_;
  std::array<int, kOpCount> calls_{};
  System& slot_;
  System previous_;
};

// Writes all of `bytes` through `write` (write(2)'s shape), going on after EINTR
// and short writes; false with errno set on failure (ENOSPC when nothing more goes).
using WriteCall = std::function<ssize_t(int fd, const void* buf, std::size_t n)>;
bool write_all(int fd, std::string_view bytes, const WriteCall& write);

// Appends `lines` (each ending in "\n") at the end of a text file, durably: the
// file is opened for appending (created 0666 less the umask when missing, never
// through a symbolic link), written, fsynced and closed. An empty file gets
// `header` first; a file whose last byte is not a line end (a write cut short)
// gets one first, so that the cut line stays a line of its own. A failed write
// cuts the file back to its old length. The caller serialises writers (a lock)
// and flushes the directory of a new file. Failures are RunErrors.
void append_lines(const fs::path& path, std::string_view lines, std::string_view header = {},
                  const System& sys = real_system());

}  // namespace lv::files

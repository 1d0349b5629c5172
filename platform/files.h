// Files of the data directory and of drive A:, with DOS names and BASIC error
// numbers. Every failure is a RunError with the number the error screens use.
#pragma once
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::files {

namespace fs = std::filesystem;

// The error number of a failure in the data directory: an access refused
// (EACCES, EPERM, EROFS) is err::kAccessRefused, the rest as
// basic_error_from_errno. Every RunError of this layer carries the file concerned.
int data_error_from_errno(int errnum);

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
std::string read_file(const fs::path& path, std::size_t limit = 1 << 20);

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
                       std::optional<gid_t> group = std::nullopt);

// write_file_atomic in two steps, for a writer that holds a lock: replace_file
// does all but the flush of the directory, which sync_directory does once the
// lock is let go, so that the next computer does not wait for it. The file is
// whole and in place when replace_file returns, and survives a power cut once
// sync_directory has returned.
void replace_file(const fs::path& path, std::string_view bytes,
                  std::optional<mode_t> mode = std::nullopt,
                  std::optional<gid_t> group = std::nullopt);
void sync_directory(const fs::path& dir);
// replace_file without any flush, for a file that need not outlive the process
// that writes it (a run's own hand-off, in a directory the run removes): its
// readers still see the old file or the new one whole, never a torn one.
void replace_file_unflushed(const fs::path& path, std::string_view bytes);
// The same once a file has taken its new name: the change is made whatever
// the flush does, so a failure is no error; false when the flush failed.
bool try_sync_directory(const fs::path& dir);

// Removes temporary files left by an interrupted write_file_atomic of `path`.
void sweep_temporaries(const fs::path& path);
// The same for several files of one directory, in one listing of it. Names
// compare in capitals, as DOS names do.
void sweep_temporaries(const std::vector<fs::path>& paths);

// An fcntl write lock on a separate lock file (path + ".lck"), which is never
// replaced. Taken with retries until the deadline; failing that, RunError
// err::kClassInUse.
// The lock file is never opened through a symbolic link (RunError 64) and must
// be a plain file (RunError 62).
// Waiters take turns: one that keeps trying is not kept out by a process that
// lets the lock go and takes it straight back; a waiter that froze in the
// queue delays the others by at most half their time. The descriptor is the lock's
// own: nothing else may open the lock file while it is held, as closing any
// descriptor of it would drop the lock.
class Lock {
 public:
  Lock(const fs::path& path, double timeout_s = 5.0);
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_ = -1;
};

// Drive A: must be a directory with something mounted on it (its device differs
// from its parent's); otherwise RunError 71 "disk not ready".
void check_drive_ready(const fs::path& drive);

// Fault injection for tests: a full disk, a read-only disk or a share that
// fails at close, at any chosen call, without mount rights.
//
// While a FaultPlan lives, every system call this layer makes is counted by
// operation, and the nth call of a planned operation (counted from 1 since the
// plan was made) fails with the planned errno instead of reaching the system.
// A failed `close` still releases the descriptor, as close(2) does on Linux.
// A test can run a writer once under an empty plan to learn how many calls it
// makes, then fail each of them in turn.
//
// The plan is seen by the whole process while it lives, and only one may live
// at a time: the calls it reaches lie under routines that take no context (the
// roster, hand-off and settings writers), and passing a handle through all of
// them for the sake of tests would change every signature. Only tests make
// one; without one the layer calls the system directly.
enum class Op { open, read, write, fsync, close, rename, lock };
inline constexpr std::size_t kOpCount = 7;
std::string_view op_name(Op op);  // "open", "write" ... for test messages

class FaultPlan {
 public:
  FaultPlan();  // a second plan while one lives is std::logic_error
  ~FaultPlan();
  FaultPlan(const FaultPlan&) = delete;
  FaultPlan& operator=(const FaultPlan&) = delete;

  // The nth call of `op` from the plan's start fails with `errnum`.
  FaultPlan& fail(Op op, int nth, int errnum);
  // Calls of `op` made since the plan's start, the failed ones included.
  int calls(Op op) const;

  // Used by the file layer: counts a call of `op`; the errno it must fail
  // with, or 0 to let it through.
  int strike(Op op);

 private:
  struct Fault {
    Op op;
    int nth;
    int errnum;
  };
  std::vector<Fault> faults_;
  std::array<int, kOpCount> calls_{};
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
void append_lines(const fs::path& path, std::string_view lines, std::string_view header = {});

}  // namespace lv::files

// Files of the data directory and of drive A:, with DOS names and BASIC error
// numbers. Every failure is a RunError with the number the error screens use.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace lv::files {

namespace fs = std::filesystem;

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
// is not read; missing: 53; other failures by errno).
std::string read_file(const fs::path& path, std::size_t limit = 1 << 20);

// Replaces a file atomically and durably: the new bytes go to a temporary file
// created beside it (O_CREAT|O_EXCL), fsync, close, rename over the old one,
// fsync of the directory. On any failure the old file is left as it was and the
// temporary file removed; the failure is a RunError.
void write_file_atomic(const fs::path& path, std::string_view bytes, mode_t mode = 0644);

// Removes temporary files left by an interrupted write_file_atomic of `path`.
void sweep_temporaries(const fs::path& path);

// An fcntl write lock on a separate lock file (path + ".lck"), which is never
// replaced. Taken with retries until the deadline; failing that, RunError 70.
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

}  // namespace lv::files

// Drive A: (the directory of a USB stick or a floppy image mount point), held
// for one operation. The directory is opened once, checked to have something
// mounted on it, and every listing, read, write and lock works relative to
// that handle: a stick swapped in meanwhile cannot redirect a write, and
// nothing is ever written to the local disk in its place.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lv::drive {

namespace fs = std::filesystem;

// The system calls the drive layer makes. Tests replace them (ScopedCalls) to
// make a drive full, read-only or gone at a chosen call.
struct Calls {
  std::function<int(int dirfd, const char* name, int flags, mode_t mode)> openat;
  std::function<int(int dirfd, const char* name, struct stat* st, int flags)> fstatat;
  std::function<ssize_t(int fd, void* buf, std::size_t n)> read;
  std::function<ssize_t(int fd, const void* buf, std::size_t n)> write;
  std::function<int(int fd)> fsync;
  std::function<int(int fd)> close;
  std::function<int(int from_dir, const char* from, int to_dir, const char* to)> renameat;
  std::function<int(int dirfd, const char* name, int flags)> unlinkat;
};
// The real calls.
Calls system_calls();
// The calls in force.
const Calls& calls();

// Puts `c` in force for its lifetime (tests only; one at a time).
class ScopedCalls {
 public:
  explicit ScopedCalls(Calls c);
  ~ScopedCalls();
  ScopedCalls(const ScopedCalls&) = delete;
  ScopedCalls& operator=(const ScopedCalls&) = delete;

 private:
  const Calls* previous_;
  Calls mine_;
};

class Drive {
 public:
  // Opens the drive's directory. Missing, not a directory, or nothing mounted
  // on it (same device as its parent): RunError 71 "disk not ready".
  explicit Drive(const fs::path& dir);
  ~Drive();
  Drive(const Drive&) = delete;
  Drive& operator=(const Drive&) = delete;

  const fs::path& path() const { return path_; }

  // Names of the regular files of the drive's directory, as spelt there.
  std::vector<std::string> file_names() const;
  // The spelling on the drive of the file `name` whatever its case, or nothing.
  // Two files that match only by case: RunError 64.
  std::optional<std::string> find(std::string_view name) const;
  // Reads the file `name` (exact spelling) of at most `limit` bytes: missing 53,
  // larger 62, other failures by errno.
  std::string read(std::string_view name, std::size_t limit) const;
  // Replaces the file `name` atomically and durably: a temporary file beside it
  // (O_EXCL, mode 0666 less the umask), fsync, close, rename over, fsync of the
  // directory. On any failure the old file stays as it was and the temporary
  // file is removed; the failure is a RunError.
  void write_atomic(std::string_view name, std::string_view bytes) const;
  // The same for several files: each written whole to its temporary file and
  // flushed before any takes its name, then renamed in order. A failure before
  // the first rename leaves every old file as it was. Between the flushes and
  // the last rename a hidden note (".livralo.pending") names the temporaries,
  // so that when the program is killed between two renames the next holder of
  // the stick's lock finishes them.
  struct NamedBytes {
    std::string name;
    std::string_view bytes;
  };
  void write_atomic_together(const std::vector<NamedBytes>& files) const;

  // The stick's lock, shared by every program of the suite that writes to the
  // drive: an fcntl write lock on a file of the user's runtime directory
  // ($XDG_RUNTIME_DIR/livralo, or a private /tmp/livralo-UID), named after the
  // drive directory's device and inode, so that nothing of it is on the stick
  // and the same stick under another path shares it. The lock file is never
  // removed: another program may be waiting on it. Taken with retries until the
  // deadline; failing that, RunError 70. Once it is held, the renames that a
  // write of several files left undone are finished, and the temporary files
  // that interrupted writes of the suite left on the drive (".NAME.new-PID-N"
  // of a roster, a text file or the export file) are removed.
  class Lock {
   public:
    explicit Lock(const Drive& d, double timeout_s = 5.0);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    // The lock file's path for the drive (for tests and messages).
    static fs::path file_for(const Drive& d);

   private:
    int fd_ = -1;
  };

 private:
  fs::path path_;
  int fd_ = -1;
};

}  // namespace lv::drive

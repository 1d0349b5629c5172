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

#include "platform/files.h"

namespace lv::drive {

namespace fs = std::filesystem;

class Drive {
 public:
  // Opens the drive's directory. Missing, not a directory, or nothing mounted
  // on it (same device as its parent): RunError 71 "disk not ready". Every
  // call on the drive goes through `sys`, which must outlive the object.
  explicit Drive(const fs::path& dir, const files::System& sys = files::real_system());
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
  // It is the class folder's lock (files::Lock) on another file, through the
  // drive's calls and clock.
  class Lock {
   public:
    explicit Lock(const Drive& d, double timeout_s = 5.0);

    // The lock file's path for the drive (for tests and messages).
    static fs::path file_for(const Drive& d);

   private:
    files::Lock lock_;
  };

 private:
  fs::path path_;
  const files::System* sys_;
  int fd_ = -1;
};

}  // namespace lv::drive

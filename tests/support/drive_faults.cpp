/*
 * Makes tables of file calls that fail like a removable drive, by copying a working table and
 * replacing single entries with lambdas. The fault tables start from the mounted one, so the
 * directory under test still passes for a mount point. Counters and descriptor sets sit behind
 * shared pointers held by the lambdas, so copies of a table draw on one state. on_drive joins a
 * faulty table and a mounted one, choosing between them by path or by open descriptor.
 */
#include "tests/support/drive_faults.h"

#include <fcntl.h>

#include <cstring>
#include <memory>
#include <set>
#include <string_view>

namespace lv::test {

files::System mounted_calls() {
  files::System c = files::system_calls();
  c.fstatat = [](int dirfd, const char* name, struct stat* st, int flags) {
    const int r = ::fstatat(dirfd, name, st, flags);
    // Flipping the lowest bit gives a number other than the real one (42 becomes 43), so a parent
    // on the same device seems to differ. Only the exact name ".." is altered.
    if (r == 0 && std::strcmp(name, "..") == 0) st->st_dev ^= 1;  // another device
    return r;
  };
  return c;
}

files::System full_drive_calls(std::size_t budget) {
  files::System c = mounted_calls();
  auto left = std::make_shared<std::size_t>(budget);
  c.write = [left](int fd, const void* buf, std::size_t n) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    // With 10 bytes left, a write of 16 is cut to 10 and succeeds short; the next one gets ENOSPC.
    const std::size_t now = n < *left ? n : *left;
    const ssize_t done = ::write(fd, buf, now);
    if (done > 0) *left -= static_cast<std::size_t>(done);
    return done;
  };
  return c;
}

files::System read_only_drive_calls() {
  files::System c = mounted_calls();
  // Copied before the entry is replaced, so that the lambda reaches the earlier call and not
  // itself.
  const auto real = c.openat;
  c.openat = [real](int dirfd, const char* name, int flags, mode_t mode) {
    if ((flags & (O_CREAT | O_WRONLY | O_RDWR)) != 0) {
      errno = EROFS;
      return -1;
    }
    return real(dirfd, name, flags, mode);
  };
  c.unlinkat = [](int, const char*, int) {
    errno = EROFS;
    return -1;
  };
  return c;
}

files::System drive_removed_after(int opens) {
  files::System c = mounted_calls();
  const auto real = c.openat;
  auto left = std::make_shared<int>(opens);
  c.openat = [real, left](int dirfd, const char* name, int flags, mode_t mode) {
    // With opens = 1 the first such open passes and the second fails. Opens relative to a
    // directory already held are not counted and still work.
    if (dirfd == AT_FDCWD && (flags & O_DIRECTORY) != 0) {
      if (*left == 0) {
        errno = ENOENT;
        return -1;
      }
      --*left;
    }
    return real(dirfd, name, flags, mode);
  };
  return c;
}

files::System on_drive(const std::filesystem::path& drive, files::System faulty) {
  struct Split {
    files::System faulty;
    files::System rest = mounted_calls();
    std::string root;
    std::set<int> drive_fds;  // open descriptors of the drive's directory and files
    bool names_drive(int dirfd, const char* name) const {
      if (dirfd != AT_FDCWD) return drive_fds.count(dirfd) > 0;
      const std::string_view n(name);
      // The slash test keeps neighbours out: root /tmp/a takes /tmp/a/x but not /tmp/ab.
      return n == root || (n.starts_with(root) && n.size() > root.size() && n[root.size()] == '/');
    }
    const files::System& by_fd(int fd) const { return drive_fds.count(fd) > 0 ? faulty : rest; }
  };
  auto s = std::make_shared<Split>();
  s->faulty = std::move(faulty);
  s->root = drive.string();
  files::System c = s->rest;
  c.openat = [s](int d, const char* n, int f, mode_t m) {
    const bool on = s->names_drive(d, n);
    const int fd = (on ? s->faulty : s->rest).openat(d, n, f, m);
    if (fd >= 0 && on) s->drive_fds.insert(fd);
    if (fd >= 0 && !on) s->drive_fds.erase(fd);  // a number closed outside the table, reused
    return fd;
  };
  c.fstatat = [s](int d, const char* n, struct stat* st, int f) {
    return (s->names_drive(d, n) ? s->faulty : s->rest).fstatat(d, n, st, f);
  };
  c.read = [s](int fd, void* b, std::size_t n) { return s->by_fd(fd).read(fd, b, n); };
  c.write = [s](int fd, const void* b, std::size_t n) { return s->by_fd(fd).write(fd, b, n); };
  c.fsync = [s](int fd) { return s->by_fd(fd).fsync(fd); };
  c.close = [s](int fd) {
    // Chosen before the erase, since by_fd looks the descriptor up in the set.
    const files::System& to = s->by_fd(fd);
    s->drive_fds.erase(fd);
    return to.close(fd);
  };
  c.renameat = [s](int fd, const char* f, int td, const char* t) {
    return (s->names_drive(fd, f) ? s->faulty : s->rest).renameat(fd, f, td, t);
  };
  c.unlinkat = [s](int d, const char* n, int f) {
    return (s->names_drive(d, n) ? s->faulty : s->rest).unlinkat(d, n, f);
  };
  return c;
}

}  // namespace lv::test

/*
 * Builds tables of drive calls by copying the real ones and swapping single entries for lambdas.
 * Each fault table starts from mounted_calls(), so the fault strikes a directory that already
 * counts as mounted. Counts are held in shared pointers, so copies of a lambda draw on the same
 * count.
 */
#include "tests/support/drive_faults.h"

#include <fcntl.h>

#include <cstring>
#include <memory>

namespace lv::test {

drive::Calls mounted_calls() {
  drive::Calls c = drive::system_calls();
  c.fstatat = [](int dirfd, const char* name, struct stat* st, int flags) {
    const int r = ::fstatat(dirfd, name, st, flags);
    // A mount point is on another device than its parent. Flipping the lowest bit, 8 to 9 for
    // instance, makes equal numbers differ.
    if (r == 0 && std::strcmp(name, "..") == 0) st->st_dev ^= 1;  // another device
    return r;
  };
  return c;
}

drive::Calls full_drive_calls(std::size_t budget) {
  drive::Calls c = mounted_calls();
  auto left = std::make_shared<std::size_t>(budget);
  c.write = [left](int fd, const void* buf, std::size_t n) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    // With 10 bytes left, a write of 16 passes on only 10: a short write comes before the ENOSPC.
    const std::size_t now = n < *left ? n : *left;
    const ssize_t done = ::write(fd, buf, now);
    if (done > 0) *left -= static_cast<std::size_t>(done);
    return done;
  };
  return c;
}

drive::Calls read_only_drive_calls() {
  drive::Calls c = mounted_calls();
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

drive::Calls drive_removed_after(int opens) {
  drive::Calls c = mounted_calls();
  const auto real = c.openat;
  auto left = std::make_shared<int>(opens);
  c.openat = [real, left](int dirfd, const char* name, int flags, mode_t mode) {
    // Opens relative to a descriptor are not counted.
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

}  // namespace lv::test

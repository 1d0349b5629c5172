#include "platform/drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/errors.h"
#include "platform/files.h"

namespace lv::drive {
namespace {

const Calls kSystemCalls = system_calls();
const Calls* g_calls = &kSystemCalls;

[[noreturn]] void fail(int errnum, const std::string& what, const std::string& where) {
  throw RunError(basic_error_from_errno(errnum), what + " " + where + ": " + std::strerror(errnum));
}

[[noreturn]] void not_ready(const fs::path& dir, const std::string& why) {
  throw RunError(err::kDiskNotReady, why + " " + dir.string());
}

char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool same_in_capitals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

// Closes through the calls in force; the first failure wins.
int close_fd(int fd) {
  return calls().close(fd);
}

}  // namespace

Calls system_calls() {
  Calls c;
  c.openat = [](int d, const char* n, int f, mode_t m) { return ::openat(d, n, f, m); };
  c.fstatat = [](int d, const char* n, struct stat* st, int f) { return ::fstatat(d, n, st, f); };
  c.read = [](int fd, void* b, std::size_t n) { return ::read(fd, b, n); };
  c.write = [](int fd, const void* b, std::size_t n) { return ::write(fd, b, n); };
  c.fsync = [](int fd) { return ::fsync(fd); };
  c.close = [](int fd) { return ::close(fd); };
  c.renameat = [](int fd, const char* f, int td, const char* t) {
    return ::renameat(fd, f, td, t);
  };
  c.unlinkat = [](int d, const char* n, int f) { return ::unlinkat(d, n, f); };
  return c;
}

const Calls& calls() {
  return *g_calls;
}

ScopedCalls::ScopedCalls(Calls c) : previous_(g_calls), mine_(std::move(c)) {
  g_calls = &mine_;
}

ScopedCalls::~ScopedCalls() {
  g_calls = previous_;
}

Drive::Drive(const fs::path& dir) : path_(dir) {
  const Calls& c = calls();
  fd_ = c.openat(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd_ < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR || e == ENXIO || e == ENODEV || e == ENOMEDIUM)
      not_ready(dir, "no drive at");
    fail(e, "cannot open drive", dir.string());
  }
  // A mount point with nothing mounted on it shares its parent's device.
  struct stat here {};
  struct stat parent {};
  if (c.fstatat(fd_, "", &here, AT_EMPTY_PATH) != 0 || c.fstatat(fd_, "..", &parent, 0) != 0) {
    close_fd(fd_);
    not_ready(dir, "cannot look at");
  }
  if (here.st_dev == parent.st_dev && here.st_ino != parent.st_ino) {
    close_fd(fd_);
    not_ready(dir, "nothing mounted on");
  }
}

Drive::~Drive() {
  if (fd_ >= 0) close_fd(fd_);
}

std::vector<std::string> Drive::file_names() const {
  const int listing = calls().openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (listing < 0) fail(errno, "cannot list", path_.string());
  DIR* d = ::fdopendir(listing);
  if (d == nullptr) {
    const int e = errno;
    close_fd(listing);
    fail(e, "cannot list", path_.string());
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      regular =
          calls().fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names.push_back(name);
    errno = 0;
  }
  const int e = errno;
  ::closedir(d);
  if (e != 0) fail(e, "cannot list", path_.string());
  return names;
}

std::optional<std::string> Drive::find(std::string_view name) const {
  std::optional<std::string> found;
  for (const std::string& on_disk : file_names()) {
    if (!same_in_capitals(on_disk, name)) continue;
    if (found)
      throw RunError(err::kBadFileName, "two files named " + std::string(name) + " on " +
                                            path_.string() + " differ only by case");
    found = on_disk;
  }
  return found;
}

std::string Drive::read(std::string_view name, std::size_t limit) const {
  const std::string where = (path_ / std::string(name)).string();
  // A link on a removable disk could lead anywhere: it is not followed.
  const int fd =
      calls().openat(fd_, std::string(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) fail(errno, "cannot open", where);
  std::string out;
  std::array<char, 8192> buf{};
  for (;;) {
    const ssize_t n = calls().read(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      close_fd(fd);
      fail(e, "cannot read", where);
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > limit) {
      close_fd(fd);
      throw RunError(err::kInputPastEnd, "file too large: " + where);
    }
    out.append(buf.data(), static_cast<std::size_t>(n));
  }
  close_fd(fd);
  return out;
}

void Drive::write_atomic(std::string_view name, std::string_view bytes) const {
  write_atomic_together({{std::string(name), bytes}});
}

void Drive::write_atomic_together(const std::vector<NamedBytes>& files) const {
  const Calls& c = calls();
  std::vector<std::string> temporaries;
  // Any failure before the renames removes every temporary file and keeps the old files.
  auto abandon = [&](int e, const char* what, const std::string& where) {
    for (const std::string& tmp : temporaries) c.unlinkat(fd_, tmp.c_str(), 0);
    fail(e, what, where);
  };
  for (const NamedBytes& f : files) {
    const std::string where = (path_ / f.name).string();
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
      tmp = "." + f.name + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      fd = c.openat(fd_, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && (errno != EEXIST || attempt >= 99)) abandon(errno, "cannot create", where);
    }
    temporaries.push_back(tmp);
    if (!files::write_all(fd, f.bytes, c.write)) {
      const int e = errno;
      c.close(fd);
      abandon(e, "cannot write", where);
    }
    if (c.fsync(fd) != 0) {  // never retried: the pages are clean
      const int e = errno;
      c.close(fd);
      abandon(e, "cannot flush", where);
    }
    if (c.close(fd) != 0) abandon(errno, "cannot close", where);
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (c.renameat(fd_, temporaries[i].c_str(), fd_, files[i].name.c_str()) == 0) continue;
    const int e = errno;
    temporaries.erase(temporaries.begin(), temporaries.begin() + std::ptrdiff_t(i));
    abandon(e, "cannot replace", (path_ / files[i].name).string());
  }
  if (c.fsync(fd_) != 0 && errno != EINVAL) fail(errno, "cannot flush directory", path_.string());
}

Drive::Lock::Lock(const Drive& d, std::string_view name, double timeout_s) {
  const std::string lock_name = std::string(name) + ".lck";
  const std::string where = (d.path_ / lock_name).string();
  fd_ = calls().openat(d.fd_, lock_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) fail(errno, "cannot open lock", where);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeout_s));
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd_, F_SETLK, &fl) == 0) return;
    const int e = errno;
    if (e != EINTR && e != EACCES && e != EAGAIN) {
      close_fd(fd_);
      fail(e, "cannot lock", where);
    }
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  close_fd(fd_);
  throw RunError(err::kPermissionDenied, "locked by another computer: " + where);
}

Drive::Lock::~Lock() {
  if (fd_ >= 0) close_fd(fd_);
}

}  // namespace lv::drive

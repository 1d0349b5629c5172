#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/errors.h"

namespace lv::files {

int data_error_from_errno(int errnum) {
  if (errnum == EACCES || errnum == EPERM || errnum == EROFS) return err::kAccessRefused;
  return basic_error_from_errno(errnum);
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

namespace {

// The living FaultPlan, if any (see files.h): the only state of this layer,
// set and cleared by the plan itself.
FaultPlan* active_plan = nullptr;

// True when the plan fails this call; errno is then set as the call would set it.
bool planned_failure(Op op) {
  if (active_plan == nullptr) return false;
  const int e = active_plan->strike(op);
  if (e == 0) return false;
  errno = e;
  return true;
}

// The system calls of this layer, each one open to the fault plan.
int sys_open(const char* path, int flags, mode_t mode = 0) {
  return planned_failure(Op::open) ? -1 : ::open(path, flags, mode);
}
ssize_t sys_read(int fd, void* buf, std::size_t n) {
  return planned_failure(Op::read) ? -1 : ::read(fd, buf, n);
}
ssize_t sys_write(int fd, const void* buf, std::size_t n) {
  return planned_failure(Op::write) ? -1 : ::write(fd, buf, n);
}
int sys_fsync(int fd) {
  return planned_failure(Op::fsync) ? -1 : ::fsync(fd);
}
int sys_close(int fd) {
  if (!planned_failure(Op::close)) return ::close(fd);
  const int e = errno;
  ::close(fd);  // Linux releases the descriptor even when close fails
  errno = e;
  return -1;
}
int sys_rename(const char* from, const char* to) {
  return planned_failure(Op::rename) ? -1 : ::rename(from, to);
}
int sys_setlk(int fd, struct flock* fl) {
  return planned_failure(Op::lock) ? -1 : ::fcntl(fd, F_SETLK, fl);
}

// Letters, digits and the punctuation DOS accepts in a file name. Bytes above
// 127 are refused: they would make names that are not UTF-8 on this system.
bool is_dos_name_char(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

bool is_device_name(std::string_view base) {
  const std::string b = ascii_upper(base);
  static constexpr std::array<const char*, 4> kDevices{"CON", "PRN", "AUX", "NUL"};
  for (const char* d : kDevices)
    if (b == d) return true;
  return b.size() == 4 && (b.starts_with("COM") || b.starts_with("LPT")) && b[3] >= '1' &&
         b[3] <= '9';
}

[[noreturn]] void fail(int errnum, const std::string& what, const fs::path& path,
                       const fs::path& concerned = {}) {
  throw RunError(data_error_from_errno(errnum),
                 what + " " + path.string() + ": " + std::strerror(errnum),
                 (concerned.empty() ? path : concerned).string());
}

std::string temporary_prefix(const fs::path& path) {
  return "." + path.filename().string() + ".new-";
}

// A FIFO, a directory or a device where the suite expects one of its files is
// damage (RunError 62); the descriptor is closed first.
void refuse_unless_plain_file(int fd, const fs::path& path) {
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return;
  sys_close(fd);
  throw RunError(err::kInputPastEnd, "not a plain file: " + path.string());
}

void pause_briefly(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

bool is_dos_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base)
    if (!is_dos_name_char(c)) return false;
  for (char c : ext)
    if (!is_dos_name_char(c)) return false;  // a second dot is refused here too
  return !is_device_name(base);
}

fs::path find_dos(const fs::path& dir, std::string_view name) {
  const std::string wanted = ascii_upper(name);
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) {
    if (ec.value() == ENOENT || ec.value() == ENOTDIR) return dir / std::string(name);
    fail(ec.value(), "cannot list", dir);
  }
  std::vector<fs::path> found;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) fail(ec.value(), "cannot list", dir);
    const std::string on_disk = it->path().filename().string();
    if (ascii_upper(on_disk) == wanted) found.push_back(it->path());
  }
  if (ec) fail(ec.value(), "cannot list", dir);
  if (found.size() > 1)
    throw RunError(err::kBadFileName, "two files named " + std::string(name) + " in " +
                                          dir.string() + " differ only by case");
  return found.empty() ? dir / std::string(name) : found.front();
}

std::string read_file(const fs::path& path, std::size_t limit) {
  // Without blocking: a FIFO in a file's place must not hang the program in open().
  const int fd = sys_open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(errno, "cannot open", path);
  refuse_unless_plain_file(fd, path);
  std::string out;
  std::array<char, 8192> buf{};
  for (;;) {
    const ssize_t n = sys_read(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      sys_close(fd);
      fail(e, "cannot read", path);
    }
    if (n == 0) break;
    if (out.size() + std::size_t(n) > limit) {
      sys_close(fd);
      throw RunError(err::kInputPastEnd, "file too large: " + path.string());
    }
    out.append(buf.data(), std::size_t(n));
  }
  sys_close(fd);
  return out;
}

namespace {

void replace(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode,
             std::optional<gid_t> group, bool flush) {
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  const std::string prefix = temporary_prefix(path);
  struct stat old {};
  const bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = dir / (prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt));
    fd = sys_open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
    if (fd < 0 && (errno != EEXIST || attempt >= 99)) fail(errno, "cannot create", tmp, path);
  }
  // Any failure from here on removes the temporary file and keeps the old one.
  auto abandon = [&](int e, const char* what) {
    if (fd >= 0) sys_close(fd);
    ::unlink(tmp.c_str());
    fail(e, what, path);
  };
  // The old file's group and mode, as far as this account may give them (an
  // account outside that group cannot, and some shares ignore both): the group
  // first, as changing it may clear the set-group-ID bit of the mode.
  if (group.has_value()) {
    if (::fchown(fd, uid_t(-1), *group) != 0) abandon(errno, "cannot set the group of");
  } else if (replacing) {
    (void)!::fchown(fd, uid_t(-1), old.st_gid);
  }
  if (mode.has_value()) {
    if (::fchmod(fd, *mode) != 0) abandon(errno, "cannot set the mode of");
  } else if (replacing) {
    (void)!::fchmod(fd, old.st_mode & 07777);
  }
  if (!write_all(fd, bytes, sys_write)) abandon(errno, "cannot write");
  // Never retried: the pages are clean.
  if (flush && sys_fsync(fd) != 0) abandon(errno, "cannot flush");
  const int closing = fd;
  fd = -1;
  if (sys_close(closing) != 0) abandon(errno, "cannot close");
  // On a network share a rename over a file that another computer holds open
  // fails for a moment: retry a few times.
  for (int attempt = 0;; ++attempt) {
    if (sys_rename(tmp.c_str(), path.c_str()) == 0) break;
    const int e = errno;
    if ((e != EACCES && e != EBUSY) || attempt >= 5) abandon(e, "cannot replace");
    pause_briefly(20 << attempt);
  }
}

}  // namespace

void replace_file(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode,
                  std::optional<gid_t> group) {
  replace(path, bytes, mode, group, true);
}

void replace_file_unflushed(const fs::path& path, std::string_view bytes) {
  replace(path, bytes, std::nullopt, std::nullopt, false);
}

void sync_directory(const fs::path& dir) {
  const int dfd = sys_open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) fail(errno, "cannot open directory", dir);
  const int synced = sys_fsync(dfd);
  const int e = errno;
  sys_close(dfd);
  if (synced != 0 && e != EINVAL) fail(e, "cannot flush directory", dir);
}

bool try_sync_directory(const fs::path& dir) {
  try {
    sync_directory(dir);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

void write_file_atomic(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode,
                       std::optional<gid_t> group) {
  replace_file(path, bytes, mode, group);
  sync_directory(path.has_parent_path() ? path.parent_path() : fs::path("."));
}

void sweep_temporaries(const fs::path& path) {
  sweep_temporaries(std::vector<fs::path>{path});
}

void sweep_temporaries(const std::vector<fs::path>& paths) {
  if (paths.empty()) return;
  const fs::path& first = paths.front();
  const fs::path dir = first.has_parent_path() ? first.parent_path() : fs::path(".");
  std::vector<std::string> prefixes;
  // In capitals, as DOS names compare: "CM1.TXT" covers a file spelt "cm1.txt".
  for (const fs::path& p : paths) prefixes.push_back(ascii_upper(temporary_prefix(p)));
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;  // nothing to sweep where nothing can be listed
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string name = ascii_upper(it->path().filename().string());
    for (const std::string& prefix : prefixes) {
      if (!name.starts_with(prefix)) continue;
      ::unlink(it->path().c_str());
      break;
    }
  }
}

namespace {

// The lock file holds two one-byte locks: the lock proper (byte 0) and a
// turnstile (byte 1) that a waiter holds while it waits for the lock. A holder
// that lets the lock go and wants it again must first pass the turnstile, so
// it cannot take the lock again and again before a waiter's next try: every
// waiter gets its turn. Both are tried, not awaited, until the deadline.
constexpr off_t kLockByte = 0;
constexpr off_t kTurnstileByte = 1;

// F_SETLK on one byte; false when another process holds it.
bool try_byte(int fd, off_t byte, short type, const fs::path& lock_path) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (sys_setlk(fd, &fl) == 0) return true;
    const int e = errno;
    if (e == EINTR) continue;
    if (e == EACCES || e == EAGAIN) return false;
    fail(e, "cannot lock", lock_path);
  }
}

using Clock = std::chrono::steady_clock;

// Takes `byte` with short retries until the deadline; false at the deadline.
bool take_byte(int fd, off_t byte, Clock::time_point deadline, const fs::path& lock_path) {
  while (!try_byte(fd, byte, F_WRLCK, lock_path)) {
    if (Clock::now() >= deadline) return false;
    pause_briefly(2);
  }
  return true;
}

// Passes the turnstile, or, once half the time is gone without it (its holder
// may be a computer that froze while waiting), takes the lock past it.
// Returns whether it holds the turnstile, nothing at the deadline.
std::optional<bool> pass_turnstile(int fd, Clock::time_point deadline, const fs::path& lock_path) {
  const Clock::time_point impatient = Clock::now() + (deadline - Clock::now()) / 2;
  for (;;) {
    if (try_byte(fd, kTurnstileByte, F_WRLCK, lock_path)) return true;
    const auto now = Clock::now();
    if (now >= impatient && try_byte(fd, kLockByte, F_WRLCK, lock_path)) return false;
    if (now >= deadline) return std::nullopt;
    pause_briefly(2);
  }
}

}  // namespace

Lock::Lock(const fs::path& path, double timeout_s) {
  const fs::path lock_path = fs::path(path.string() + ".lck");
  // Never through a symbolic link: a planted link would make the lock create a
  // file wherever it points.
  fd_ = sys_open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd_ < 0 && errno == ELOOP)
    throw RunError(err::kBadFileName, "lock file is a symbolic link: " + lock_path.string());
  if (fd_ < 0) fail(errno, "cannot open lock", lock_path);
  refuse_unless_plain_file(fd_, lock_path);
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeout_s));
  try {
    const std::optional<bool> turnstile = pass_turnstile(fd_, deadline, lock_path);
    if (turnstile.has_value() && !*turnstile) return;  // took the lock past a frozen waiter
    if (turnstile.has_value() && take_byte(fd_, kLockByte, deadline, lock_path)) {
      try_byte(fd_, kTurnstileByte, F_UNLCK, lock_path);
      return;
    }
  } catch (const RunError&) {
    sys_close(fd_);
    throw;
  }
  sys_close(fd_);  // releases the turnstile too
  throw RunError(err::kClassInUse, "locked by another computer: " + path.string());
}

Lock::~Lock() {
  if (fd_ >= 0) sys_close(fd_);  // closing the descriptor releases the lock
}

void check_drive_ready(const fs::path& drive) {
  struct stat here {};
  struct stat parent {};
  if (::stat(drive.c_str(), &here) != 0 || !S_ISDIR(here.st_mode))
    throw RunError(err::kDiskNotReady, "no drive at " + drive.string());
  const fs::path up = drive / "..";
  if (::stat(up.c_str(), &parent) != 0)
    throw RunError(err::kDiskNotReady, "no drive at " + drive.string());
  if (parent.st_dev == here.st_dev && parent.st_ino != here.st_ino)
    throw RunError(err::kDiskNotReady, "nothing mounted on " + drive.string());
}

std::string_view op_name(Op op) {
  static constexpr std::array<std::string_view, kOpCount> kNames{
      "open", "read", "write", "fsync", "close", "rename", "lock"};
  return kNames[static_cast<std::size_t>(op)];
}

FaultPlan::FaultPlan() {
  if (active_plan != nullptr) throw std::logic_error("a fault plan is already in force");
  active_plan = this;
}

FaultPlan::~FaultPlan() {
  active_plan = nullptr;
}

FaultPlan& FaultPlan::fail(Op op, int nth, int errnum) {
  faults_.push_back({op, nth, errnum});
  return *this;
}

int FaultPlan::calls(Op op) const {
  return calls_[static_cast<std::size_t>(op)];
}

int FaultPlan::strike(Op op) {
  const int n = ++calls_[static_cast<std::size_t>(op)];
  for (const Fault& f : faults_)
    if (f.op == op && f.nth == n) return f.errnum;
  return 0;
}

bool write_all(int fd, std::string_view bytes, const WriteCall& write) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += std::size_t(n);
  }
  return true;
}

void append_lines(const fs::path& path, std::string_view lines, std::string_view header) {
  const int fd = sys_open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) fail(errno, "cannot open", path);
  refuse_unless_plain_file(fd, path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    sys_close(fd);
    fail(e, "cannot read the size of", path);
  }
  std::string bytes;
  if (st.st_size == 0) {
    bytes = header;
  } else {
    char last = '\n';
    if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes = "\n";
  }
  bytes += lines;
  const auto abandon = [&](int e, const char* what) {
    (void)!::ftruncate(fd, st.st_size);  // no half line left behind
    sys_close(fd);
    fail(e, what, path);
  };
  if (!write_all(fd, bytes, sys_write)) abandon(errno, "cannot write");
  if (sys_fsync(fd) != 0) abandon(errno, "cannot flush");
  if (sys_close(fd) != 0) fail(errno, "cannot close", path);
}

}  // namespace lv::files

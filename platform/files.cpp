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
#include <utility>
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

System system_calls() {
  System c;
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
  c.setlk = [](int fd, struct flock* fl) { return ::fcntl(fd, F_SETLK, fl); };
  c.now = [] { return std::chrono::steady_clock::now(); };
  c.pause = [](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); };
  return c;
}

const System& real_system() {
  static const System real = system_calls();
  return real;
}

ScopedSystem::ScopedSystem(System& slot, System replacement)
    : slot_(slot), previous_(std::exchange(slot, std::move(replacement))) {}

ScopedSystem::~ScopedSystem() {
  slot_ = std::move(previous_);
}

namespace {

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

[[noreturn]] void fail_as(const Failures& failures, int errnum, const std::string& what,
                          const fs::path& path, const fs::path& concerned = {}) {
  throw RunError(
      failures.number(errnum), what + " " + path.string() + ": " + std::strerror(errnum),
      failures.names_file ? (concerned.empty() ? path : concerned).string() : std::string());
}

[[noreturn]] void fail(int errnum, const std::string& what, const fs::path& path,
                       const fs::path& concerned = {}) {
  fail_as(kDataFailures, errnum, what, path, concerned);
}

std::string temporary_prefix(const fs::path& path) {
  return "." + path.filename().string() + ".new-";
}

// A FIFO, a directory or a device where the suite expects one of its files is
// damage (RunError 62); the descriptor is closed first.
void refuse_unless_plain_file(const System& sys, int fd, const fs::path& path,
                              int errnum = err::kInputPastEnd) {
  struct stat st {};
  if (sys.fstatat(fd, "", &st, AT_EMPTY_PATH) == 0 && S_ISREG(st.st_mode)) return;
  sys.close(fd);
  throw RunError(errnum, "not a plain file: " + path.string());
}

fs::path directory_of(const fs::path& path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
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

std::string read_file(const fs::path& path, std::size_t limit, const System& sys) {
  return read_file_at(sys, AT_FDCWD, path, limit, path, 0, kDataFailures);
}

std::string read_file_at(const System& sys, int dirfd, const fs::path& name, std::size_t limit,
                         const fs::path& where, int extra_flags, const Failures& failures) {
  // Without blocking: a FIFO in a file's place must not hang the program in open().
  const int fd =
      sys.openat(dirfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | extra_flags, 0);
  if (fd < 0) fail_as(failures, errno, "cannot open", where);
  refuse_unless_plain_file(sys, fd, where);
  std::string out;
  std::array<char, 8192> buf{};
  for (;;) {
    const ssize_t n = sys.read(fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      sys.close(fd);
      fail_as(failures, e, "cannot read", where);
    }
    if (n == 0) break;
    if (out.size() + std::size_t(n) > limit) {
      sys.close(fd);
      throw RunError(err::kInputPastEnd, "file too large: " + where.string());
    }
    out.append(buf.data(), std::size_t(n));
  }
  sys.close(fd);
  return out;
}

std::string write_temporary_at(const System& sys, int dirfd, const fs::path& target,
                               std::string_view bytes, const NewFile& how, const fs::path& where,
                               const Failures& failures) {
  const fs::path dir = target.parent_path();
  const std::string prefix = temporary_prefix(target);
  struct stat old {};
  const bool replacing =
      how.keep_old_mode && sys.fstatat(dirfd, target.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    tmp = (dir / (prefix + std::to_string(::getpid()) + "-" + std::to_string(attempt))).string();
    fd = sys.openat(dirfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    how.mode.value_or(0666));
    if (fd < 0 && (errno != EEXIST || attempt >= 99))
      fail_as(failures, errno, "cannot create", fs::path(tmp), where);
  }
  // Any failure from here on removes the temporary file and keeps the old one.
  auto abandon = [&](int e, const char* what) {
    if (fd >= 0) sys.close(fd);
    sys.unlinkat(dirfd, tmp.c_str(), 0);
    fail_as(failures, e, what, where);
  };
  // The old file's group and mode, as far as this account may give them (an
  // account outside that group cannot, and some shares ignore both): the group
  // first, as changing it may clear the set-group-ID bit of the mode.
  if (how.group.has_value()) {
    if (::fchown(fd, uid_t(-1), *how.group) != 0) abandon(errno, "cannot set the group of");
  } else if (replacing) {
    (void)!::fchown(fd, uid_t(-1), old.st_gid);
  }
  if (how.mode.has_value()) {
    if (::fchmod(fd, *how.mode) != 0) abandon(errno, "cannot set the mode of");
  } else if (replacing) {
    (void)!::fchmod(fd, old.st_mode & 07777);
  }
  if (!write_all(fd, bytes, sys.write)) abandon(errno, "cannot write");
  // Never retried: the pages are clean.
  if (how.flush && sys.fsync(fd) != 0) abandon(errno, "cannot flush");
  const int closing = fd;
  fd = -1;
  if (sys.close(closing) != 0) abandon(errno, "cannot close");
  return tmp;
}

bool rename_at(const System& sys, int dirfd, const std::string& from, const std::string& to,
               bool retry_when_busy) {
  // On a network share a rename over a file that another computer holds open
  // fails for a moment: retry a few times.
  for (int attempt = 0;; ++attempt) {
    if (sys.renameat(dirfd, from.c_str(), dirfd, to.c_str()) == 0) return true;
    const int e = errno;
    if (!retry_when_busy || (e != EACCES && e != EBUSY) || attempt >= 5) return false;
    sys.pause(std::chrono::milliseconds(20 << attempt));
    errno = e;
  }
}

namespace {

void replace(const System& sys, const fs::path& path, std::string_view bytes, const NewFile& how) {
  const std::string tmp = write_temporary_at(sys, AT_FDCWD, path, bytes, how, path, kDataFailures);
  if (rename_at(sys, AT_FDCWD, tmp, path.string(), true)) return;
  const int e = errno;
  sys.unlinkat(AT_FDCWD, tmp.c_str(), 0);
  fail(e, "cannot replace", path);
}

}  // namespace

void replace_file(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode,
                  std::optional<gid_t> group, const System& sys) {
  replace(sys, path, bytes, {mode, group, true, true});
}

void replace_file_unflushed(const fs::path& path, std::string_view bytes, const System& sys) {
  replace(sys, path, bytes, {std::nullopt, std::nullopt, true, false});
}

void sync_directory_at(const System& sys, int dirfd, const fs::path& dir, const fs::path& where,
                       const Failures& failures) {
  const int dfd = sys.openat(dirfd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dfd < 0) fail_as(failures, errno, "cannot open directory", where);
  const int synced = sys.fsync(dfd);
  const int e = errno;
  sys.close(dfd);
  if (synced != 0 && e != EINVAL) fail_as(failures, e, "cannot flush directory", where);
}

void sync_directory(const fs::path& dir, const System& sys) {
  sync_directory_at(sys, AT_FDCWD, dir, dir, kDataFailures);
}

bool try_sync_directory(const fs::path& dir, const System& sys) {
  try {
    sync_directory(dir, sys);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

void write_file_atomic(const fs::path& path, std::string_view bytes, std::optional<mode_t> mode,
                       std::optional<gid_t> group, const System& sys) {
  replace_file(path, bytes, mode, group, sys);
  sync_directory(directory_of(path), sys);
}

void sweep_temporaries(const fs::path& path, const System& sys) {
  sweep_temporaries(std::vector<fs::path>{path}, sys);
}

void sweep_temporaries(const std::vector<fs::path>& paths, const System& sys) {
  if (paths.empty()) return;
  const fs::path dir = directory_of(paths.front());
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
      sys.unlinkat(AT_FDCWD, it->path().c_str(), 0);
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
constexpr std::chrono::milliseconds kLockRetry{2};

// F_SETLK on one byte; false when another process holds it.
bool try_byte(const System& sys, int fd, off_t byte, short type, const fs::path& lock_path,
              const Failures& failures) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  for (;;) {
    if (sys.setlk(fd, &fl) == 0) return true;
    const int e = errno;
    if (e == EINTR) continue;
    if (e == EACCES || e == EAGAIN) return false;
    fail_as(failures, e, "cannot lock", lock_path);
  }
}

using Clock = std::chrono::steady_clock;

// Takes `byte` with short retries until the deadline; false at the deadline.
bool take_byte(const System& sys, int fd, off_t byte, Clock::time_point deadline,
               const fs::path& lock_path, const Failures& failures) {
  while (!try_byte(sys, fd, byte, F_WRLCK, lock_path, failures)) {
    if (sys.now() >= deadline) return false;
    sys.pause(kLockRetry);
  }
  return true;
}

// Passes the turnstile, or, once half the time is gone without it (its holder
// may be a computer that froze while waiting), takes the lock past it.
// Returns whether it holds the turnstile, nothing at the deadline.
std::optional<bool> pass_turnstile(const System& sys, int fd, Clock::time_point deadline,
                                   const fs::path& lock_path, const Failures& failures) {
  const Clock::time_point start = sys.now();
  const Clock::time_point impatient = start + (deadline - start) / 2;
  for (;;) {
    if (try_byte(sys, fd, kTurnstileByte, F_WRLCK, lock_path, failures)) return true;
    const auto now = sys.now();
    if (now >= impatient && try_byte(sys, fd, kLockByte, F_WRLCK, lock_path, failures))
      return false;
    if (now >= deadline) return std::nullopt;
    sys.pause(kLockRetry);
  }
}

const Lock::Refusals kClassRefusals{err::kBadFileName, err::kInputPastEnd, err::kClassInUse,
                                    "locked by another computer: ", kDataFailures};

}  // namespace

Lock::Lock(const fs::path& path, double timeout_s, const System& sys)
    : Lock(sys, fs::path(path.string() + ".lck"), 0666, timeout_s, kClassRefusals, path) {}

Lock::Lock(const System& sys, const fs::path& lock_path, mode_t mode, double timeout_s,
           const Refusals& refusals, const fs::path& locked)
    : sys_(&sys) {
  // Never through a symbolic link: a planted link would make the lock create a
  // file wherever it points.
  fd_ = sys.openat(AT_FDCWD, lock_path.c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
  if (fd_ < 0 && errno == ELOOP)
    throw RunError(refusals.linked, "lock file is a symbolic link: " + lock_path.string());
  const Failures& failures = refusals.failures;
  if (fd_ < 0) fail_as(failures, errno, "cannot open lock", lock_path);
  refuse_unless_plain_file(sys, fd_, lock_path, refusals.not_plain);
  const auto deadline = sys.now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(timeout_s));
  try {
    const std::optional<bool> turnstile = pass_turnstile(sys, fd_, deadline, lock_path, failures);
    if (turnstile.has_value() && !*turnstile) return;  // took the lock past a frozen waiter
    if (turnstile.has_value() && take_byte(sys, fd_, kLockByte, deadline, lock_path, failures)) {
      try_byte(sys, fd_, kTurnstileByte, F_UNLCK, lock_path, failures);
      return;
    }
  } catch (const RunError&) {
    sys.close(fd_);
    throw;
  }
  sys.close(fd_);  // releases the turnstile too
  throw RunError(refusals.timed_out, refusals.in_use + locked.string());
}

Lock::~Lock() {
  if (fd_ >= 0) sys_->close(fd_);  // closing the descriptor releases the lock
}

void check_mounted(const System& sys, int dirfd, const fs::path& where) {
  // A mount point with nothing mounted on it shares its parent's device.
  struct stat here {};
  struct stat parent {};
  if (sys.fstatat(dirfd, "", &here, AT_EMPTY_PATH) != 0 ||
      sys.fstatat(dirfd, "..", &parent, 0) != 0)
    throw RunError(err::kDiskNotReady, "cannot look at " + where.string());
  if (here.st_dev == parent.st_dev && here.st_ino != parent.st_ino)
    throw RunError(err::kDiskNotReady, "nothing mounted on " + where.string());
}

void check_drive_ready(const fs::path& drive, const System& sys) {
  const int fd = sys.openat(AT_FDCWD, drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) throw RunError(err::kDiskNotReady, "no drive at " + drive.string());
  try {
    check_mounted(sys, fd, drive);
  } catch (const RunError&) {
    sys.close(fd);
    throw;
  }
  sys.close(fd);
}

std::string_view op_name(Op op) {
  static constexpr std::array<std::string_view, kOpCount> kNames{
      "open", "read", "write", "fsync", "close", "rename", "lock"};
  return kNames[static_cast<std::size_t>(op)];
}

FaultPlan::FaultPlan(System& slot) : slot_(slot), previous_(slot) {
  // Each call of the table goes to the plan first, then to the calls it held.
  const System& prev = previous_;
  const auto planned = [this](Op op) {
    const int e = strike(op);
    if (e != 0) errno = e;
    return e != 0;
  };
  slot.openat = [&prev, planned](int d, const char* n, int f, mode_t m) {
    return planned(Op::open) ? -1 : prev.openat(d, n, f, m);
  };
  slot.read = [&prev, planned](int fd, void* b, std::size_t n) -> ssize_t {
    return planned(Op::read) ? -1 : prev.read(fd, b, n);
  };
  slot.write = [&prev, planned](int fd, const void* b, std::size_t n) -> ssize_t {
    return planned(Op::write) ? -1 : prev.write(fd, b, n);
  };
  slot.fsync = [&prev, planned](int fd) { return planned(Op::fsync) ? -1 : prev.fsync(fd); };
  slot.close = [&prev, planned](int fd) {
    if (!planned(Op::close)) return prev.close(fd);
    const int e = errno;
    prev.close(fd);  // Linux releases the descriptor even when close fails
    errno = e;
    return -1;
  };
  slot.renameat = [&prev, planned](int fd, const char* f, int td, const char* t) {
    return planned(Op::rename) ? -1 : prev.renameat(fd, f, td, t);
  };
  slot.setlk = [&prev, planned](int fd, struct flock* fl) {
    return planned(Op::lock) ? -1 : prev.setlk(fd, fl);
  };
}

FaultPlan::~FaultPlan() {
  slot_ = previous_;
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

void append_lines(const fs::path& path, std::string_view lines, std::string_view header,
                  const System& sys) {
  const int fd =
      sys.openat(AT_FDCWD, path.c_str(),
                 O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) fail(errno, "cannot open", path);
  refuse_unless_plain_file(sys, fd, path);
  struct stat st {};
  if (sys.fstatat(fd, "", &st, AT_EMPTY_PATH) != 0) {
    const int e = errno;
    sys.close(fd);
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
    sys.close(fd);
    fail(e, what, path);
  };
  if (!write_all(fd, bytes, sys.write)) abandon(errno, "cannot write");
  if (sys.fsync(fd) != 0) abandon(errno, "cannot flush");
  if (sys.close(fd) != 0) fail(errno, "cannot close", path);
}

}  // namespace lv::files

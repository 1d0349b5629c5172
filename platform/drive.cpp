#include "platform/drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/errors.h"
#include "platform/files.h"

namespace lv::drive {
namespace {

const Calls kSystemCalls = system_calls();

// The note of a write of several files, between its last flush and its last
// rename (see write_atomic_together).
constexpr const char* kPendingNote = ".livralo.pending";
constexpr std::string_view kPendingTag = "LIVRALO-PENDING";
constexpr std::string_view kPendingEnd = "END";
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
  // Several files: a note naming the finished temporaries, flushed before any
  // rename, lets the next holder of the stick's lock finish the renames when
  // this program is killed between them.
  const bool noted = files.size() > 1;
  if (noted) {
    std::string note = std::string(kPendingTag) + "\n";
    for (const std::string& tmp : temporaries) note += tmp + "\n";
    note += std::string(kPendingEnd) + "\n";
    const int fd =
        c.openat(fd_, kPendingNote, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) abandon(errno, "cannot create", (path_ / kPendingNote).string());
    temporaries.push_back(kPendingNote);  // removed with them on a failure from here
    const bool written = files::write_all(fd, note, c.write) && c.fsync(fd) == 0;
    const int e = errno;
    if (c.close(fd) != 0 || !written) abandon(written ? errno : e, "cannot write", path_.string());
    if (c.fsync(fd_) != 0 && errno != EINVAL)
      abandon(errno, "cannot flush directory", path_.string());
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (c.renameat(fd_, temporaries[i].c_str(), fd_, files[i].name.c_str()) == 0) continue;
    const int e = errno;
    // Before the first rename nothing has changed: everything goes. After it,
    // the note and the temporaries left stay for the next holder of the lock.
    if (i == 0) abandon(e, "cannot replace", (path_ / files[i].name).string());
    fail(e, "cannot replace", (path_ / files[i].name).string());
  }
  if (c.fsync(fd_) != 0 && errno != EINVAL) fail(errno, "cannot flush directory", path_.string());
  if (noted) c.unlinkat(fd_, kPendingNote, 0);
}

namespace {

// Where the stick locks live: the user's runtime directory, or failing that a
// directory of this user's own in /tmp. Made 0700 when missing; refused unless
// it is a directory of this user that nobody else may write to, since a lock
// file planted by another account would let it hold every stick.
fs::path lock_directory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const fs::path dir = runtime != nullptr && runtime[0] == '/'
                           ? fs::path(runtime) / "livralo"
                           : fs::path("/tmp") / ("livralo-" + std::to_string(::geteuid()));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    fail(errno, "cannot create the lock directory", dir.string());
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) fail(errno, "cannot look at", dir.string());
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
    throw RunError(err::kPathAccess, "not a private lock directory: " + dir.string());
  return dir;
}

// A temporary file of write_atomic: "." + a roster, text or export file name
// + ".new-" + pid + "-" + attempt.
bool is_suite_temporary(std::string_view name) {
  const std::size_t at = name.rfind(".new-");
  if (name.size() < 2 || name[0] != '.' || at == std::string_view::npos) return false;
  const std::string_view target = name.substr(1, at - 1);
  const std::string_view tail = name.substr(at + 5);
  const std::size_t dash = tail.find('-');
  const auto digits = [](std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (dash == std::string_view::npos || !digits(tail.substr(0, dash)) ||
      !digits(tail.substr(dash + 1)))
    return false;
  if (!files::is_dos_name(target) || target.size() < 4) return false;
  const std::string ext = files::ascii_upper(target.substr(target.size() - 4));
  return ext == ".LVE" || ext == ".TXT" || ext == ".EXP";
}

// The temporaries that a complete note names. Each is whole: the note is
// written only once they are flushed.
std::vector<std::string> noted_temporaries(std::string_view note) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < note.size();) {
    const std::size_t nl = note.find('\n', at);
    if (nl == std::string_view::npos) return {};  // cut short: nothing is renamed
    lines.emplace_back(note.substr(at, nl - at));
    at = nl + 1;
  }
  if (lines.size() < 2 || lines.front() != kPendingTag || lines.back() != kPendingEnd) return {};
  std::vector<std::string> out;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i)
    if (is_suite_temporary(lines[i])) out.push_back(lines[i]);
  return out;
}

// Renames the temporaries that a write of several files, killed between its
// renames, left behind its note; then the note goes. On a stick that cannot be
// written they all stay as they are.
void finish_pending_renames(int dir_fd) {
  const Calls& c = calls();
  const int fd = c.openat(dir_fd, kPendingNote, O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (fd < 0) return;
  std::string note;
  std::array<char, 4096> buf{};
  for (;;) {
    const ssize_t n = c.read(fd, buf.data(), buf.size());
    if (n <= 0 || note.size() > 65536) break;
    note.append(buf.data(), std::size_t(n));
  }
  c.close(fd);
  bool renamed = false;
  for (const std::string& tmp : noted_temporaries(note)) {
    const std::string target = tmp.substr(1, tmp.rfind(".new-") - 1);
    if (c.renameat(dir_fd, tmp.c_str(), dir_fd, target.c_str()) == 0) renamed = true;
  }
  if (renamed) c.fsync(dir_fd);
  c.unlinkat(dir_fd, kPendingNote, 0);
}

}  // namespace

fs::path Drive::Lock::file_for(const Drive& d) {
  struct stat st {};
  if (::fstat(d.fd_, &st) != 0) fail(errno, "cannot look at", d.path_.string());
  return lock_directory() /
         ("drive-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".lck");
}

Drive::Lock::Lock(const Drive& d, double timeout_s) {
  const fs::path lock_path = file_for(d);
  const std::string where = lock_path.string();
  fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) fail(errno, "cannot open lock", where);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    throw RunError(err::kPathAccess, "not a plain lock file: " + where);
  }
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(timeout_s));
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  for (;;) {
    if (::fcntl(fd_, F_SETLK, &fl) == 0) break;
    const int e = errno;
    if (e != EINTR && e != EACCES && e != EAGAIN) {
      ::close(fd_);
      fail(e, "cannot lock", where);
    }
    if (Clock::now() >= deadline) {
      ::close(fd_);
      throw RunError(err::kPermissionDenied, "the drive is in use: " + where);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Nobody else of the suite writes to the drive now: what an interrupted
  // write left is no one's. A stick that cannot be written keeps them.
  try {
    finish_pending_renames(d.fd_);
    for (const std::string& name : d.file_names())
      if (is_suite_temporary(name)) calls().unlinkat(d.fd_, name.c_str(), 0);
  } catch (const RunError&) {
    ::close(fd_);
    throw;
  }
}

Drive::Lock::~Lock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace lv::drive

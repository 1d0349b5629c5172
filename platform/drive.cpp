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

// The note of a write of several files, between its last flush and its last
// rename (see write_atomic_together).
constexpr const char* kPendingNote = ".livralo.pending";
constexpr std::string_view kPendingTag = "LIVRALO-PENDING";
constexpr std::string_view kPendingEnd = "END";

// Takes the errno value as an argument so that callers can save it before a close, which may
// overwrite it.
[[noreturn]] void fail(int errnum, const std::string& what, const std::string& where) {
  throw RunError(basic_error_from_errno(errnum), what + " " + where + ": " + std::strerror(errnum));
}

[[noreturn]] void not_ready(const fs::path& dir, const std::string& why) {
  throw RunError(err::kDiskNotReady, why + " " + dir.string());
}

// Independent of the locale: bytes outside a to z, accented letters included, are compared as they
// are.
char ascii_upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool same_in_capitals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

}  // namespace

Drive::Drive(const fs::path& dir, const files::System& sys) : path_(dir), sys_(&sys) {
  const files::System& c = sys;
  fd_ = c.openat(AT_FDCWD, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd_ < 0) {
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR || e == ENXIO || e == ENODEV || e == ENOMEDIUM)
      not_ready(dir, "no drive at");
    fail(e, "cannot open drive", dir.string());
  }
  try {
    files::check_mounted(c, fd_, dir);
  } catch (const RunError&) {
    c.close(fd_);
    throw;
  }
}

Drive::~Drive() {
  if (fd_ >= 0) sys_->close(fd_);
}

std::vector<std::string> Drive::file_names() const {
  const files::System& c = *sys_;
  const int listing = c.openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (listing < 0) fail(errno, "cannot list", path_.string());
  DIR* d = ::fdopendir(listing);
  if (d == nullptr) {
    const int e = errno;
    c.close(listing);
    fail(e, "cannot list", path_.string());
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    bool regular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      regular = c.fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names.push_back(name);
    errno = 0;
  }
  const int e = errno;
  ::closedir(d);
  if (e != 0) fail(e, "cannot list", path_.string());
  return names;
}

// Goes through the whole listing even after a match, so that a second spelling is noticed. The
// result is the exact name to hand to read or write_atomic: another spelling could create a second
// file on a case-sensitive disk.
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
  // A link on a removable disk could lead anywhere: it is not followed.
  return files::read_file_at(*sys_, fd_, std::string(name), limit, path_ / std::string(name),
                             O_NOFOLLOW, files::kDriveFailures);
}

void Drive::write_atomic(std::string_view name, std::string_view bytes) const {
  write_atomic_together({{std::string(name), bytes}});
}

void Drive::write_atomic_together(const std::vector<NamedBytes>& files) const {
  const files::System& c = *sys_;
  std::vector<std::string> temporaries;
  // Any failure before the renames removes every temporary file and keeps the old files.
  auto abandon = [&](int e, const char* what, const std::string& where) {
    for (const std::string& tmp : temporaries) c.unlinkat(fd_, tmp.c_str(), 0);
    fail(e, what, where);
  };
  // A new file on the drive is made 0666 less the umask, whatever the old one's mode.
  const files::NewFile fresh{std::nullopt, std::nullopt, false, true};
  for (const NamedBytes& f : files) {
    try {
      temporaries.push_back(files::write_temporary_at(c, fd_, f.name, f.bytes, fresh,
                                                      path_ / f.name, files::kDriveFailures));
    } catch (const RunError&) {
      for (const std::string& tmp : temporaries) c.unlinkat(fd_, tmp.c_str(), 0);
      throw;
    }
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
    if (files::rename_at(c, fd_, temporaries[i], files[i].name, false)) continue;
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
void finish_pending_renames(const files::System& c, int dir_fd) {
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
  if (d.sys_->fstatat(d.fd_, "", &st, AT_EMPTY_PATH) != 0)
    fail(errno, "cannot look at", d.path_.string());
  return lock_directory() /
         ("drive-" + std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".lck");
}

namespace {
const files::Lock::Refusals kDriveRefusals{basic_error_from_errno(ELOOP), err::kPathAccess,
                                           err::kPermissionDenied,
                                           "the drive is in use: ", files::kDriveFailures};
}  // namespace

Drive::Lock::Lock(const Drive& d, double timeout_s)
    : lock_(*d.sys_, file_for(d), 0600, timeout_s, kDriveRefusals, file_for(d)) {
  // Nobody else of the suite writes to the drive now: what an interrupted
  // write left is no one's. A stick that cannot be written keeps them.
  finish_pending_renames(*d.sys_, d.fd_);
  for (const std::string& name : d.file_names())
    if (is_suite_temporary(name)) d.sys_->unlinkat(d.fd_, name.c_str(), 0);
}

}  // namespace lv::drive

#include "platform/run_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/errors.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "livralo-run-";
constexpr std::array<int, 5> kEndingSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};

// A signal handler reaches nothing but static storage: this is the one piece
// of process-wide state of the module, filled while a run directory handles
// the ending signals and read only by the handler, which uses only
// async-signal-safe calls (getdents64, unlinkat, rmdir, sigaction, raise).
struct SignalRemoval {
  std::array<char, 4096> path{};
  int dir_fd = -1;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
  std::array<bool, kEndingSignals.size()> taken{};
  volatile sig_atomic_t armed = 0;
};
SignalRemoval signal_removal;

// The run directory's files go, then the directory. Only plain files are made
// there, so one level is enough.
void remove_now_signal_safe() {
  if (!signal_removal.armed) return;
  signal_removal.armed = 0;
  const int fd = signal_removal.dir_fd;
  alignas(8) std::array<char, 4096> buf{};
  for (int pass = 0; pass < 4; ++pass) {
    if (::lseek(fd, 0, SEEK_SET) != 0) break;
    bool removed = false;
    for (;;) {
      const long n = ::syscall(SYS_getdents64, fd, buf.data(), buf.size());
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        // struct linux_dirent64: d_ino (8), d_off (8), d_reclen (2), d_type (1), d_name.
        unsigned short reclen = 0;
        std::memcpy(&reclen, buf.data() + at + 16, sizeof reclen);
        const char* name = buf.data() + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
            ::unlinkat(fd, name, 0) == 0)
          removed = true;
        at += reclen;
      }
    }
    if (!removed) break;
  }
  ::rmdir(signal_removal.path.data());
}

extern "C" void remove_run_dir_and_reraise(int sig) {
  remove_now_signal_safe();
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (kEndingSignals[i] == sig && signal_removal.taken[i])
      ::sigaction(sig, &signal_removal.previous[i], nullptr);
  // Delivered once this handler returns, to the action that was there before
  // (the terminal's restore, or the default end).
  ::raise(sig);
}

// Takes the ending signals for `dir`, unless another run directory of this
// process already has them. Signals this process ignores stay ignored.
bool take_signals(const fs::path& dir) {
  if (signal_removal.dir_fd >= 0 || dir.native().size() >= signal_removal.path.size()) return false;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  signal_removal.dir_fd = fd;
  std::memcpy(signal_removal.path.data(), dir.c_str(), dir.native().size() + 1);
  signal_removal.armed = 1;
  struct sigaction action {};
  action.sa_handler = remove_run_dir_and_reraise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction old {};
    ::sigaction(kEndingSignals[i], nullptr, &old);
    signal_removal.taken[i] = old.sa_handler != SIG_IGN;
    if (signal_removal.taken[i])
      ::sigaction(kEndingSignals[i], &action, &signal_removal.previous[i]);
  }
  return true;
}

void give_signals_back() {
  signal_removal.armed = 0;
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    if (signal_removal.taken[i])
      ::sigaction(kEndingSignals[i], &signal_removal.previous[i], nullptr);
  signal_removal.taken = {};
  ::close(signal_removal.dir_fd);
  signal_removal.dir_fd = -1;
}

bool process_gone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::optional<pid_t> run_dir_owner(std::string_view name) {
  if (!name.starts_with(kPrefix)) return std::nullopt;
  name.remove_prefix(kPrefix.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return std::nullopt;
  long pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid <= 0 || name.size() - dash - 1 != 6) return std::nullopt;
  return static_cast<pid_t>(pid);
}

int sweep_stale_run_dirs(const fs::path& base) {
  int removed = 0;
  std::error_code ec;
  fs::directory_iterator it(base, ec);
  if (ec) return 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const auto owner = run_dir_owner(it->path().filename().string());
    if (!owner || *owner == ::getpid()) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (!process_gone(*owner)) continue;
    std::error_code gone;
    fs::remove_all(it->path(), gone);
    if (!gone) ++removed;
  }
  return removed;
}

fs::path run_dir_base() {
  // A variable naming no directory (a stale login's) is passed over.
  for (const char* var : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* dir = std::getenv(var);
    std::error_code ec;
    if (dir != nullptr && *dir == '/' && fs::is_directory(dir, ec)) return dir;
  }
  return "/tmp";
}

RunDir RunDir::create(const fs::path& base) {
  sweep_stale_run_dirs(base);
  std::string name = (base / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX"));
  if (::mkdtemp(name.data()) == nullptr) {
    const int e = errno;
    throw RunError(basic_error_from_errno(e),
                   "cannot make a run directory in " + base.string() + ": " + std::strerror(e));
  }
  RunDir made{fs::path(name)};
  made.handles_signals_ = take_signals(made.path_);
  return made;
}

RunDir::RunDir(fs::path path) : path_(std::move(path)) {}

RunDir::RunDir(RunDir&& other) noexcept
    : path_(std::move(other.path_)), handles_signals_(other.handles_signals_) {
  other.path_.clear();
  other.handles_signals_ = false;
}

RunDir::~RunDir() {
  if (handles_signals_) give_signals_back();
  if (path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

}  // namespace lv

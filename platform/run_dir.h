// A directory of one run's own: what one running suite hands from program to
// program (the hand-off file and the identity file) lives there, where no other
// run reads it, even when several computers or accounts share the data
// directory. It is made with mode 0700 and removed when the run ends, by any
// path: a normal end, an exception, or SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// SIGABRT. A run killed outright leaves its directory; the next run removes the
// directories of runs whose process is gone.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace lv {

class RunDir {
 public:
  // A new directory in `base` (see run_dir_base), named after this process;
  // first removes the directories in `base` of this account's runs whose
  // process is gone. Failure is a RunError.
  static RunDir create(const std::filesystem::path& base);
  ~RunDir();
  RunDir(RunDir&& other) noexcept;
  RunDir& operator=(RunDir&&) = delete;
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit RunDir(std::filesystem::path path);
  std::filesystem::path path_;
  bool handles_signals_ = false;
};

// Where runs make their directories: $XDG_RUNTIME_DIR when it names a
// directory (a private one of the logged-in account), else $TMPDIR, else /tmp.
std::filesystem::path run_dir_base();

// The process a run directory's name belongs to ("livralo-run-PID-XXXXXX"),
// or nothing for any other name.
std::optional<pid_t> run_dir_owner(std::string_view name);

// Removes the run directories in `base` that belong to this account and whose
// process is gone; returns how many.
int sweep_stale_run_dirs(const std::filesystem::path& base);

}  // namespace lv

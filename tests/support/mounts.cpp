/*
 * Runs a test body in a forked child with private mounts and returns its exit status.
 */
#include "tests/support/mounts.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

namespace lv::test {

int in_own_mount_namespace(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A new namespace may still share mount events with the host; making the whole tree private
    // stops that.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      ::_exit(kNoMounts);
    // Stays 1, a failure, if the body throws.
    int status = 1;
    try {
      status = body();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "child: %s\n", e.what());
    }
    ::_exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Death by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace lv::test

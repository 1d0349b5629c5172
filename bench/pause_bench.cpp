// Accuracy of the toolkit pause on the real clock, through the real terminal
// backend on a pty: pause 0.5 should last 1.000 s. Prints the median error, the
// worst one and the CPU used by the pausing process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/pty_harness.h"
#include "common/toolkit.h"
#include "common/ui.h"
#include "platform/random.h"
#include "platform/terminal_backend.h"

namespace {

constexpr int kPauses = 10;
constexpr double kV = 0.5;  // the toolkit's argument: the pause lasts 2v seconds

// In the child: the pauses, each one's real length written to `out`.
void run_pauses(int out) {
  auto backend = lv::TerminalBackend::open();
  lv::Console con(*backend);
  lv::Platform pf{con, std::filesystem::current_path(), {}, {}, {}, 0};
  lv::Random rnd(1);
  lv::Ui ui{pf, con, rnd};
  con.print("pause");
  for (int i = 0; i < kPauses; ++i) {
    const double start = lvbench::mono_s();
    lv::pause_for(ui, kV);
    const double real_s = lvbench::mono_s() - start;
    if (::write(out, &real_s, sizeof real_s) != sizeof real_s) break;
  }
}

}  // namespace

int main() {
  int fds[2];
  if (::pipe(fds) != 0) return 1;
  auto pty = lvbench::Pty::fork_run([&fds] {
    ::close(fds[0]);
    run_pauses(fds[1]);
    ::close(fds[1]);
  });
  ::close(fds[1]);
  std::vector<double> errors_ms;
  double worst_ms = 0;
  for (;;) {
    pty->drain(0.05, 0.05);
    double real_s = 0;
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) continue;
    if (::read(fds[0], &real_s, sizeof real_s) != sizeof real_s) break;
    const double err_ms = (real_s - 2 * kV) * 1000.0;
    errors_ms.push_back(std::fabs(err_ms));
    worst_ms = std::max(worst_ms, std::fabs(err_ms));
  }
  rusage ru{};
  pty->wait_exit(10, &ru);
  const double cpu_s = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                       static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
  std::printf(
      "pause %.1f (%.3f s) x %zu on a pty: median error %.2f ms, worst %.2f ms "
      "(goal: median within 5 ms); CPU of the pausing process %.1f ms in %.0f s\n",
      kV, 2 * kV, errors_ms.size(), lvbench::median(errors_ms), worst_ms, cpu_s * 1000.0,
      2 * kV * static_cast<double>(errors_ms.size()));
  return 0;
}

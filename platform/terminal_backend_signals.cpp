// Giving the terminal back: on a normal close, and from a signal handler.
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/terminal_backend_impl.h"
// After the program's headers: <term.h> defines macros named after terminfo
// capabilities (lines, columns, cursor_visible...).
#include <term.h>

namespace lv {
namespace {

// A handler can reach nothing but static storage, so this is the one piece of
// process-wide state of the backend: filled while the terminal is opened, read
// only by the handler, emptied when the terminal is closed normally. The
// handler uses only async-signal-safe calls (write, tcsetattr, ioctl).
struct SignalRestore {
  int fd = -1;
  termios saved{};
  std::array<char, 512>
      bytes{};  // attributes off, mouse off, cursor back, keypad off, alt screen off
  std::size_t len = 0;
  bool leds_saved = false;
  unsigned char leds = 0;
  volatile sig_atomic_t armed = 0;
  // What a crash did before the terminal was opened (a sanitizer's report, a
  // core dump): it is put back once the terminal is restored.
  std::array<struct sigaction, 4> previous_fault_actions{};
};
SignalRestore signal_restore;

void restore_terminal_now() {
  if (signal_restore.armed) {
    signal_restore.armed = 0;
    const char* p = signal_restore.bytes.data();
    std::size_t left = signal_restore.len;
    while (left > 0) {
      const ssize_t n = ::write(signal_restore.fd, p, left);
      if (n <= 0) break;
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    if (signal_restore.leds_saved) ::ioctl(signal_restore.fd, KDSKBLED, signal_restore.leds);
    ::tcsetattr(signal_restore.fd, TCSANOW, &signal_restore.saved);
  }
}

// A crash: the terminal is given back, the previous action put back, and the
// faulting instruction, run again on return, crashes as it would have.
extern "C" void restore_terminal_after_fault(int sig, siginfo_t* info, void*) {
  restore_terminal_now();
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
    if (kFaultSignals[i] == sig)
      ::sigaction(sig, &signal_restore.previous_fault_actions[i], nullptr);
  if (info == nullptr || info->si_code <= 0) ::raise(sig);  // sent, not a fault: raise it again
}

extern "C" void restore_terminal_and_reraise(int sig) {
  restore_terminal_now();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

const char* capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

void remember_lock_lights_for_signals(unsigned char leds) {
  signal_restore.leds = leds;
  signal_restore.leds_saved = true;
}

// Our handlers go in before curses starts, so that curses keeps its hands off
// these signals.
void TerminalBackend::Impl::take_signals() {
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_reraise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i)
    ::sigaction(kRestoringSignals[i], &action, &previous_actions[i]);
  struct sigaction fault {};
  fault.sa_sigaction = restore_terminal_after_fault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
    ::sigaction(kFaultSignals[i], &fault, &signal_restore.previous_fault_actions[i]);
  signals_taken = true;
}

void TerminalBackend::Impl::arm_signal_restore(mmask_t mouse_mask) {
  std::string bytes;
  auto add = [&bytes](const char* s) {
    if (s != nullptr) bytes += s;
  };
  add(capability("sgr0"));
  if (mouse_mask != 0) {
    if (const char* xm = capability("XM")) {
      add(tiparm(xm, 0));
    } else {
      add("\033[?1000l");
    }
  }
  add(capability("cnorm"));
  add(capability("Se"));
  add(capability("rmkx"));
  add(capability("rmcup"));
  signal_restore.fd = fd;
  signal_restore.saved = shell_mode;
  signal_restore.len = std::min(bytes.size(), signal_restore.bytes.size());
  std::memcpy(signal_restore.bytes.data(), bytes.data(), signal_restore.len);
  signal_restore.leds_saved = false;
  signal_restore.armed = 1;
}

void TerminalBackend::Impl::close() {
  signal_restore.armed = 0;
  if (screen != nullptr) {
    restore_lock_lights();
    if (cursor_shape >= 0 && reset_shape != nullptr) write_out(reset_shape);
    if (mouse) mousemask(0, nullptr);
    endwin();
    delscreen(screen);
    screen = nullptr;
    ::tcsetattr(fd, TCSANOW, &shell_mode);
  }
  if (tty != nullptr) {
    std::fclose(tty);
    tty = nullptr;
  }
  if (!signals_taken) return;
  signals_taken = false;
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i)
    ::sigaction(kRestoringSignals[i], &previous_actions[i], nullptr);
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
    ::sigaction(kFaultSignals[i], &signal_restore.previous_fault_actions[i], nullptr);
}

// Writes terminfo output straight to the terminal, after what curses sent.
void TerminalBackend::Impl::write_out(const char* bytes) {
  std::size_t left = std::strlen(bytes);
  while (left > 0) {
    const ssize_t n = ::write(fd, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace lv

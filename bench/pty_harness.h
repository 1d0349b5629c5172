// A program on a pseudo-terminal, with an in-process terminal (libvterm) that
// keeps the screen it draws: the benchmarks' way of watching what a program
// sends to a terminal and when. Figures only; nothing here asserts.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp850.h"

namespace lvbench {

inline double mono_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void append_utf8(std::string& out, uint32_t cp) {
  lv::cp850::append_utf8(out, cp);
}

// One cell as the terminal shows it: the glyph and the SGR colour numbers
// (30-37/90-97 for a foreground, 40-47/100-107 for a background, 39/49 default).
struct ShownCell {
  uint32_t ch = ' ';
  int fg = 39;
  int bg = 49;
  bool operator==(const ShownCell&) const = default;
};

class Pty {
 public:
  static constexpr int kRows = 25, kCols = 80;

  // Starts `argv` in `dir` on a new pty of 80 x 25, TERM=xterm-256color, UTF-8.
  static std::unique_ptr<Pty> spawn(const std::vector<std::string>& argv, const std::string& dir) {
    return fork_run([argv, dir] {
      if (::chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      _exit(127);
    });
  }

  // Runs `child` in a forked process whose controlling terminal is the pty.
  static std::unique_ptr<Pty> fork_run(const std::function<void()>& child) {
    auto p = std::unique_ptr<Pty>(new Pty());
    winsize ws{};
    ws.ws_row = kRows;
    ws.ws_col = kCols;
    p->pid_ = ::forkpty(&p->master_, nullptr, nullptr, &ws);
    if (p->pid_ < 0) throw std::runtime_error("forkpty failed");
    if (p->pid_ == 0) {
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("LANG", "C.UTF-8", 1);
      ::unsetenv("LC_ALL");
      child();
      _exit(0);
    }
    ::fcntl(p->master_, F_SETFL, ::fcntl(p->master_, F_GETFL) | O_NONBLOCK);
    return p;
  }

  ~Pty() {
    finish();
    vterm_free(vt_);
  }

  pid_t pid() const { return pid_; }
  std::size_t bytes() const { return bytes_; }

  // Reads output until `quiet_s` pass without any, or `max_s` in all.
  // Returns the bytes read meanwhile.
  std::size_t drain(double quiet_s, double max_s) {
    const std::size_t before = bytes_;
    const double end = mono_s() + max_s;
    double last = mono_s();
    for (;;) {
      const double now = mono_s();
      if (now >= end || now - last >= quiet_s) break;
      if (read_some(std::min(end, last + quiet_s) - now)) last = mono_s();
    }
    return bytes_ - before;
  }

  // Reads output until row `row` (1-based) holds `text`, at most `max_s`.
  bool wait_text(int row, std::string_view text, double max_s) {
    const double end = mono_s() + max_s;
    for (;;) {
      if (row_text(row).find(text) != std::string::npos) return true;
      const double now = mono_s();
      if (now >= end) return false;
      read_some(end - now);
    }
  }

  // Reads output until `pred()` holds, at most `max_s`.
  bool wait_until(const std::function<bool()>& pred, double max_s) {
    const double end = mono_s() + max_s;
    for (;;) {
      if (pred()) return true;
      const double now = mono_s();
      if (now >= end) return false;
      read_some(end - now);
    }
  }

  std::string row_text(int row) const {
    std::string out;
    for (int c = 0; c < kCols; ++c) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vs_, VTermPos{row - 1, c}, &cell);
      append_utf8(out, cell.chars[0] != 0 ? cell.chars[0] : ' ');
    }
    return out;
  }

  ShownCell cell(int row, int col) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(vs_, VTermPos{row - 1, col - 1}, &cell);
    ShownCell s;
    s.ch = cell.chars[0] != 0 ? cell.chars[0] : ' ';
    if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg))
      s.fg = cell.fg.indexed.idx < 8 ? 30 + cell.fg.indexed.idx : 90 + cell.fg.indexed.idx - 8;
    if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
      s.bg = cell.bg.indexed.idx < 8 ? 40 + cell.bg.indexed.idx : 100 + cell.bg.indexed.idx - 8;
    return s;
  }

  std::vector<ShownCell> snapshot() const {
    std::vector<ShownCell> v;
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) v.push_back(cell(r, c));
    return v;
  }

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) {
        if (errno == EAGAIN || errno == EINTR) continue;
        return;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void resize(int rows, int cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
    vterm_set_size(vt_, rows, cols);
  }

  // Ends the child (SIGTERM) and returns its wait status.
  int finish() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    const double end = mono_s() + 2;
    while (::waitpid(pid_, &status_, WNOHANG) == 0) {
      if (mono_s() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
        break;
      }
      read_some(0.01);
    }
    pid_ = -1;
    ::close(master_);
    return status_;
  }

  // Waits for the child to end by itself, reading its output meanwhile; its
  // resource use goes to `usage` when given.
  int wait_exit(double max_s, rusage* usage = nullptr) {
    const double end = mono_s() + max_s;
    rusage ignored{};
    while (pid_ > 0 && ::wait4(pid_, &status_, WNOHANG, usage ? usage : &ignored) == 0) {
      if (mono_s() > end) return finish();
      read_some(0.01);
    }
    if (pid_ > 0) {
      pid_ = -1;
      drain(0.01, 0.1);
      ::close(master_);
    }
    return status_;
  }

 private:
  Pty() {
    vt_ = vterm_new(kRows, kCols);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &Pty::on_output, this);
    vs_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(vs_, 1);
  }

  // What the terminal answers (status reports) goes back to the program.
  static void on_output(const char* s, size_t len, void* user) {
    static_cast<Pty*>(user)->send(std::string_view(s, len));
  }

  bool read_some(double timeout_s) {
    pollfd p{master_, POLLIN, 0};
    const int ms = static_cast<int>(std::max(0.0, timeout_s) * 1000.0 + 0.999);
    if (::poll(&p, 1, ms) <= 0) return false;
    std::array<char, 65536> buf{};
    const ssize_t n = ::read(master_, buf.data(), buf.size());
    if (n <= 0) return false;
    bytes_ += static_cast<std::size_t>(n);
    vterm_input_write(vt_, buf.data(), static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  int status_ = 0;
  std::size_t bytes_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* vs_ = nullptr;
};

// The fewest bytes a terminal needs to go from `before` to `after`: for each
// run of changed cells one cursor move (CUP), each glyph in UTF-8, and an SGR
// sequence wherever the colours differ from the previous cell written.
inline std::size_t minimum_update_bytes(const std::vector<ShownCell>& before,
                                        const std::vector<ShownCell>& after, int* changed_cells,
                                        int* runs) {
  std::size_t bytes = 0;
  int cur_fg = -1, cur_bg = -1;
  *changed_cells = 0;
  *runs = 0;
  for (int r = 0; r < Pty::kRows; ++r) {
    bool in_run = false;
    for (int c = 0; c < Pty::kCols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * Pty::kCols + c);
      if (before[i] == after[i]) {
        in_run = false;
        continue;
      }
      ++*changed_cells;
      if (!in_run) {
        ++*runs;
        bytes += std::to_string(r + 1).size() + std::to_string(c + 1).size() + 4;  // ESC [ r ; c H
        in_run = true;
      }
      const ShownCell& a = after[i];
      std::string codes;
      if (a.fg != cur_fg) codes += std::to_string(a.fg);
      if (a.bg != cur_bg) {
        if (!codes.empty()) codes += ';';
        codes += std::to_string(a.bg);
      }
      if (!codes.empty()) bytes += codes.size() + 3;  // ESC [ codes m
      cur_fg = a.fg;
      cur_bg = a.bg;
      std::string glyph;
      append_utf8(glyph, a.ch);
      bytes += glyph.size();
    }
  }
  return bytes;
}

}  // namespace lvbench

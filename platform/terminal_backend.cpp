/*
 * Opens the terminal through curses, shows screens on it and hands out its input. open() fills an
 * Impl step by step and wraps it in a backend only once all of them have succeeded; the destructor
 * then closes it. present() compares each screen with the stored model before drawing.
 * read_event() and idle_until() share one queue, filled by read_input(), and their deadlines count
 * on the same monotonic clock as now_s().
 */
#include "platform/terminal_backend.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/terminal_backend_impl.h"

namespace lv {

double clock_s(clockid_t id) {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  auto impl = std::make_unique<Impl>();
  // Wide characters need the character type of the user's locale; nothing else
  // of the locale is taken (numbers keep their C form).
  std::setlocale(LC_CTYPE, "");
  // Read after setlocale, since the codeset reported is that of the locale then in force.
  const char* codeset = nl_langinfo(CODESET);
  impl->utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  impl->ascii_locale = codeset != nullptr && std::strcmp(codeset, "ANSI_X3.4-1968") == 0;

  FILE* in = nullptr;
  FILE* out = nullptr;
  impl->tty = std::fopen("/dev/tty", "r+e");
  if (impl->tty != nullptr) {
    in = out = impl->tty;
  } else if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    in = stdin;
    out = stdout;
  } else {
    throw std::runtime_error("aucun terminal : le programme doit être lancé dans un terminal");
  }
  impl->fd = ::fileno(out);
  // Saved before newterm, while the modes are still those the shell left.
  if (::tcgetattr(impl->fd, &impl->shell_mode) != 0) {
    // Impl has no destructor of its own, so each failure from here on must call close() before it
    // throws.
    impl->close();
    throw std::runtime_error("le terminal ne répond pas");
  }

  impl->take_signals();
  impl->screen = newterm(nullptr, out, in);
  if (impl->screen != nullptr) set_term(impl->screen);
  // A terminal that cannot place the cursor or clear the screen (TERM=dumb)
  // would draw every screen on one line: it is refused as an unknown one.
  if (impl->screen == nullptr || capability("cup") == nullptr || capability("clear") == nullptr) {
    impl->close();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("type de terminal inconnu : ") +
                             (term != nullptr ? term : "(TERM absent)"));
  }
  // Raw mode delivers Ctrl+C and its like as characters instead of signals.
  raw();
  noecho();
  nonl();
  impl->define_keys();
  // With no click interval, curses reports a press at once instead of waiting to join it with its
  // release.
  mouseinterval(0);
  const mmask_t mask =
      mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED, nullptr);
  impl->mouse = mask != 0 && has_mouse();
  impl->init_colours();
  impl->init_glyphs();
  impl->plain_blocks = !impl->utf8 && impl->colours != ColourMode::none;
  impl->solid_blocks = impl->colours != ColourMode::none;
  impl->set_shape = capability("Ss");
  impl->reset_shape = capability("Se");
  impl->arm_signal_restore(mask);
  leaveok(stdscr, TRUE);
  curs_set(0);
  impl->cursor_visibility = 0;
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(std::move(impl)));
}

TerminalBackend::TerminalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TerminalBackend::~TerminalBackend() {
  impl_->close();
}

void TerminalBackend::present(const Screen& s) {
  Impl& t = *impl_;
  // A hidden cursor's position and shape are left out, so moving it alone draws nothing.
  const bool same = t.have_model && t.shown_valid && s.cells == t.model.cells &&
                    s.cursor_visible == t.model.cursor_visible &&
                    (!s.cursor_visible || (s.row == t.model.row && s.col == t.model.col &&
                                           s.cursor_start == t.model.cursor_start &&
                                           s.cursor_end == t.model.cursor_end));
  // Stored before the size test: wait_until_big_enough() is given no screen and can find this one
  // only here.
  t.model = s;
  t.have_model = true;
  if (same) return;
  if (t.too_small()) {
    t.wait_until_big_enough();
    return;
  }
  t.draw(s);
  t.place_cursor(s);
  wnoutrefresh(stdscr);
  doupdate();
  t.set_cursor_shape(s);
}

std::optional<Event> TerminalBackend::read_event(double deadline_s) {
  Impl& t = *impl_;
  // One read may queue several events or none (a resize, an incomplete character), hence the loop.
  // Events already queued are returned even past the deadline.
  while (t.queued.empty()) {
    if (!t.read_input(deadline_s)) return std::nullopt;
  }
  Event e = t.queued.front();
  t.queued.pop_front();
  return e;
}

std::vector<Event> TerminalBackend::idle_until(double deadline_s) {
  Impl& t = *impl_;
  // A negative deadline never passes, so this loop needs a real one.
  while (t.read_input(deadline_s)) {
  }
  std::vector<Event> received(t.queued.begin(), t.queued.end());
  t.queued.clear();
  return received;
}

double TerminalBackend::now_s() {
  return clock_s(CLOCK_MONOTONIC);
}

double TerminalBackend::time_of_day_s() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  // Seconds since local midnight: 10:30:15.25 gives 36000 + 1800 + 15.25 = 37815.25. The value
  // falls back to 0 at midnight.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The leading :: picks the curses function; without it the method would call itself.
void TerminalBackend::beep() {
  ::beep();
}

bool TerminalBackend::mouse_available() {
  return impl_->mouse;
}

}  // namespace lv

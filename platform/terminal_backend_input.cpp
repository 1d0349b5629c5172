// Reading the terminal: wget_wch with a deadline, its results decoded into
// key events and clicks, a resize or a hang-up handled where it happens.
#include <poll.h>

#include <cmath>
#include <stdexcept>

#include "platform/terminal_backend_impl.h"

namespace lv {
namespace {

struct KeySequence {
  const char* seq;
  int key;
};
constexpr std::array<KeySequence, 8> kHomeEndSequences = {{
    {"\033[1~", KEY_HOME},
    {"\033[4~", KEY_END},
    {"\033[7~", KEY_HOME},
    {"\033[8~", KEY_END},
    {"\033[H", KEY_HOME},
    {"\033[F", KEY_END},
    {"\033OH", KEY_HOME},
    {"\033OF", KEY_END},
}};

}  // namespace

void TerminalBackend::Impl::define_keys() {
  keypad(stdscr, TRUE);
  set_escdelay(25);
  define_key("\033[Z", KEY_BTAB);
  // Home and End as other terminals send them (tmux, screen, the Linux console,
  // rxvt), whatever TERM says.
  for (const auto& [seq, key] : kHomeEndSequences) define_key(seq, key);
  // The keypad in application mode: each key is the character printed on it.
  for (const KeypadSequence& k : keypad_sequences())
    define_key(k.seq, kKeypadCodeBase + static_cast<unsigned char>(k.printed));
}

// A read that failed before its time is either a signal or a terminal gone.
void TerminalBackend::Impl::check_hangup() {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    throw std::runtime_error("le terminal a été fermé");
}

void TerminalBackend::Impl::take_input(int rc, wint_t ch) {
  CursesInput in{rc == KEY_CODE_YES, static_cast<int>(ch), {}};
  if (in.function_key) {
    const char* name = keyname(in.code);
    if (name != nullptr) in.name = name;
  }
  const DecodedInput d = decode_input(in, utf8);
  switch (d.kind) {
    case DecodedInput::Kind::nothing:
      break;
    case DecodedInput::Kind::key:
      queued.push_back(Event::of_key(d.key));
      break;
    case DecodedInput::Kind::mouse:
      take_mouse();
      break;
    case DecodedInput::Kind::resize:
      if (too_small()) {
        wait_until_big_enough();
      } else {
        redraw_everything();
      }
      break;
  }
}

void TerminalBackend::Impl::take_mouse() {
  std::vector<MouseReport> newest_first;
  MEVENT m{};
  while (getmouse(&m) == OK) newest_first.push_back({m.y, m.x, m.bstate});
  for (const Click& click : clicks_of(newest_first)) queued.push_back(Event::of_click(click));
}

bool TerminalBackend::Impl::read_input(double deadline_s) {
  for (;;) {
    int timeout_ms = -1;
    if (deadline_s >= 0) {
      const double left_s = deadline_s - clock_s(CLOCK_MONOTONIC);
      // Whole milliseconds rounded down, then the last fraction rounded up: the
      // wait ends just after its deadline, never before.
      const double left_ms = std::min(left_s * 1000.0, 1e9);
      timeout_ms = left_s <= 0 ? 0 : left_ms >= 1 ? static_cast<int>(std::floor(left_ms)) : 1;
    }
    wtimeout(stdscr, timeout_ms);
    wint_t ch = 0;
    const int rc = wget_wch(stdscr, &ch);
    if (rc != ERR) {
      take_input(rc, ch);
      return true;
    }
    if (timeout_ms == 0) return false;
    if (deadline_s >= 0 && clock_s(CLOCK_MONOTONIC) >= deadline_s) return false;
    check_hangup();
  }
}

}  // namespace lv

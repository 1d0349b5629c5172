// Reading the terminal: wget_wch with a deadline, its results decoded into
// key events and clicks, a resize or a hang-up handled where it happens.
#include <poll.h>

#include <cmath>
#include <stdexcept>

#include "platform/cp850.h"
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
  bool unicode = utf8;
  if (ascii_locale && !in.function_key) {
    if (in.code < 0x80) {
      pending_utf8.clear();
    } else {
      const auto c = gather_utf8(pending_utf8, static_cast<uint8_t>(in.code));
      if (!c) return;
      in.code = static_cast<int>(*c);
      unicode = true;
    }
  }
  // What the code page lacks but spells plainly (’ œ … and the no-break
  // spaces of pasted text) comes as the keys of that spelling.
  if (unicode && !in.function_key)
    if (const auto plain = cp850::plain_spelling(static_cast<char32_t>(in.code))) {
      for (char c : *plain) queued.push_back(Event::of_key({static_cast<uint8_t>(c), false}));
      return;
    }
  const DecodedInput d = decode_input(in, unicode);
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

int TerminalBackend::Impl::read_one(wint_t& ch) {
  if (!ascii_locale) return wget_wch(stdscr, &ch);
  // wget_wch in the C locale waits without end after the first byte of a
  // UTF-8 character, swallowing the keys after it: bytes are read here.
  const int b = wgetch(stdscr);
  if (b == ERR) return ERR;
  ch = static_cast<wint_t>(b);
  return b >= KEY_MIN ? KEY_CODE_YES : OK;
}

// An Escape with a character already behind it is Alt held with that key (the
// terminal sent both at once; curses has waited its escape delay for more).
void TerminalBackend::Impl::take_escape() {
  wtimeout(stdscr, 0);
  wint_t next = 0;
  const int rc = read_one(next);
  if (rc == OK) {
    if (const auto alt = alt_key(static_cast<char32_t>(next))) {
      queued.push_back(Event::of_key(*alt));
      return;
    }
  }
  take_input(OK, 27);
  if (rc != ERR) take_input(rc, next);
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
    const int rc = read_one(ch);
    if (rc != ERR) {
      if (rc == OK && ch == 27)
        take_escape();
      else
        take_input(rc, ch);
      return true;
    }
    if (timeout_ms == 0) return false;
    if (deadline_s >= 0 && clock_s(CLOCK_MONOTONIC) >= deadline_s) return false;
    check_hangup();
  }
}

}  // namespace lv

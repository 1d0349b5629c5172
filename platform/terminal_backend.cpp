#include "platform/terminal_backend.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/cp850.h"

// ncurses' <term.h> defines macros named after terminfo capabilities.
#undef lines
#undef columns
#undef cursor_visible

namespace lv {
namespace {

// ---------------------------------------------------------------------------
// Giving the terminal back from a signal handler.
//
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

constexpr std::array<int, 5> kRestoringSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};
constexpr std::array<int, 4> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

void restore_terminal_now();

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

// A terminfo string capability, or nullptr when the terminal has none.
const char* capability(const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return nullptr;
  return s;
}

// ---------------------------------------------------------------------------
// Colours: VGA numbers are not ANSI numbers.
constexpr std::array<short, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

enum class ColourMode {
  sixteen,  // 16 foregrounds, one pair per (foreground, background)
  eight,    // 8 x 8 pairs, bright foregrounds by A_BOLD (TERM=linux)
  none,     // no colours: bold for bright, reverse for a grey background
};

struct CellLook {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};

// Extended keys by their curses code, and what they are on a PC keyboard.
struct ExtendedKey {
  int curses;
  uint16_t scan;
};
constexpr std::array<ExtendedKey, 11> kExtendedKeys = {{
    {KEY_UP, keys::kUp},
    {KEY_DOWN, keys::kDown},
    {KEY_LEFT, keys::kLeft},
    {KEY_RIGHT, keys::kRight},
    {KEY_HOME, keys::kHome},
    {KEY_END, keys::kEnd},
    {KEY_PPAGE, keys::kPageUp},
    {KEY_NPAGE, keys::kPageDown},
    {KEY_IC, keys::kInsert},
    {KEY_DC, keys::kDelete},
    {KEY_BTAB, keys::kShiftTab},
}};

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

constexpr const char* kTooSmallMessage =
    "Agrandissez la fenêtre : 80 colonnes sur 25 lignes au moins.";

constexpr const char* kTooSmallMessageAscii =
    "Agrandissez la fenetre : 80 colonnes sur 25 lignes au moins.";

double clock_s(clockid_t id) {
  timespec ts{};
  ::clock_gettime(id, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

// ---------------------------------------------------------------------------
struct TerminalBackend::Impl {
  FILE* tty = nullptr;  // the terminal, when opened from /dev/tty
  SCREEN* screen = nullptr;
  int fd = -1;
  termios shell_mode{};
  std::array<struct sigaction, kRestoringSignals.size()> previous_actions{};
  bool signals_taken = false;  // previous_actions hold what to put back

  bool utf8 = false;
  ColourMode colours = ColourMode::none;
  std::array<wchar_t, 256> glyphs{};
  std::array<CellLook, 256> looks{};

  Screen model;  // what the program last asked to show
  bool have_model = false;
  std::array<Cell, kRows * kCols> shown{};  // what the terminal shows now
  bool shown_valid = false;
  int cursor_visibility = -1;  // as last set with curs_set, -1 unknown
  int cursor_shape = -1;       // Ss parameter last sent, -1 none
  const char* set_shape = nullptr;
  const char* reset_shape = nullptr;

  bool mouse = false;
  std::deque<Event> queued;  // events read together, given one at a time

  bool leds_checked = false;
  bool leds_settable = false;
  unsigned char original_leds = 0;

  void init_colours();
  void init_glyphs();
  void arm_signal_restore(mmask_t mouse_mask);
  void close();

  bool too_small() const { return LINES < kRows || COLS < kCols; }
  void wait_until_big_enough();
  void show_too_small_message();
  void redraw_everything();
  void draw(const Screen& s);
  void place_cursor(const Screen& s);
  void write_out(const char* bytes);

  // Reads one input until the deadline; false when the deadline passed.
  bool read_input(double deadline_s);
  void take_key(int rc, wint_t ch);
  void take_mouse();
  void check_hangup();
};

void TerminalBackend::Impl::init_colours() {
  looks.fill(CellLook{});
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      colours = ColourMode::sixteen;
      // Every cell has a pair of its own; pair 0 left as the terminal's default
      // colours spares a colour change each time curses resets attributes.
      use_default_colors();
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      colours = ColourMode::eight;
    }
  }
  for (int attr = 0; attr < 256; ++attr) {
    const int fg = attr & 15;
    const int bg = (attr >> 4) & 7;
    CellLook& look = looks[static_cast<std::size_t>(attr)];
    switch (colours) {
      case ColourMode::sixteen: {
        look.pair = static_cast<short>(1 + bg * 16 + fg);
        const short ansi_fg = static_cast<short>(kVgaToAnsi[fg & 7] + (fg & 8));
        init_pair(look.pair, ansi_fg, kVgaToAnsi[static_cast<std::size_t>(bg)]);
        break;
      }
      case ColourMode::eight:
        // Pair 0 is grey on black and cannot be changed: grey on black takes
        // it, and black on black the place grey on black would have had.
        look.pair = static_cast<short>(bg * 8 + (fg & 7));
        if (look.pair == 7) {
          look.pair = 0;
        } else if (look.pair == 0) {
          look.pair = 7;
        }
        if (look.pair != 0)
          init_pair(look.pair, kVgaToAnsi[fg & 7], kVgaToAnsi[static_cast<std::size_t>(bg)]);
        if (fg & 8) look.attrs |= A_BOLD;
        break;
      case ColourMode::none:
        if (fg & 8) look.attrs |= A_BOLD;
        if (bg == 7) look.attrs |= A_REVERSE;
        break;
    }
  }
}

void TerminalBackend::Impl::init_glyphs() {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    wchar_t wc = static_cast<wchar_t>(static_cast<unsigned char>(cp850::to_ascii(byte)));
    if (utf8) {
      const auto u = static_cast<wchar_t>(cp850::to_unicode(byte));
      // A glyph that does not take exactly one cell would shift the rest of the row.
      if (::wcwidth(u) == 1) wc = u;
    }
    if (wc < 32 || wc == 127) wc = L' ';
    glyphs[static_cast<std::size_t>(b)] = wc;
  }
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
    if (leds_settable) ::ioctl(fd, KDSKBLED, original_leds);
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

// ---------------------------------------------------------------------------
// Output.

void TerminalBackend::Impl::draw(const Screen& s) {
  std::array<cchar_t, kCols> run{};
  for (int r = 0; r < kRows; ++r) {
    const std::size_t base = static_cast<std::size_t>(r) * kCols;
    int first = 0;
    int last = kCols - 1;
    if (shown_valid) {
      while (first < kCols && s.cells[base + first] == shown[base + first]) ++first;
      if (first == kCols) continue;
      while (s.cells[base + last] == shown[base + last]) --last;
    }
    // One span per row: curses itself sends only the cells that differ.
    for (int c = first; c <= last; ++c) {
      const Cell& cell = s.cells[base + c];
      const wchar_t text[2] = {glyphs[cell.ch], L'\0'};
      const CellLook& look = looks[cell.attr];
      setcchar(&run[static_cast<std::size_t>(c - first)], text, look.attrs, look.pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, r, first, run.data(), last - first + 1);
    std::copy(s.cells.begin() + static_cast<long>(base + first),
              s.cells.begin() + static_cast<long>(base + last + 1),
              shown.begin() + static_cast<long>(base + first));
  }
  shown_valid = true;
}

void TerminalBackend::Impl::place_cursor(const Screen& s) {
  const int visibility = s.cursor_visible ? 1 : 0;
  if (s.cursor_visible) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, std::clamp(s.row, 1, kRows) - 1, std::clamp(s.col, 1, kCols) - 1);
  } else {
    leaveok(stdscr, TRUE);
  }
  if (visibility != cursor_visibility) {
    curs_set(visibility);
    cursor_visibility = visibility;
  }
}

void TerminalBackend::Impl::show_too_small_message() {
  werase(stdscr);
  const std::string text = utf8 ? kTooSmallMessage : kTooSmallMessageAscii;
  // Word-wrapped into the width there is, centred.
  std::vector<std::string> lines;
  std::string line;
  std::size_t line_cells = 0;
  const std::size_t width = static_cast<std::size_t>(std::max(COLS, 1));
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    const std::size_t cells = cp850::from_utf8(word).size();
    if (line_cells > 0 && line_cells + 1 + cells > width) {
      lines.push_back(line);
      line.clear();
      line_cells = 0;
    }
    if (line_cells > 0) {
      line += ' ';
      ++line_cells;
    }
    line += word;
    line_cells += cells;
    pos = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int cells = static_cast<int>(cp850::from_utf8(lines[i]).size());
    mvwaddstr(stdscr, top + static_cast<int>(i), std::max(0, (COLS - cells) / 2), lines[i].c_str());
  }
  leaveok(stdscr, TRUE);
  curs_set(0);
  cursor_visibility = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

// Shows the message and lets nothing else happen until the window is big
// enough; input typed meanwhile is dropped.
void TerminalBackend::Impl::wait_until_big_enough() {
  while (too_small()) {
    show_too_small_message();
    wtimeout(stdscr, -1);
    wint_t ch = 0;
    if (wget_wch(stdscr, &ch) == ERR) check_hangup();
  }
  redraw_everything();
}

void TerminalBackend::Impl::redraw_everything() {
  werase(stdscr);
  clearok(curscr, TRUE);
  shown_valid = false;
  cursor_visibility = -1;
  if (have_model) {
    draw(model);
    place_cursor(model);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// ---------------------------------------------------------------------------
// Input.

// A read that failed before its time is either a signal or a terminal gone.
void TerminalBackend::Impl::check_hangup() {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    throw std::runtime_error("le terminal a été fermé");
}

void TerminalBackend::Impl::take_key(int rc, wint_t ch) {
  if (rc == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    if (code == KEY_MOUSE) {
      take_mouse();
    } else if (code == KEY_RESIZE) {
      if (too_small()) {
        wait_until_big_enough();
      } else {
        redraw_everything();
      }
    } else if (code == KEY_ENTER) {
      queued.push_back(Event::of_key({keys::kEnter, false}));
    } else if (code == KEY_BACKSPACE) {
      queued.push_back(Event::of_key({keys::kBackspace, false}));
    } else {
      for (const ExtendedKey& k : kExtendedKeys)
        if (k.curses == code) queued.push_back(Event::of_key({k.scan, true}));
    }
    return;
  }
  const char32_t c = static_cast<char32_t>(ch);
  if (c == 10 || c == 13) {
    queued.push_back(Event::of_key({keys::kEnter, false}));
  } else if (c == 8 || c == 127) {
    queued.push_back(Event::of_key({keys::kBackspace, false}));
  } else if (c == 0) {
    // Ctrl+Space: nothing a program reads.
  } else if (c < 32) {
    queued.push_back(Event::of_key({static_cast<uint16_t>(c), false}));
  } else if (c < 127) {
    queued.push_back(Event::of_key({static_cast<uint16_t>(c), false}));
  } else if (utf8) {
    if (auto b = cp850::from_unicode(c)) queued.push_back(Event::of_key({*b, false}));
  }
}

// A press and its release read together are queued newest first: apply them
// oldest first, so that the press is never lost.
void TerminalBackend::Impl::take_mouse() {
  std::vector<MEVENT> newest_first;
  MEVENT m{};
  while (getmouse(&m) == OK) newest_first.push_back(m);
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
    const bool left = (it->bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0;
    const bool right = (it->bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) != 0;
    if (!left && !right) continue;
    if (it->y < 0 || it->y >= kRows || it->x < 0 || it->x >= kCols) continue;
    Click click{it->y + 1, it->x + 1, left, right && !left};
    queued.push_back(Event::of_click(click));
  }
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
      take_key(rc, ch);
      return true;
    }
    if (timeout_ms == 0) return false;
    if (deadline_s >= 0 && clock_s(CLOCK_MONOTONIC) >= deadline_s) return false;
    check_hangup();
  }
}

// ---------------------------------------------------------------------------

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  auto impl = std::make_unique<Impl>();
  // Wide characters need the character type of the user's locale; nothing else
  // of the locale is taken (numbers keep their C form).
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  impl->utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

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
  if (::tcgetattr(impl->fd, &impl->shell_mode) != 0) {
    impl->close();
    throw std::runtime_error("le terminal ne répond pas");
  }

  // Our handlers go in first, so that curses keeps its hands off these signals.
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_reraise;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kRestoringSignals.size(); ++i)
    ::sigaction(kRestoringSignals[i], &action, &impl->previous_actions[i]);
  struct sigaction fault {};
  fault.sa_sigaction = restore_terminal_after_fault;
  fault.sa_flags = SA_SIGINFO;
  sigemptyset(&fault.sa_mask);
  for (std::size_t i = 0; i < kFaultSignals.size(); ++i)
    ::sigaction(kFaultSignals[i], &fault, &signal_restore.previous_fault_actions[i]);
  impl->signals_taken = true;

  impl->screen = newterm(nullptr, out, in);
  if (impl->screen == nullptr) {
    impl->close();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("type de terminal inconnu : ") +
                             (term != nullptr ? term : "(TERM absent)"));
  }
  set_term(impl->screen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  define_key("\033[Z", KEY_BTAB);
  // Home and End as other terminals send them (tmux, screen, the Linux console,
  // rxvt), whatever TERM says.
  for (const auto& [seq, key] : kHomeEndSequences) define_key(seq, key);
  mouseinterval(0);
  const mmask_t mask =
      mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED, nullptr);
  impl->mouse = mask != 0 && has_mouse();
  impl->init_colours();
  impl->init_glyphs();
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
  const bool same = t.have_model && t.shown_valid && s.cells == t.model.cells &&
                    s.cursor_visible == t.model.cursor_visible &&
                    (!s.cursor_visible || (s.row == t.model.row && s.col == t.model.col &&
                                           s.cursor_start == t.model.cursor_start &&
                                           s.cursor_end == t.model.cursor_end));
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
  if (s.cursor_visible && t.set_shape != nullptr) {
    // A tall cursor (insert) is a block, the usual two scan lines an underline.
    const int shape = s.cursor_end - s.cursor_start >= 3 ? 2 : 4;
    if (shape != t.cursor_shape) {
      t.write_out(tiparm(t.set_shape, shape));
      t.cursor_shape = shape;
    }
  }
}

std::optional<Event> TerminalBackend::read_event(double deadline_s) {
  Impl& t = *impl_;
  while (t.queued.empty()) {
    if (!t.read_input(deadline_s)) return std::nullopt;
  }
  Event e = t.queued.front();
  t.queued.pop_front();
  return e;
}

std::vector<Event> TerminalBackend::idle_until(double deadline_s) {
  Impl& t = *impl_;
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
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         static_cast<double>(ts.tv_nsec) * 1e-9;
}

void TerminalBackend::beep() {
  ::beep();
}

bool TerminalBackend::mouse_available() {
  return impl_->mouse;
}

bool TerminalBackend::set_real_locks(bool caps, bool num) {
  Impl& t = *impl_;
  if (!t.leds_checked) {
    t.leds_checked = true;
    unsigned char flags = 0;
    // Only a Linux virtual console answers; a pty says ENOTTY.
    if (::ioctl(t.fd, KDGKBLED, &flags) == 0) {
      t.leds_settable = true;
      t.original_leds = flags;
      signal_restore.leds = flags;
      signal_restore.leds_saved = true;
    }
  }
  if (!t.leds_settable) return false;
  unsigned char flags = 0;
  if (::ioctl(t.fd, KDGKBLED, &flags) != 0) return false;
  flags = static_cast<unsigned char>(flags & ~(LED_CAP | LED_NUM));
  if (caps) flags |= LED_CAP;
  if (num) flags |= LED_NUM;
  return ::ioctl(t.fd, KDSKBLED, flags) == 0;
}

}  // namespace lv

// The terminal backend's state and the pieces its files share. Private to the
// terminal_backend*.cpp files.
#pragma once
// The program's headers before curses.h, whose macros (border...) would clash.
#include "platform/terminal_backend.h"
#include "platform/terminal_backend_keys.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <termios.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <deque>

namespace lv {

// Signals that give the terminal back and end the program as they would have,
// and crashes that give it back before they run their course.
inline constexpr std::array<int, 5> kRestoringSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};
inline constexpr std::array<int, 4> kFaultSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

enum class ColourMode {
  sixteen,  // 16 foregrounds, one pair per (foreground, background)
  eight,    // 8 x 8 pairs, bright foregrounds by A_BOLD (TERM=linux)
  none,     // no colours: bold for bright, reverse for a grey background
};

struct CellLook {
  attr_t attrs = A_NORMAL;
  short pair = 0;
};

// A terminfo string capability, or nullptr when the terminal has none.
const char* capability(const char* name);

// Seconds on the given clock.
double clock_s(clockid_t id);

struct TerminalBackend::Impl {
  FILE* tty = nullptr;  // the terminal, when opened from /dev/tty
  SCREEN* screen = nullptr;
  int fd = -1;
  termios shell_mode{};
  std::array<struct sigaction, kRestoringSignals.size()> previous_actions{};
  bool signals_taken = false;  // previous_actions hold what to put back

  bool utf8 = false;
  bool ascii_locale = false;  // LANG=C: input is read as bytes, UTF-8 gathered here
  std::string pending_utf8;   // bytes of a character not yet complete
  ColourMode colours = ColourMode::none;
  bool plain_blocks = false;        // blocks shown as coloured blanks (no UTF-8, colours)
  bool solid_blocks = false;        // full blocks shown as blanks on their colour (colours)
  bool bright_backgrounds = false;  // background colours 8-15 can be shown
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

  // terminal_backend_signals.cpp
  void take_signals();
  void arm_signal_restore(mmask_t mouse_mask);
  void close();
  void write_out(const char* bytes);

  // terminal_backend_looks.cpp
  void init_colours();
  void init_glyphs();

  // terminal_backend_output.cpp
  bool too_small() const { return LINES < kRows || COLS < kCols; }
  void wait_until_big_enough();
  void show_too_small_message();
  void redraw_everything();
  void draw(const Screen& s);
  void place_cursor(const Screen& s);
  void set_cursor_shape(const Screen& s);

  // terminal_backend_input.cpp
  void define_keys();
  // Reads one input until the deadline; false when the deadline passed.
  bool read_input(double deadline_s);
  void take_input(int rc, wint_t ch);
  int read_one(wint_t& ch);
  void take_escape();
  void take_mouse();
  void check_hangup();

  // terminal_backend_locks.cpp
  void restore_lock_lights();
};

// The lock lights to put back from a signal handler, once they were read.
void remember_lock_lights_for_signals(unsigned char leds);

}  // namespace lv

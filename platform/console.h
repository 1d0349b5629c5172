// The console: the screen model, the input queue, the clock and the lock keys
// of one process, over a backend (the ncursesw terminal or the test script).
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace lv {

// One key press: an ordinary key gives its CP850 code, an extended key its scan code.
struct Key {
  uint16_t code = 0;
  bool extended = false;
};

// Scan codes of the extended keys, and the ordinary codes the programs compare.
namespace keys {
constexpr uint16_t kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;
constexpr uint16_t kShiftTab = 15, kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77,
                   kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
}  // namespace keys

// A left or right button press at a text cell (row 1-25, column 1-80).
struct Click {
  int row = 1;
  int col = 1;
  bool left = true;
  bool right = false;
};

struct Event {
  enum class Kind { key, click } kind = Kind::key;
  Key key{};
  Click click{};
  static Event of_key(Key k) { return Event{Kind::key, k, {}}; }
  static Event of_click(Click c) { return Event{Kind::click, {}, c}; }
  bool is_key() const { return kind == Kind::key; }
  bool is_click() const { return kind == Kind::click; }
};

// The mouse state of one run, held by the console and reached only through
// Console::mouse(). The mouse layer (common/mouse.cpp) probes it and reports
// the press; wait_event notes each click it hands out.
struct MouseState {
  bool probed = false;  // probed once, then present or not for good
  bool present = false;
  bool pointer_shown = false;
  Click last_click{};             // the last click handed out by wait_event
  bool press_unreported = false;  // the position service reports each press once
};

// What a backend provides. Times are seconds on a monotonic clock.
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen model (a terminal sends only what changed).
  virtual void present(const Screen&) {}
  // Waits for the next input event until the deadline (negative: no deadline).
  virtual std::optional<Event> read_event(double deadline_s) = 0;
  // Waits until the deadline without the program looking at input: events that
  // arrive meanwhile are returned so that the console keeps them buffered.
  virtual std::vector<Event> idle_until(double deadline_s) = 0;
  virtual double now_s() = 0;
  // Seconds since midnight of the time of day, for the random seed.
  virtual double time_of_day_s() { return now_s(); }
  virtual void beep() {}
  virtual bool mouse_available() { return false; }
  // Sets the real lock keys where the system allows it; false when it cannot.
  virtual bool set_real_locks(bool /*caps*/, bool /*num*/) { return false; }
};

class Console {
 public:
  explicit Console(Backend& backend);

  Backend& backend() { return backend_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Drawing through the screen model.
  void locate(int row, int col) { screen_locate(screen_, row, col); }
  void color(int fg, int bg = -1) { screen_color(screen_, fg, bg); }
  void print(std::string_view bytes) { screen_print(screen_, bytes); }
  void newline() { screen_newline(screen_); }
  void print_line(std::string_view bytes) {
    print(bytes);
    newline();
  }
  void cls() { screen_cls(screen_); }
  void view_print(int top, int bottom) { screen_view_print(screen_, top, bottom); }
  void view_print_reset() { screen_view_print_reset(screen_); }
  void show_cursor(bool on) { screen_.cursor_visible = on; }
  void cursor_shape(int start, int end) {
    screen_.cursor_start = start;
    screen_.cursor_end = end;
  }
  void border(int colour) { screen_.border = colour; }
  uint8_t char_at(int row, int col) const { return cell_at(screen_, row, col).ch; }
  uint8_t attr_at(int row, int col) const { return cell_at(screen_, row, col).attr; }
  int row() const { return screen_.row; }
  int col() const { return screen_.col; }
  int fg() const { return screen_.fg; }
  int bg() const { return screen_.bg; }

  void beep();
  // Shows the model now; every wait does this first.
  void refresh();

  // Input. Emptying the buffer discards every event already received.
  void flush_input();
  // Next event until the deadline (negative: none); the screen is shown first.
  // Clicks come only while the mouse is present (see mouse_reset).
  std::optional<Event> wait_event(double deadline_s);
  // Lets the clock run until the deadline; input received meanwhile stays buffered.
  void idle_until(double deadline_s);
  double now_s() { return backend_.now_s(); }
  double time_of_day_s() { return backend_.time_of_day_s(); }

  MouseState& mouse() { return mouse_; }
  const MouseState& mouse() const { return mouse_; }
  // Forgets every click received so far, reported or not (a mouse reset).
  void discard_clicks();

  // Lock keys. Where the real state cannot be set (a terminal emulator), Caps
  // Lock on is emulated by swapping the case of the plain letters a-z / A-Z.
  void set_locks(bool caps, bool num);
  bool caps_lock() const { return caps_; }
  bool num_lock() const { return num_; }

  // Beeps so far, counted here only (tests read it).
  int beeps = 0;

 private:
  Event adjust(Event e) const;

  Backend& backend_;
  Screen screen_;
  std::deque<Event> pending_;
  MouseState mouse_;
  bool caps_ = false;
  bool num_ = false;
  bool caps_emulated_ = false;
};

}  // namespace lv

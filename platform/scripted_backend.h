// The test backend: input from a script, a virtual clock that jumps forward
// while the program waits, the screen readable as text (the console counts the beeps).
//
// A scripted event without a time becomes available as soon as the program
// reads input after the previous event was taken (so emptying the keyboard
// buffer never eats it). An event given a delay arrives that many seconds after
// the program first reads input once the previous event was taken; one given an
// absolute time arrives when the virtual clock reaches it (it can then land in a
// pause and be discarded by the next emptying of the buffer, as a key typed
// ahead would be). When the script has run out, a wait without deadline, or a
// clock run (waits or pauses) far past the last event, ends the test with
// ScriptExhausted.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"

namespace lv {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptedBackend : public Backend {
 public:
  ScriptedBackend();

  // Script building. Text is UTF-8; each character becomes one key.
  ScriptedBackend& key(uint16_t code);
  ScriptedBackend& ext(uint16_t scan_code);  // extended key by scan code
  ScriptedBackend& type(std::string_view utf8);
  ScriptedBackend& click(int row, int col);
  // The next event arrives this many seconds after the program starts waiting.
  ScriptedBackend& after(double delay_s);
  // The next event arrives at this absolute virtual time.
  ScriptedBackend& at(double time_s);
  ScriptedBackend& push(Event e);

  std::size_t remaining() const { return script_.size(); }

  // Backend.
  void present(const Screen& s) override;
  std::optional<Event> read_event(double deadline_s) override;
  std::vector<Event> idle_until(double deadline_s) override;
  double now_s() override { return now_; }
  double time_of_day_s() override { return time_of_day_start_ + now_; }
  bool mouse_available() override { return mouse; }
  bool set_real_locks(bool caps, bool num) override;

  // Settings and records for tests.
  bool mouse = true;
  bool real_locks = true;               // behave like a console whose lock keys can be set
  double time_of_day_start_ = 36000.0;  // 10:00:00
  double run_limit_s = 4 * 3600.0;      // a program waiting this long past the script fails
  int presents = 0;
  bool caps = false, num = false;
  Screen last_shown;

 private:
  struct Step {
    Event event;
    double delay_s = 0;  // relative arrival, from the first read after the previous event
    double at_s = -1;    // absolute arrival, or -1
  };
  // Arrival time of the head event, once known.
  double head_arrival(bool reading);
  void take_head(Event& out);
  void check_limit(double t) const;

  std::deque<Step> script_;
  double now_ = 0.0;
  double next_delay_ = 0.0;
  double next_at_ = -1.0;
  double head_since_ = -1.0;  // when the program first read input for the head event
  double last_taken_ = 0.0;
};

}  // namespace lv

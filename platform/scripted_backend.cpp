/*
 * Plays a queue of steps against a virtual clock, now_, which moves only inside read_event and
 * idle_until and never goes back. The builder calls append steps; head_arrival works out when the
 * front one is due and take_head removes it, noting the time for the limits that stop an endless
 * wait.
 */
#include "platform/scripted_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/cp850.h"

namespace lv {

namespace {
constexpr double kIdleLimit_s = 24 * 3600.0;
}  // namespace

ScriptedBackend::ScriptedBackend() = default;

ScriptedBackend& ScriptedBackend::push(Event e) {
  // The pending delay and time belong to one step and are reset below, so after() or at() before
  // type() affects only its first character.
  script_.push_back(Step{e, next_delay_, next_at_});
  next_delay_ = 0;
  next_at_ = -1;
  return *this;
}

ScriptedBackend& ScriptedBackend::key(uint16_t code) {
  return push(Event::of_key(Key{code, false}));
}
ScriptedBackend& ScriptedBackend::ext(uint16_t scan) {
  return push(Event::of_key(Key{scan, true}));
}
ScriptedBackend& ScriptedBackend::type(std::string_view utf8) {
  for (char ch : cp850::from_utf8(utf8)) key(static_cast<uint8_t>(ch));
  return *this;
}
ScriptedBackend& ScriptedBackend::click(int row, int col) {
  return push(Event::of_click(Click{row, col, true, false}));
}
ScriptedBackend& ScriptedBackend::after(double delay_s) {
  next_delay_ = delay_s;
  return *this;
}
ScriptedBackend& ScriptedBackend::at(double time_s) {
  next_at_ = time_s;
  return *this;
}

void ScriptedBackend::present(const Screen& s) {
  ++presents;
  last_shown = s;
}

bool ScriptedBackend::set_real_locks(bool c, bool n) {
  caps = c;
  num = n;
  return real_locks;
}

double ScriptedBackend::head_arrival(bool reading) {
  const Step& h = script_.front();
  // An absolute time wins over a delay when both were given.
  if (h.at_s >= 0) return h.at_s;
  if (head_since_ < 0) {
    // A pause does not start the count for a relative event, so idle_until leaves it queued until
    // a read has begun to wait for it.
    if (!reading) return -1;  // not yet waited for: not arrived
    head_since_ = now_;
  }
  return head_since_ + h.delay_s;
}

void ScriptedBackend::take_head(Event& out) {
  out = script_.front().event;
  script_.pop_front();
  head_since_ = -1;
  last_taken_ = now_;
}

void ScriptedBackend::check_limit(double t) const {
  // With the last event taken at 100 s and a limit of 14400 s, a deadline of 14500 passes and a
  // later one throws.
  if (t > last_taken_ + run_limit_s)
    throw ScriptExhausted("the program kept waiting far past the end of the script");
}

std::optional<Event> ScriptedBackend::read_event(double deadline_s) {
  if (script_.empty()) {
    if (deadline_s < 0)
      throw ScriptExhausted("the program waits for input but the script has ended");
    check_limit(deadline_s);
    now_ = std::max(now_, deadline_s);
    return std::nullopt;
  }
  const double arrival = head_arrival(true);
  // A negative deadline means none. With a delay of 2 first read at 10, a deadline of 11 returns
  // nothing and sets the clock to 11; head_since_ stays 10, so a read with deadline 12 gets the
  // event.
  if (deadline_s >= 0 && arrival > deadline_s) {
    now_ = std::max(now_, deadline_s);
    return std::nullopt;
  }
  now_ = std::max(now_, arrival);
  Event e;
  take_head(e);
  return e;
}

std::vector<Event> ScriptedBackend::idle_until(double deadline_s) {
  std::vector<Event> received;
  while (!script_.empty()) {
    const double arrival = head_arrival(false);
    if (arrival < 0 || arrival > deadline_s) break;
    now_ = std::max(now_, arrival);
    Event e;
    take_head(e);
    received.push_back(e);
  }
  // A program that only pauses, never reading, would otherwise idle for ever:
  // a pause begun a virtual day past the last event taken ends the test.
  if (received.empty() && now_ > last_taken_ + kIdleLimit_s)
    throw ScriptExhausted("the program kept pausing far past the end of the script");
  now_ = std::max(now_, deadline_s);
  return received;
}

}  // namespace lv

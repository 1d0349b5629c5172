/*
 * Passes screen and input between a program and its backend. Events that arrive during idle_until
 * wait in pending_, which wait_event empties before it asks the backend, so input keeps its order.
 * Letter case is swapped as an event is handed out, following the lock state of that moment.
 */
#include "platform/console.h"

#include <algorithm>

namespace lv {

Console::Console(Backend& backend) : backend_(backend) {}

void Console::beep() {
  ++beeps;
  backend_.beep();
}

void Console::refresh() {
  backend_.present(screen_);
}

void Console::flush_input() {
  // Take what the backend has already received, then drop all of it.
  for (const Event& e : backend_.idle_until(backend_.now_s())) (void)e;
  pending_.clear();
}

Event Console::adjust(Event e) const {
  if (e.is_key() && !e.key.extended && caps_emulated_) {
    auto c = e.key.code;
    if (c >= 'a' && c <= 'z') {
      e.key.code = static_cast<uint16_t>(c - 32);
    } else if (c >= 'A' && c <= 'Z') {
      e.key.code = static_cast<uint16_t>(c + 32);
    }
  }
  return e;
}

std::optional<Event> Console::wait_event(double deadline_s) {
  refresh();
  for (;;) {
    std::optional<Event> e;
    if (!pending_.empty()) {
      e = pending_.front();
      pending_.pop_front();
    } else {
      e = backend_.read_event(deadline_s);
    }
    if (!e) return std::nullopt;
    // A click without a mouse is dropped, and the wait goes on to the same deadline.
    if (e->is_click() && !mouse_.present) continue;
    if (e->is_click()) {
      mouse_.last_click = e->click;
      mouse_.press_unreported = true;
    }
    return adjust(*e);
  }
}

void Console::idle_until(double deadline_s) {
  refresh();
  for (const Event& e : backend_.idle_until(deadline_s)) pending_.push_back(e);
}

void Console::discard_clicks() {
  // Clicks the backend has received but not yet handed out go too; keys stay.
  for (const Event& e : backend_.idle_until(backend_.now_s())) pending_.push_back(e);
  std::erase_if(pending_, [](const Event& e) { return e.is_click(); });
  // A press already handed out by wait_event must not be reported after the reset.
  mouse_.press_unreported = false;
}

void Console::set_locks(bool caps, bool num) {
  caps_ = caps;
  num_ = num;
  const bool real = backend_.set_real_locks(caps, num);
  // Swapping on top of a real Caps Lock would undo it, so emulation needs the backend's refusal.
  caps_emulated_ = caps && !real;
}

}  // namespace lv

// The terminal backend on ncursesw: shows the screen model (only what changed),
// reads keys and xterm mouse reports, restores the terminal on every exit.
#pragma once
#include <memory>

#include "platform/console.h"

namespace lv {

class TerminalBackend : public Backend {
 public:
  // Opens the terminal (newterm on the controlling terminal). Throws
  // std::runtime_error with a plain message when there is no usable terminal.
  static std::unique_ptr<TerminalBackend> open();
  ~TerminalBackend() override;

  void present(const Screen& s) override;
  std::optional<Event> read_event(double deadline_s) override;
  std::vector<Event> idle_until(double deadline_s) override;
  double now_s() override;
  double time_of_day_s() override;
  void beep() override;
  bool mouse_available() override;
  bool set_real_locks(bool caps, bool num) override;

  struct Impl;

 private:
  explicit TerminalBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lv

#include "platform/terminal_backend.h"

#include <stdexcept>

namespace lv {

struct TerminalBackend::Impl {};

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  throw std::runtime_error("terminal backend not built yet");
}
TerminalBackend::TerminalBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TerminalBackend::~TerminalBackend() = default;
void TerminalBackend::present(const Screen&) {}
std::optional<Event> TerminalBackend::read_event(double) { return std::nullopt; }
std::vector<Event> TerminalBackend::idle_until(double) { return {}; }
double TerminalBackend::now_s() { return 0; }
double TerminalBackend::time_of_day_s() { return 0; }
void TerminalBackend::beep() {}
bool TerminalBackend::mouse_available() { return false; }
bool TerminalBackend::set_real_locks(bool, bool) { return false; }

}  // namespace lv

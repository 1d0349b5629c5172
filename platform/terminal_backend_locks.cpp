// The real Caps Lock and Num Lock lights, where the terminal is a Linux
// virtual console.
#include <linux/kd.h>
#include <sys/ioctl.h>

#include "platform/terminal_backend_impl.h"

namespace lv {

void TerminalBackend::Impl::restore_lock_lights() {
  if (leds_settable) ::ioctl(fd, KDSKBLED, original_leds);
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
      remember_lock_lights_for_signals(flags);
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

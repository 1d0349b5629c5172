#include "platform/terminal_backend_keys.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <array>

#include "platform/cp850.h"

namespace lv {
namespace {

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

DecodedInput decode_function_key(int code) {
  if (code == KEY_MOUSE) return {DecodedInput::Kind::mouse, {}};
  if (code == KEY_RESIZE) return {DecodedInput::Kind::resize, {}};
  if (code == KEY_ENTER) return DecodedInput::of({keys::kEnter, false});
  if (code == KEY_BACKSPACE) return DecodedInput::of({keys::kBackspace, false});
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.curses == code) return DecodedInput::of({k.scan, true});
  return {};
}

DecodedInput decode_character(char32_t c, bool utf8) {
  if (c == 10 || c == 13) return DecodedInput::of({keys::kEnter, false});
  if (c == 8 || c == 127) return DecodedInput::of({keys::kBackspace, false});
  if (c == 0) return {};  // Ctrl+Space: nothing a program reads
  if (c < 127) return DecodedInput::of({static_cast<uint16_t>(c), false});
  if (utf8)
    if (auto b = cp850::from_unicode(c)) return DecodedInput::of({*b, false});
  return {};
}

}  // namespace

DecodedInput decode_input(const CursesInput& in, bool utf8) {
  if (in.function_key) return decode_function_key(in.code);
  return decode_character(static_cast<char32_t>(in.code), utf8);
}

std::vector<Click> clicks_of(const std::vector<MouseReport>& newest_first) {
  std::vector<Click> clicks;
  // Oldest first, so that a press read with its release is never lost.
  for (auto it = newest_first.rbegin(); it != newest_first.rend(); ++it) {
    const bool left = (it->bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED)) != 0;
    const bool right = (it->bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED)) != 0;
    if (!left && !right) continue;
    if (it->y < 0 || it->y >= kRows || it->x < 0 || it->x >= kCols) continue;
    clicks.push_back(Click{it->y + 1, it->x + 1, left, right && !left});
  }
  return clicks;
}

}  // namespace lv

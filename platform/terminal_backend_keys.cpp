#include "platform/terminal_backend_keys.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

#include <array>
#include <optional>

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

// With Shift, the grey keys give the PC the same codes as alone.
constexpr std::array<ExtendedKey, 10> kShiftedKeys = {{
    {KEY_SR, keys::kUp},
    {KEY_SF, keys::kDown},
    {KEY_SLEFT, keys::kLeft},
    {KEY_SRIGHT, keys::kRight},
    {KEY_SHOME, keys::kHome},
    {KEY_SEND, keys::kEnd},
    {KEY_SPREVIOUS, keys::kPageUp},
    {KEY_SNEXT, keys::kPageDown},
    {KEY_SIC, keys::kInsert},
    {KEY_SDC, keys::kDelete},
}};

// The keypad's corner and centre keys as terminfo names them (ka1 the upper
// left...): in application mode they are the digits printed on them.
constexpr std::array<ExtendedKey, 5> kKeypadCorners = {{
    {KEY_A1, '7'},
    {KEY_A3, '9'},
    {KEY_B2, '5'},
    {KEY_C1, '1'},
    {KEY_C3, '3'},
}};

// Keys with Ctrl or Alt, which terminfo knows only by extended names
// (5 Ctrl, 3 Alt, 2 Shift, 6 Ctrl+Shift), and their PC codes.
struct NamedKey {
  std::string_view name;
  uint16_t scan;
};
constexpr std::array<NamedKey, 28> kNamedKeys = {{
    {"kUP2", keys::kUp}, {"kDN2", keys::kDown}, {"kLFT2", keys::kLeft}, {"kRIT2", keys::kRight},
    {"kLFT5", 115},      {"kRIT5", 116},        {"kEND5", 117},         {"kNXT5", 118},
    {"kHOM5", 119},      {"kPRV5", 132},        {"kUP5", 141},          {"kDN5", 145},
    {"kIC5", 146},       {"kDC5", 147},         {"kLFT6", 115},         {"kRIT6", 116},
    {"kHOM3", 151},      {"kUP3", 152},         {"kPRV3", 153},         {"kLFT3", 155},
    {"kRIT3", 157},      {"kEND3", 159},        {"kDN3", 160},          {"kNXT3", 161},
    {"kIC3", 162},       {"kDC3", 163},         {"kUP6", 141},          {"kDN6", 145},
}};

// F1-F10 are 59-68 and F11, F12 133, 134; with Shift 84-93, 135, 136; with
// Ctrl 94-103, 137, 138; with Alt 104-113, 139, 140. Terminfo numbers them on
// from F13 by twelves: Shift, Ctrl, Ctrl+Shift, Alt.
std::optional<uint16_t> scan_code_of_function_key(int n) {
  constexpr std::array<int, 5> kTens = {59, 84, 94, -1, 104};
  constexpr std::array<int, 5> kElevens = {133, 135, 137, -1, 139};
  if (n < 1 || n > 60) return std::nullopt;
  const auto shift_state = static_cast<std::size_t>((n - 1) / 12);
  const int key = (n - 1) % 12 + 1;
  const int base = key <= 10 ? kTens[shift_state] : kElevens[shift_state];
  if (base < 0) return std::nullopt;  // Ctrl+Shift: no PC code
  return static_cast<uint16_t>(base + (key <= 10 ? key - 1 : key - 11));
}

DecodedInput decode_function_key(int code, std::string_view name) {
  if (code == KEY_MOUSE) return {DecodedInput::Kind::mouse, {}};
  if (code == KEY_RESIZE) return {DecodedInput::Kind::resize, {}};
  if (code == KEY_ENTER) return DecodedInput::of({keys::kEnter, false});
  if (code == KEY_BACKSPACE) return DecodedInput::of({keys::kBackspace, false});
  if (code > kKeypadCodeBase && code < kKeypadCodeBase + 128)
    return DecodedInput::of({static_cast<uint16_t>(code - kKeypadCodeBase), false});
  for (const ExtendedKey& k : kKeypadCorners)
    if (k.curses == code) return DecodedInput::of({k.scan, false});
  for (const ExtendedKey& k : kExtendedKeys)
    if (k.curses == code) return DecodedInput::of({k.scan, true});
  for (const ExtendedKey& k : kShiftedKeys)
    if (k.curses == code) return DecodedInput::of({k.scan, true});
  if (code >= KEY_F(1) && code <= KEY_F(63))
    if (auto scan = scan_code_of_function_key(code - KEY_F0))
      return DecodedInput::of({*scan, true});
  for (const NamedKey& k : kNamedKeys)
    if (k.name == name) return DecodedInput::of({k.scan, true});
  // Any other key is still an extended key, one that no routine names.
  return DecodedInput::of({0, true});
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

const std::vector<KeypadSequence>& keypad_sequences() {
  static const std::vector<KeypadSequence> sequences = {
      {"\033Oj", '*'}, {"\033Ok", '+'}, {"\033Ol", ','}, {"\033Om", '-'}, {"\033On", '.'},
      {"\033Oo", '/'}, {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'}, {"\033Os", '3'},
      {"\033Ot", '4'}, {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'}, {"\033Ox", '8'},
      {"\033Oy", '9'}, {"\033OX", '='},
  };
  return sequences;
}

std::optional<Key> alt_key(char32_t c) {
  if (c < 32 || c == 127) return std::nullopt;
  return Key{0, true};
}

std::optional<char32_t> gather_utf8(std::string& pending, uint8_t byte) {
  const auto length_of = [](uint8_t lead) -> std::size_t {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
  };
  if ((byte & 0xC0) != 0x80) {  // not a continuation byte: a new start, or nothing
    pending.assign(length_of(byte) != 0 ? 1 : 0, static_cast<char>(byte));
    return std::nullopt;
  }
  if (pending.empty()) return std::nullopt;
  pending.push_back(static_cast<char>(byte));
  const auto lead = static_cast<uint8_t>(pending[0]);
  const std::size_t length = length_of(lead);
  if (pending.size() < length) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<uint8_t>(pending[i]) & 0x3F);
  pending.clear();
  return c;
}

DecodedInput decode_input(const CursesInput& in, bool utf8) {
  if (in.function_key) return decode_function_key(in.code, in.name);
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

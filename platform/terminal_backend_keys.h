// Key decoding of the terminal backend, as pure functions: what ncurses hands
// over (wget_wch's result, the mouse events of getmouse) in, key events out.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace lv {

// One result of wget_wch.
struct CursesInput {
  bool function_key = false;  // wget_wch returned KEY_CODE_YES: `code` is a KEY_ code
  int code = 0;               // the KEY_ code, or the character (a code point)
  std::string_view name{};    // keyname() of a function key, for those known only by name
};

// The codes the backend gives the keypad's sequences in application mode (see
// keypad_sequences): the code of the character printed on the key, above this.
inline constexpr int kKeypadCodeBase = 0x7f00;

// The keypad in application mode, as xterm-like terminals send it: each
// sequence and the character printed on its key.
struct KeypadSequence {
  const char* seq;
  char printed;
};
const std::vector<KeypadSequence>& keypad_sequences();

// What one input is to the programs.
struct DecodedInput {
  enum class Kind { nothing, key, mouse, resize } kind = Kind::nothing;
  Key key{};
  static DecodedInput of(Key k) { return {Kind::key, k}; }
};

// `utf8`: characters arrive as Unicode code points (a UTF-8 locale); otherwise
// only ASCII is taken.
DecodedInput decode_input(const CursesInput& in, bool utf8);

// The key that Alt held with character `c` gives, when a terminal sends it as
// Escape and `c` together: an extended key that no routine names (as on the
// PC), so that Alt+O never reads as Escape then "O". Nothing for characters
// that do not come with Alt this way.
std::optional<Key> alt_key(char32_t c);

// In the C locale the backend reads bytes, while the terminal at the
// other end (a login from a UTF-8 desktop) still sends UTF-8: the bytes of one
// character are gathered in `pending`. Gives the character once its last byte
// is in; a byte that neither starts nor continues a character is dropped.
std::optional<char32_t> gather_utf8(std::string& pending, uint8_t byte);

// One mouse event as getmouse gives it (0-based cell, button state bits).
struct MouseReport {
  int y = 0;
  int x = 0;
  unsigned long bstate = 0;
};

// The clicks of the mouse events read together, given newest first as getmouse
// gives them: a press and its release read together make one click.
std::vector<Click> clicks_of(const std::vector<MouseReport>& newest_first);

}  // namespace lv

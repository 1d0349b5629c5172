// Text files that a teacher gives the suite: UTF-8 (as Linux editors save
// them) or code page 850 (as the suite writes them), told apart by one rule.
#pragma once
#include <string>
#include <string_view>

namespace lv {

// A text file's bytes as CP850, or where the first character CP850 lacks is.
struct DecodedText {
  std::string cp850;  // the whole text, when nothing is lacking
  bool was_utf8 = false;
  int line = 0;         // of the first lacking character, from 1; 0 when none
  int column = 0;       // in characters, from 1
  std::string lacking;  // that character, UTF-8
  char32_t code_point = 0;
  bool ok() const { return line == 0; }
};

// Valid UTF-8 that holds non-ASCII characters, or starts with a byte-order mark
// (dropped), is read as UTF-8; anything else is CP850 and comes back as it is.
// From UTF-8, what CP850 lacks is mapped where the mapping is plain (no-break
// spaces to a blank, curly quotes to ' and ", the ellipsis to "...", oe
// ligatures to "oe" "OE", dashes to "-"); any other such character stops the
// decoding and is reported by line and column.
DecodedText decode_text(std::string_view bytes);

}  // namespace lv

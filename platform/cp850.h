// Code page 850 <-> Unicode. Every string inside the programs is CP850 bytes;
// conversion happens only at the edges (terminal, tests, UTF-8 import).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::cp850 {

// Unicode code point shown for a CP850 byte (IBM PC glyphs for 1-31 and 127).
char32_t to_unicode(uint8_t byte);
// CP850 byte for a code point, if the code page has it (glyphs 1-31 included).
std::optional<uint8_t> from_unicode(char32_t cp);
// Whole strings. Characters that CP850 lacks are dropped.
std::string from_utf8(std::string_view utf8);
std::string to_utf8(std::string_view bytes);
// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, char32_t cp);
// Closest plain-ASCII rendering of a byte, for terminals without UTF-8.
char to_ascii(uint8_t byte);

}  // namespace lv::cp850

namespace lv {
// French literals are written in UTF-8 in the sources: "é"_cp is the CP850 string.
inline std::string operator""_cp(const char* s, std::size_t n) {
  return cp850::from_utf8(std::string_view(s, n));
}
}  // namespace lv

// Code page 850 <-> Unicode. Every string inside the programs is CP850 bytes;
// conversion happens only at the edges (terminal, tests, UTF-8 import).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::cp850 {

// Glyphs of the IBM PC character set for 0-31 and of CP850 for 128-255.
inline constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

inline constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

// Unicode code point shown for a CP850 byte (IBM PC glyphs for 1-31 and 127).
constexpr char32_t to_unicode(uint8_t byte) {
  if (byte < 32) return kLowGlyphs[byte];
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHighGlyphs[byte - 128];
}
// CP850 byte for a code point, if the code page has it (glyphs 1-31 included).
std::optional<uint8_t> from_unicode(char32_t cp);
// The plain spelling of a character the code page lacks, where there is one
// (’ as ', œ as oe, … as ...; a no-break space as a blank, since CP850's 255 is
// the erased-text marker); nothing for any other character.
std::optional<std::string_view> plain_spelling(char32_t cp);
// Whole strings. Characters that CP850 lacks are dropped.
std::string from_utf8(std::string_view utf8);
std::string to_utf8(std::string_view bytes);
// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, char32_t cp);
// Closest plain-ASCII rendering of a byte, for terminals without UTF-8.
char to_ascii(uint8_t byte);

// Called only where a literal holds a character that CP850 lacks, or bytes that
// are not UTF-8: never defined, so that such a literal does not build.
void literal_character_not_in_cp850();

// A UTF-8 string literal converted to CP850 when the program is built. Control
// characters pass as themselves; the byte of a glyph two codes share (§, ¶) is
// the upper one, as the keyboard gives it.
template <std::size_t N>
struct Literal {
  std::array<char, N> bytes{};
  std::size_t size = 0;

  consteval Literal(const char (&utf8)[N]) {
    for (std::size_t i = 0; i + 1 < N;) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      std::size_t len = lead < 0x80             ? 1
                        : (lead & 0xE0) == 0xC0 ? 2
                        : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4
                                                : 0;
      if (len == 0 || i + len >= N) literal_character_not_in_cp850();
      char32_t cp = len == 1 ? lead : lead & (0x7F >> len);
      for (std::size_t k = 1; k < len; ++k) {
        const auto cont = static_cast<unsigned char>(utf8[i + k]);
        if ((cont & 0xC0) != 0x80) literal_character_not_in_cp850();
        cp = (cp << 6) | (cont & 0x3F);
      }
      bytes[size++] = static_cast<char>(byte_of(cp));
      i += len;
    }
  }

  static consteval uint8_t byte_of(char32_t cp) {
    if (cp > 0 && cp < 127) return static_cast<uint8_t>(cp);
    for (int b = 255; b >= 1; --b)
      if (to_unicode(static_cast<uint8_t>(b)) == cp) return static_cast<uint8_t>(b);
    literal_character_not_in_cp850();
    return 0;
  }

  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

}  // namespace lv::cp850

namespace lv {
// French literals are written in UTF-8 in the sources: "é"_cp is the CP850
// string, converted when the program is built; "cœur"_cp does not build.
template <cp850::Literal L>
std::string operator""_cp() {
  return std::string(L.view());
}
}  // namespace lv

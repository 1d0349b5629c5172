/*
 * Converts between UTF-8 and CP850 bytes at run time, one character at a time. Bytes become code
 * points through the header's to_unicode tables; the way back uses a map inverted from those same
 * tables, so the two directions cannot drift apart. That map is the only state, built at the first
 * lookup and constant afterwards. from_utf8 skips malformed input and drops what has no byte,
 * instead of reporting it.
 */
#include "platform/cp850.h"

#include <array>
#include <unordered_map>

namespace lv::cp850 {
namespace {

const std::unordered_map<char32_t, uint8_t>& reverse_table() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    // Ascending order lets the later code win where two share a glyph: § is 21 and 245, and 245
    // stays. Byte 0 is left out because it shows as a blank, like 32.
    for (int b = 1; b <= 255; ++b) t[to_unicode(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    t[U' '] = 32;  // a typed blank is 32; where two codes share a glyph (§, ¶) the keyboard gives
                   // the upper one
    return t;
  }();
  return table;
}

}  // namespace

// The lead byte tells the length and each following byte carries six bits: é, 0xE9, gives 0xC3
// 0xA9. The code point is not checked for validity.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Knows glyphs, not control codes: 10 and 127 give nothing, while U+2302, the glyph of byte 127,
// gives 127.
std::optional<uint8_t> from_unicode(char32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<uint8_t>(cp);
  const auto& t = reverse_table();
  auto it = t.find(cp);
  if (it == t.end()) return std::nullopt;
  return it->second;
}

// from_unicode does find U+00A0, as 255, so a caller who wants a blank must ask here first.
std::optional<std::string_view> plain_spelling(char32_t cp) {
  switch (cp) {
    case 0x00A0:  // no-break space: in CP850 it would be 255, the erased-text marker
    case 0x202F:  // narrow no-break space, as French typography sets before ; : ! ?
      return " ";
    case 0x2018:
    case 0x2019:
      return "'";
    case 0x201C:
    case 0x201D:
      return "\"";
    case 0x2026:
      return "...";
    case 0x0153:
      return "oe";
    case 0x0152:
      return "OE";
    case 0x2013:
    case 0x2014:
      return "-";
    default:
      return std::nullopt;
  }
}

std::string from_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp = 0;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      ++i;  // stray continuation byte
      continue;
    }
    // A sequence cut off by the end of the input ends the conversion; what was converted before it
    // is kept.
    if (i + len > s.size()) break;
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // After a bad continuation byte only the lead is skipped, so the next byte is read afresh:
    // 0xC3 0x41 still gives A.
    i += ok ? len : 1;
    if (!ok) continue;
    // Without this branch a line feed would be lost, as from_unicode has no entry for 10. A zero
    // goes there and is dropped.
    if (cp < 32 && cp != 0) {
      out += static_cast<char>(cp);  // control bytes pass as themselves
    } else if (auto b = from_unicode(cp)) {
      out += static_cast<char>(*b);
    }
  }
  return out;
}

// Control bytes come out as their glyphs, so 10 becomes U+25D9 and not a line break.
std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) append_utf8(out, to_unicode(static_cast<uint8_t>(ch)));
  return out;
}

char to_ascii(uint8_t byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  // Line drawing as -, | and +; arrows and blocks as the nearest ASCII sign.
  static constexpr std::u32string_view kSigns = U"─═▄▀│║█▓▒░┘┌┐└┴┬├┤┼╣╗╝╚╔╩╦╠╬↑▲↓▼→►←◄♦■";
  static constexpr std::string_view kSignsAscii = "----||####++++++++++++++++++^^vv>><<**";
  // Accented letters as their base letter, other signs as the nearest one.
  static constexpr std::u32string_view kLetters =
      U"ÇüéâäàåçêëèïîìÄÅÉôöòûùÿÖÜáíóúñÑÁÂÀÊËÈÍÎÏÌÓÔÒÚÛÙãÃõÕýÝøØıß«»°²³¹µ×÷±·´¨¸¯\u00AD\u00A0";
  static constexpr std::string_view kLettersAscii =
      "CueaaaaceeeiiiAAEooouuyOUaiounNAAAEEEIIIIOOOUUUaAoOyYoOis\"\"o231ux/+.'\",-- ";
  // A position found in one list indexes its partner: byte 130, é, is at 2 in kLetters and gives
  // the e at 2 in kLettersAscii.
  static_assert(kSigns.size() == kSignsAscii.size() && kLetters.size() == kLettersAscii.size());
  const char32_t cp = to_unicode(byte);
  if (auto pos = kSigns.find(cp); pos != kSigns.npos) return kSignsAscii[pos];
  if (auto pos = kLetters.find(cp); pos != kLetters.npos) return kLettersAscii[pos];
  // Byte 0 needs its own case, since its glyph, a plain blank, is in neither list.
  return byte == 0 ? ' ' : '?';
}

}  // namespace lv::cp850

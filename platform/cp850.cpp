#include "platform/cp850.h"

#include <array>
#include <unordered_map>

namespace lv::cp850 {
namespace {

// Glyphs of the IBM PC character set for 0-31 and of CP850 for 128-255.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHigh = {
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

const std::unordered_map<char32_t, uint8_t>& reverse_table() {
  static const std::unordered_map<char32_t, uint8_t> table = [] {
    std::unordered_map<char32_t, uint8_t> t;
    for (int b = 1; b <= 255; ++b) t[to_unicode(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    t[U' '] = 32;  // a typed blank is 32; where two codes share a glyph (§, ¶) the keyboard gives
                   // the upper one
    return t;
  }();
  return table;
}

}  // namespace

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

char32_t to_unicode(uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

std::optional<uint8_t> from_unicode(char32_t cp) {
  if (cp >= 32 && cp < 127) return static_cast<uint8_t>(cp);
  const auto& t = reverse_table();
  auto it = t.find(cp);
  if (it == t.end()) return std::nullopt;
  return it->second;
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
    if (i + len > s.size()) break;
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += ok ? len : 1;
    if (!ok) continue;
    if (cp < 32 && cp != 0) {
      out += static_cast<char>(cp);  // control bytes pass as themselves
    } else if (auto b = from_unicode(cp)) {
      out += static_cast<char>(*b);
    }
  }
  return out;
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) append_utf8(out, to_unicode(static_cast<uint8_t>(ch)));
  return out;
}

char to_ascii(uint8_t byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  switch (byte) {
    case 24:
    case 30:
      return '^';
    case 25:
    case 31:
      return 'v';
    case 26:
    case 16:
      return '>';
    case 27:
    case 17:
      return '<';
    case 4:
      return '*';
    case 196:
    case 205:
    case 220:
    case 223:
      return '-';
    case 179:
    case 186:
      return '|';
    case 219:
    case 178:
    case 177:
    case 176:
      return '#';
    case 217:
    case 218:
    case 191:
    case 192:
    case 193:
    case 194:
    case 195:
    case 180:
    case 197:
      return '+';
    default:
      break;
  }
  char32_t cp = to_unicode(byte);
  // Accented Latin letters: their base letter.
  static constexpr std::string_view from = "ÇüéâäàåçêëèïîìÄÅÉôöòûùÿÖÜáíóúñÑÁÂÀÊËÈÍÎÏÌÓÔÒÚÛÙ";
  static constexpr std::string_view to = "CueaaaaceeeiiiAAEooouuyOUaiounNAAAEEEIIIIOOOUUU";
  std::string u = to_utf8(std::string(1, static_cast<char>(byte)));
  auto pos = std::string_view(from).find(u);
  if (pos != std::string_view::npos && cp > 0x7F) {
    // count code points before pos
    std::size_t idx = 0;
    for (std::size_t i = 0; i < pos; ++i)
      if ((static_cast<unsigned char>(from[i]) & 0xC0) != 0x80) ++idx;
    if (idx < to.size()) return to[idx];
  }
  return byte == 0 ? ' ' : '?';
}

}  // namespace lv::cp850

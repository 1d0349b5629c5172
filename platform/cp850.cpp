#include "platform/cp850.h"

#include <array>
#include <unordered_map>

namespace lv::cp850 {
namespace {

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

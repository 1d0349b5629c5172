#include "common/text_encoding.h"

#include <optional>

#include "platform/cp850.h"

namespace lv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The code point starting at bytes[i] and its length, if it is a well-formed
// UTF-8 sequence (no overlong form, no surrogate, at most U+10FFFF).
std::optional<std::pair<char32_t, std::size_t>> utf8_at(std::string_view bytes, std::size_t i) {
  const auto lead = static_cast<unsigned char>(bytes[i]);
  if (lead < 0x80) return std::pair{char32_t(lead), std::size_t(1)};
  std::size_t len = 0;
  char32_t cp = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (i + len > bytes.size()) return std::nullopt;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(bytes[i + k]);
    if ((cc & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (cc & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::pair{cp, len};
}

struct Utf8Scan {
  bool well_formed = true;
  bool beyond_ascii = false;  // at least one character past ASCII
};

Utf8Scan scan_utf8(std::string_view bytes) {
  Utf8Scan scan;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto at = utf8_at(bytes, i);
    if (!at) return {false, scan.beyond_ascii};
    scan.beyond_ascii = scan.beyond_ascii || at->first >= 0x80;
    i += at->second;
  }
  return scan;
}

// The CP850 bytes of one character, or nothing when the code page lacks it.
// The code page's glyphs for control bytes (a bullet is 7) do not count: in a
// file those bytes are controls.
std::optional<std::string> cp850_of(char32_t cp) {
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  if (const auto plain = cp850::plain_spelling(cp)) return std::string(*plain);
  const auto b = cp850::from_unicode(cp);
  if (!b || *b < 32 || *b == 127) return std::nullopt;
  return std::string(1, static_cast<char>(*b));
}

DecodedText from_utf8(std::string_view bytes) {
  DecodedText out;
  out.was_utf8 = true;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto [cp, len] = *utf8_at(bytes, i);
    const auto mapped = cp850_of(cp);
    if (!mapped) {
      out.cp850.clear();
      out.line = line;
      out.column = column;
      out.lacking = std::string(bytes.substr(i, len));
      out.code_point = cp;
      return out;
    }
    out.cp850 += *mapped;
    i += len;
    if (cp == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return out;
}

}  // namespace

DecodedText decode_text(std::string_view bytes) {
  const bool marked = bytes.starts_with(kByteOrderMark);
  const std::string_view body = marked ? bytes.substr(kByteOrderMark.size()) : bytes;
  const Utf8Scan scan = scan_utf8(body);
  if (scan.well_formed && (scan.beyond_ascii || marked)) return from_utf8(body);
  DecodedText out;
  out.cp850 = std::string(bytes);
  return out;
}

}  // namespace lv

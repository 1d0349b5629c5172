#include "common/text_encoding.h"

#include <array>
#include <cstdio>
#include <optional>

#include "platform/cp850.h"

namespace lv {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
constexpr char32_t kNotWellFormed = 0xFFFD;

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

// Windows-1252 at 0x80-0x9F; its five unused bytes stay C1 controls, which
// no text holds.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The eight places where ISO-8859-15 differs from ISO-8859-1.
char32_t iso8859_15_of(unsigned char b) {
  switch (b) {
    case 0xA4:
      return 0x20AC;
    case 0xA6:
      return 0x0160;
    case 0xA8:
      return 0x0161;
    case 0xB4:
      return 0x017D;
    case 0xB8:
      return 0x017E;
    case 0xBC:
      return 0x0152;
    case 0xBD:
      return 0x0153;
    case 0xBE:
      return 0x0178;
    default:
      return b;
  }
}

char32_t single_byte_of(unsigned char b, Encoding e) {
  switch (e) {
    case Encoding::windows1252:
      return b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t(b);
    case Encoding::iso8859_15:
      return iso8859_15_of(b);
    case Encoding::cp850:
      return b < 0x80 ? char32_t(b) : cp850::to_unicode(b);
    default:
      return b;
  }
}

// The file's characters, up to the first sequence that is not well formed
// (`cut` then says so).
struct CodePoints {
  std::vector<char32_t> cps;
  bool cut = false;
};

CodePoints utf8_code_points(std::string_view bytes) {
  CodePoints out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto at = utf8_at(bytes, i);
    if (!at) {
      out.cut = true;
      break;
    }
    out.cps.push_back(at->first);
    i += at->second;
  }
  return out;
}

CodePoints utf16_code_points(std::string_view bytes, bool big_endian) {
  CodePoints out;
  const auto unit_at = [&](std::size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char32_t unit = unit_at(i);
    if (unit >= 0xDC00 && unit <= 0xDFFF) break;
    if (unit < 0xD800 || unit > 0xDBFF) {
      out.cps.push_back(unit);
      continue;
    }
    if (i + 3 >= bytes.size()) break;
    const char32_t low = unit_at(i + 2);
    if (low < 0xDC00 || low > 0xDFFF) break;
    out.cps.push_back(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    i += 2;
  }
  out.cut = i < bytes.size();
  return out;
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

std::string code_point_label(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "<U+%04X>", static_cast<unsigned>(cp));
  return buf;
}

bool separates_words(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\r' || cp == '\n' || cp == 0x00A0 || cp == 0x202F;
}

// One character as the refusal shows it: itself, or its code.
std::string shown_character(char32_t cp) {
  const auto mapped = cp850_of(cp);
  return mapped && cp >= 32 ? *mapped : code_point_label(cp);
}

// The word around cps[at] as the teacher can find it in the file; each side
// keeps at most 16 bytes of what is shown, "..." marking a cut.
std::string word_around(const std::vector<char32_t>& cps, std::size_t at) {
  constexpr std::size_t kSideBytes = 16;
  std::string before, after;
  std::size_t first = at;
  while (first > 0 && !separates_words(cps[first - 1])) {
    const std::string c = shown_character(cps[first - 1]);
    if (before.size() + c.size() > kSideBytes) break;
    before.insert(0, c);
    --first;
  }
  std::size_t last = at + 1;
  while (last < cps.size() && !separates_words(cps[last])) {
    const std::string c = shown_character(cps[last]);
    if (after.size() + c.size() > kSideBytes) break;
    after += c;
    ++last;
  }
  if (first > 0 && !separates_words(cps[first - 1])) before.insert(0, "...");
  if (last < cps.size() && !separates_words(cps[last])) after += "...";
  return before + shown_character(cps[at]) + after;
}

DecodedText from_code_points(CodePoints chars) {
  DecodedText out;
  if (chars.cut) chars.cps.push_back(kNotWellFormed);
  int line = 1, column = 1;
  for (std::size_t i = 0; i < chars.cps.size(); ++i) {
    const char32_t cp = chars.cps[i];
    const auto mapped = cp == kNotWellFormed ? std::nullopt : cp850_of(cp);
    if (!mapped) {
      out.cp850.clear();
      out.line = line;
      out.column = column;
      out.code_point = cp;
      if (cp != kNotWellFormed) cp850::append_utf8(out.lacking, cp);
      out.word = word_around(chars.cps, i);
      return out;
    }
    out.cp850 += *mapped;
    if (cp == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return out;
}

DecodedText from_single_bytes(std::string_view bytes, Encoding e) {
  CodePoints chars;
  chars.cps.reserve(bytes.size());
  for (char c : bytes) chars.cps.push_back(single_byte_of(static_cast<unsigned char>(c), e));
  return from_code_points(std::move(chars));
}

bool has_c1_bytes(std::string_view bytes) {
  for (char c : bytes)
    if (const auto b = static_cast<unsigned char>(c); b >= 0x80 && b < 0xA0) return true;
  return false;
}

bool is_french_letter(char32_t cp) {
  static constexpr std::u32string_view kLetters = U"àâäçéèêëîïôöùûüÿœæÀÂÄÇÉÈÊËÎÏÔÖÙÛÜŸŒÆ";
  return kLetters.find(cp) != std::u32string_view::npos;
}

bool is_ascii_letter(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

bool is_digit(unsigned char b) {
  return b >= '0' && b <= '9';
}

// The character at bytes[i] in a single-byte code page, 0 past either end.
char32_t char_at(std::string_view bytes, std::size_t i, Encoding e) {
  return i < bytes.size() ? single_byte_of(static_cast<unsigned char>(bytes[i]), e) : 0;
}

bool is_letter(char32_t cp) {
  return (cp < 0x80 && is_ascii_letter(static_cast<unsigned char>(cp))) || is_french_letter(cp);
}

// How much one character past ASCII says the text is French, where it
// stands: a French letter inside a word 2, "à" alone 1 (the word itself);
// a French sign where French puts it 1 (an apostrophe after a letter, an
// ellipsis after a word, guillemets, a dash between blanks, the euro beside
// a figure); any other character -1 (symbols, box characters, foreign
// letters) and a control -4.
int french_weight(std::string_view bytes, std::size_t i, Encoding e) {
  const char32_t cp = char_at(bytes, i, e);
  const char32_t before = i > 0 ? char_at(bytes, i - 1, e) : 0;
  const char32_t after = char_at(bytes, i + 1, e);
  if (is_french_letter(cp)) {
    if (is_letter(before) || is_letter(after)) return 2;
    return cp == U'à' || cp == U'À' ? 1 : 0;
  }
  switch (cp) {
    case U'’':
    case U'‘':
      return is_letter(before) ? 1 : 0;
    case U'…':
      return before != 0 && before != ' ' ? 1 : 0;
    case U'«':
    case U'»':
    case 0x00A0:
      return 1;
    case U'–':
    case U'—':
      return before == ' ' || after == ' ' ? 1 : 0;
    case U'“':
    case U'”':
      return 0;
    case U'€':
    case U'°':
      return (before < 0x80 && is_digit(static_cast<unsigned char>(before))) ||
                     (after < 0x80 && is_digit(static_cast<unsigned char>(after))) ||
                     before == ' ' || after == ' '
                 ? 1
                 : 0;
    default:
      return cp < 0xA0 ? -4 : -1;
  }
}

// How French the bytes read in a single-byte code page: the sum of the
// weights of the characters past ASCII.
int french_score(std::string_view bytes, Encoding e) {
  int score = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) score += french_weight(bytes, i, e);
  return score;
}

// "¤" beside a figure (a blank between allowed) is "€"; "½" before a letter
// is "œ" (cœur, œuf).
bool latin9_signs(std::string_view bytes) {
  const auto at = [&](std::size_t i) -> unsigned char {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char b = at(i);
    if (b == 0xBD && (is_ascii_letter(at(i + 1)) || at(i + 1) >= 0xC0)) return true;
    if (b != 0xA4) continue;
    const bool figure_before =
        i > 0 && (is_digit(at(i - 1)) || (at(i - 1) == ' ' && i > 1 && is_digit(at(i - 2))));
    const bool figure_after = is_digit(at(i + 1)) || (at(i + 1) == ' ' && is_digit(at(i + 2)));
    if (figure_before || figure_after) return true;
  }
  return false;
}

bool same_text(const DecodedText& a, const DecodedText& b) {
  return a.cp850 == b.cp850 && a.line == b.line && a.column == b.column &&
         a.code_point == b.code_point;
}

std::vector<Encoding> single_byte_order(std::string_view bytes) {
  std::vector<Encoding> latin;
  if (has_c1_bytes(bytes)) {
    latin = {Encoding::windows1252};
  } else if (latin9_signs(bytes)) {
    latin = {Encoding::iso8859_15, Encoding::iso8859_1};
  } else {
    latin = {Encoding::iso8859_1, Encoding::iso8859_15};
  }
  if (french_score(bytes, Encoding::cp850) > french_score(bytes, latin.front()))
    latin.insert(latin.begin(), Encoding::cp850);
  else
    latin.push_back(Encoding::cp850);
  return latin;
}

}  // namespace

DecodedText decode_text(std::string_view bytes) {
  const bool marked = bytes.starts_with(kByteOrderMark);
  const std::string_view body = marked ? bytes.substr(kByteOrderMark.size()) : bytes;
  const Utf8Scan scan = scan_utf8(body);
  DecodedText out;
  if (scan.well_formed && (scan.beyond_ascii || marked)) {
    out = from_code_points(utf8_code_points(body));
    out.was_utf8 = true;
    return out;
  }
  out.cp850 = std::string(bytes);
  return out;
}

std::string encoding_label(Encoding e) {
  switch (e) {
    case Encoding::utf8:
      return "UTF-8";
    case Encoding::utf16le:
    case Encoding::utf16be:
      return "UTF-16";
    case Encoding::windows1252:
      return "Windows-1252";
    case Encoding::iso8859_1:
      return "ISO-8859-1";
    case Encoding::iso8859_15:
      return "ISO-8859-15";
    case Encoding::cp850:
      return "code 850";
  }
  return {};
}

DecodedText decode_as(std::string_view bytes, Encoding e) {
  DecodedText out;
  switch (e) {
    case Encoding::utf8:
      if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
      out = from_code_points(utf8_code_points(bytes));
      out.was_utf8 = true;
      return out;
    case Encoding::utf16le:
    case Encoding::utf16be: {
      const bool big = e == Encoding::utf16be;
      if (bytes.starts_with(big ? kUtf16BeMark : kUtf16LeMark)) bytes.remove_prefix(2);
      return from_code_points(utf16_code_points(bytes, big));
    }
    case Encoding::cp850:
      out.cp850 = std::string(bytes);
      return out;
    default:
      return from_single_bytes(bytes, e);
  }
}

std::vector<TextReading> text_readings(std::string_view bytes) {
  std::vector<Encoding> order;
  if (bytes.starts_with(kByteOrderMark)) {
    order = {Encoding::utf8};
  } else if (bytes.starts_with(kUtf16LeMark)) {
    order = {Encoding::utf16le};
  } else if (bytes.starts_with(kUtf16BeMark)) {
    order = {Encoding::utf16be};
  } else {
    if (scan_utf8(bytes).well_formed) order.push_back(Encoding::utf8);
    for (Encoding e : single_byte_order(bytes)) order.push_back(e);
  }
  std::vector<TextReading> readings;
  for (Encoding e : order) {
    DecodedText d = decode_as(bytes, e);
    bool seen = false;
    for (const TextReading& r : readings) seen = seen || same_text(r.decoded, d);
    if (!seen) readings.push_back({e, std::move(d)});
  }
  return readings;
}

}  // namespace lv

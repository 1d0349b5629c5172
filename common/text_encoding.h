// Text files that a teacher gives the suite, in any encoding a French text may
// have been saved in: UTF-8 (as Linux editors save them), UTF-16 with its
// byte-order mark (Windows' "Unicode"), Windows-1252, ISO-8859-1 and -15, or
// code page 850 (as the suite and DOS editors write them).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace lv {

// A text file's bytes as CP850, or where the first character CP850 lacks is.
struct DecodedText {
  std::string cp850;  // the whole text, when nothing is lacking
  bool was_utf8 = false;
  int line = 0;         // of the first lacking character, from 1; 0 when none
  int column = 0;       // in characters, from 1
  std::string lacking;  // that character, UTF-8
  char32_t code_point = 0;
  // The word that holds it (CP850), each lacking character in it written as
  // "<U+2603>"; cut to 16 bytes on either side of the lacking one.
  std::string word;
  bool ok() const { return line == 0; }
  bool operator==(const DecodedText&) const = default;
};

// The class text file's rule: valid UTF-8 that holds non-ASCII characters, or
// starts with a byte-order mark (dropped), is read as UTF-8; anything else is
// CP850 and comes back as it is.
// From UTF-8, what CP850 lacks is mapped where the mapping is plain (no-break
// spaces to a blank, curly quotes to ' and ", the ellipsis to "...", oe
// ligatures to "oe" "OE", dashes to "-"); any other such character stops the
// decoding and is reported by line and column.
DecodedText decode_text(std::string_view bytes);

enum class Encoding { utf8, utf16le, utf16be, windows1252, iso8859_1, iso8859_15, cp850 };

// The label shown to the teacher: "UTF-8", "UTF-16", "Windows-1252",
// "ISO-8859-1", "ISO-8859-15", "code 850".
std::string encoding_label(Encoding e);

// The bytes read in one encoding: any byte-order mark dropped, every character
// taken to CP850 with the same mappings and the same stop as from UTF-8. CP850
// bytes come back as they are. Bytes that are not well formed in the encoding
// (cut UTF-8 or UTF-16) stop at once, with code point U+FFFD.
DecodedText decode_as(std::string_view bytes, Encoding e);

struct TextReading {
  Encoding encoding = Encoding::utf8;
  DecodedText decoded;
};

// Every distinct reading of a file's bytes, the likeliest first. A byte-order
// mark decides alone; otherwise well-formed UTF-8 (plain ASCII too) comes first, then the
// single-byte code pages in the order of their score: the French letters and
// signs each puts in the text against the symbols, box characters and foreign
// letters. Bytes 0x80-0x9F rule out ISO-8859-1 (Windows-1252 is the same code
// page with letters there); ISO-8859-15 comes before ISO-8859-1 only where its
// "€" or "œ" stands where ISO-8859-1 would show "¤" or "½" (beside a figure,
// before a letter). Readings that give the same text are listed once.
std::vector<TextReading> text_readings(std::string_view bytes);

}  // namespace lv
